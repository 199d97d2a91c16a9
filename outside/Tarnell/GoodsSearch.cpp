/*
 * Builds one parameterised select over the goods and opens it in the caller's dataset. Search
 * words and the stock append conditions to the statement and values to the parameter list side by
 * side, so a placeholder's number is the size of the list once its value is in. A filter with
 * neither gives the plain list ordered by code.
 */
#include "GoodsSearch.h"

#include "platform/db/Dataset.h"

#include <QStringList>
#include <vector>

namespace zelm::tarnell {

// The backslash is escaped too, because the statement names it as the escape character: 100%
// becomes %100\%% and _ak becomes %\_ak%.
QString containsPattern(const QString& word) {
    QString escaped;
    for (const QChar c : word) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

bool openGoods(db::Dataset& rows, const GoodsFilter& filter) {
    QString sql = QStringLiteral("select o.RowGuid, o.Code::text as Code, o.Title, o.Price "
                                 "  from dbo.Object o where o.ClassID = 'GOODS'");
    std::vector<Variant> params;
    // Each word is its own parameter; only placeholders are added to the statement.
    for (const QString& word : filter.words.simplified().split(QChar(u' '), Qt::SkipEmptyParts)) {
        params.emplace_back(containsPattern(word));
        const QString n = QString::number(params.size());
        sql += QStringLiteral(" and (o.Code ilike $%1 escape '\\' or o.Title ilike $%1 escape '\\')").arg(n);
    }
    if (!filter.stockId.isBlank()) {
        params.emplace_back(filter.stockId.toString().trimmed());
        params.push_back(Variant::fromDate(filter.date));
        // The date was pushed last, so the stock sits one before it: after two search words the
        // stock is $3 and the date $4.
        const QString stock = QString::number(params.size() - 1);
        const QString date = QString::number(params.size());
        sql += QStringLiteral(
                   " and exists (select 1 from dbo.UnSaldo s "
                   " where s.Un_2_ID = o.RowGuid and s.Un_1_ID = $%1::uuid and s.San_D_E > 0 "
                   "   and s.Date_Up = (select least(date_trunc('month', $%2::date)::date, h.LastMonth) "
                   "                      from dbo.SaldoHorizon h))")
                   .arg(stock, date);
    }
    sql += QStringLiteral(" order by o.Code");
    rows.setSql(sql);
    rows.setParams(std::move(params));
    return rows.open();
}

} // namespace zelm::tarnell
