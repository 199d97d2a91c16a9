#include "ContragentSql.h"

#include "runtime/ZelmLibValues.h"

#include <QStringList>

namespace zelm::lorvik {

namespace {

// The columns of the list over the counterparty o; $1 the working date, $2 the currency. dateLast is the
// subquery of the date of the last operation. The balances of all counterparties come at once and the
// attributes as joins: per row look-ups made a list of thousands take minutes.
QString listColumns(const QString& dateLast) {
    return QStringLiteral(
               "select x.*, (case when b > 0 then b else 0 end)::numeric(19, 4) as Pul_D,"
               " (case when b > 0 then 0 else -b end)::numeric(19, 4) as Pul_C"
               " from (select o.RowGuid, o.Code, o.ValidFrom, o.ValidTo, o.Title, o.ClassID,"
               "  tel.MVL as TELEFON, ter.Title as CodeTer, grp.Title as Title_Group, adr.MVL as Street,"
               "  com.MVL as Comment, ag.Title as TorgAgent, (%1) as DateLast, coalesce(hb.balance, 0) as b"
               "  from dbo.Object o left join dbo.HuxBalances($2::int, $1::timestamp) hb on hb.hux = "
               "o.RowGuid"
               "  left join dbo.VarMvl tel on tel.MasterID = o.RowGuid and tel.FieldName = 'TELEFON'"
               "  left join dbo.VarMvl adr on adr.MasterID = o.RowGuid and adr.FieldName = 'ADRESS'"
               "  left join dbo.VarMvl com on com.MasterID = o.RowGuid and com.FieldName = 'COMMENT'"
               "  left join dbo.VarRvl rt on rt.MasterID = o.RowGuid and rt.FieldName = 'TERID'"
               "  left join dbo.Object ter on ter.RowGuid = rt.RVL"
               "  left join dbo.VarRvl rg on rg.MasterID = o.RowGuid and rg.FieldName = 'GROUP'"
               "  left join dbo.Object grp on grp.RowGuid = rg.RVL"
               "  left join dbo.VarRvl ra on ra.MasterID = o.RowGuid and ra.FieldName = 'TORGAGENTCLIENT'"
               "  left join dbo.Object ag on ag.RowGuid = ra.RVL"
               "  where o.ClassID = 'CONTRAGENT'")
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
