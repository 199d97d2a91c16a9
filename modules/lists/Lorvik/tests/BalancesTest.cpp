// The balances of every counterparty at once give, for each of them, the figure of its own balance
// look-up: in the base currency, in another, in each one's own, on days inside and beyond the months kept.
#include "DebtFixture.h"

using namespace zelm;
using namespace zelm::test;

namespace {

using BalancesTest = DebtFixture;

// Compares dbo.HuxBalances, which returns balances as a set, with dbo.P_HuxDateUp called for one
// counterparty at a time. Both read the fixture's postings. B2 is first tied to a currency of its
// own, if the database has one; then for each pair of day and currency one query counts the
// counterparties whose two figures differ, and that count must be 0. The last check ties the set
// to a sum worked out by hand.
TEST_F(BalancesTest, AllAtOnceEqualOneByOne) {
    const Variant currency =
        value(QStringLiteral("select min(Code::text::int) from dbo.Object where ClassID = "
                             "'RATEMONEY' and Code::text ~ '^[1-9][0-9]*$'"));
    // B2 keeps to that currency.
    if (!currency.isNull()) {
        exec(QStringLiteral("insert into dbo.VarLvl (MasterID, FieldName) values ($1::uuid, 'USEONEVALUTE')"),
             {Variant(ids["B2"])});
        exec(QStringLiteral(
                 "insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'VALUTE', $2)"),
             {Variant(ids["B2"]), currency});
    }
    const QDate horizon = value(QStringLiteral("select LastMonth from dbo.SaldoHorizon")).toDate();
    const QDate days[] = {today, today.addDays(-20), QDate(today.year(), today.month(), 1).addDays(-1),
                          horizon.addMonths(2)};
    // -1 asks for the own currency: the query turns it into B2's VALUTE, and into 0 for a
    // counterparty without USEONEVALUTE.
    std::vector<Variant> currencies{Variant(0), Variant(-1)};
    if (!currency.isNull())
        currencies.push_back(currency);
    for (const QDate& day : days)
        for (const Variant& v : currencies) {
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString() + " " + v.toString().toStdString());
            EXPECT_EQ(
                count(
                    QStringLiteral(
                        "select count(*) from (select dbo.P_HuxDateUp(case when $1::int >= 0 then $1::int "
                        "when dbo.GetLvl(o.RowGuid, 'USEONEVALUTE') = 1 then coalesce(dbo.GetIvl(o.RowGuid, "
                        "'VALUTE'), 0) else 0 end, o.RowGuid, $2::timestamp) as one, coalesce(b.balance, 0) "
                        "as all_ from dbo.Object o left join dbo.HuxBalances($1::int, $2::timestamp) b on "
                        "b.hux = o.RowGuid where o.ClassID = 'CONTRAGENT') x where one <> all_"),
                    {v, Variant::fromDate(day)}),
                0);
        }
    // Purchases of 400, 90 and 50 less the 100 paid leave 440, negative because S1 is the one
    // owed.
    EXPECT_EQ(
        value(QStringLiteral("select balance from dbo.HuxBalances(0, current_date) where hux = $1::uuid"),
              {Variant(ids["S1"])})
            .toDouble(),
        -440);
}

} // namespace
