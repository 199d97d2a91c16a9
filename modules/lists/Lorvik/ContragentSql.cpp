#include "ContragentSql.h"

#include "runtime/ZelmLibValues.h"

#include <QStringList>

namespace zelm::lorvik {

namespace {

// The columns of the list over the counterparty o; $1 the working date, $2 the currency. dateLast is the
// subquery of the date of the last operation.
QString listColumns(const QString& dateLast) {
    return QStringLiteral(
               "select x.*, (case when b > 0 then b else 0 end)::numeric(19, 4) as Pul_D,"
               " (case when b > 0 then 0 else -b end)::numeric(19, 4) as Pul_C"
               " from (select o.RowGuid, o.Code, o.ValidFrom, o.ValidTo, o.Title, o.ClassID,"
               "  dbo.GetMvl(o.RowGuid, 'TELEFON') as TELEFON,"
               "  dbo.ObjectTitle(1, dbo.GetRvl(o.RowGuid, 'TERID')) as CodeTer,"
               "  dbo.ObjectTitle(1, dbo.GetRvl(o.RowGuid, 'GROUP')) as Title_Group,"
               "  dbo.GetMvl(o.RowGuid, 'ADRESS') as Street, dbo.GetMvl(o.RowGuid, 'COMMENT') as Comment,"
               "  dbo.ObjectTitle(1, dbo.GetRvl(o.RowGuid, 'TORGAGENTCLIENT')) as TorgAgent,"
               "  (%1) as DateLast,"
               "  dbo.P_HuxDateUp(case when $2::int >= 0 then $2::int"
               "                       when dbo.GetLvl(o.RowGuid, 'USEONEVALUTE') = 1"
               "                       then coalesce(dbo.GetIvl(o.RowGuid, 'VALUTE'), 0) else 0 end,"
               "                  o.RowGuid, $1::timestamp) as b"
               "  from dbo.Object o where o.ClassID = 'CONTRAGENT'")
        .arg(dateLast);
}

// Sales and payments: the document types whose postings name the counterparty on the other side.
const QString lastSaleOrPayment =
    QStringLiteral("select max(u.DocDate)::date from dbo.UnAct u where u.Cor_1_ID = o.RowGuid"
                   " and u.TypeDoc in (310, 330, 311, 313, 333, 13, 23)");

} // namespace

SqlText listStatement(const Variant& workDate, int currency, const ListFilter& filter,
                      const QString& orderField) {
    // The order is one of the list's own columns, never a text from outside.
    static const QStringList orderable = {QStringLiteral("Code"), QStringLiteral("Title")};
    const QString order =
        orderable.contains(orderField, Qt::CaseInsensitive) ? orderField : QStringLiteral("Code");
    SqlText s;
    s.text =
        listColumns(
            QStringLiteral("select max(u.DocDate)::date from dbo.UnAct u where u.Un_1_ID = o.RowGuid")) +
        QStringLiteral("   and ($3 = '' or dbo.GetRvlCode(o.RowGuid, 'GROUP') = $3)"
                       "   and ($4 = '' or dbo.GetRvlCode(o.RowGuid, 'TERID') = $4)"
                       "   and ($5 = '' or dbo.ObjectCode(dbo.GetRvl(o.RowGuid, 'TORGAGENTCLIENT')) = $5)) x"
                       " order by ") +
        order;
    s.params = {workDate, Variant(currency), Variant(filter.group.trimmed()),
                Variant(filter.territory.trimmed()), Variant(filter.agent.trimmed())};
    return s;
}

SqlText searchStatement(const Variant& workDate, int currency, const QString& text, bool numericCodes) {
    const QString t = text.trimmed();
    SqlText s;
    s.text = listColumns(lastSaleOrPayment);
    if (IsDigits(t))
        s.text += QStringLiteral(" and left(o.Code::text, length($3)) = $3");
    else
        s.text += QStringLiteral(" and strpos(lower(coalesce(o.Title, '')), lower($3)) > 0");
    s.text += numericCodes ? QStringLiteral(") x order by Code::text::bigint, Code")
                           : QStringLiteral(") x order by Code");
    s.params = {workDate, Variant(currency), Variant(t)};
    return s;
}

} // namespace zelm::lorvik
