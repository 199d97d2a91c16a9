// The debts by age of a small fixture against the figures worked out by hand: the edges of the buckets,
// payments covering documents in part and whole, a return, balances without a document, and the
// documents under a counterparty.
#include "../DebtSql.h"
#include "DebtFixture.h"
#include "platform/db/Query.h"

#include <QStringList>

using namespace zelm;
using namespace zelm::lorvik;
using namespace zelm::test;

namespace {

class DebtsTest : public DebtFixture {
protected:
    // Code -> the seven buckets and the total, as text with two decimals.
    // The month and accounts of the arguments' side, as the level reads them before its statements.
    DebtArgs scoped(DebtArgs a) {
        const DebtSql scope = debtScopeSql(a);
        db::Query q(conn, scope.text);
        q.setParams(scope.params);
        EXPECT_TRUE(q.open()) << q.lastError().message.toStdString();
        q.first();
        a.month = q.value(0).toDate();
        a.accounts = q.value(1).toString();
        return a;
    }
    QMap<QString, QStringList> totals(const DebtArgs& args) {
        const DebtSql sql = debtTotalsSql(scoped(args));
        db::Query q(conn, sql.text);
        q.setParams(sql.params);
        QMap<QString, QStringList> out;
        if (!q.open()) {
            ADD_FAILURE() << q.lastError().message.toStdString();
            return out;
        }
        q.first();
        for (int row = 0; row < q.rowCount(); ++row, q.next()) {
            QStringList sums;
            for (const char* f : {"S_7", "S_14", "S_21", "S_30", "S_60", "S_90", "S_91", "S_Total"})
                sums << QString::number(q.value(QString::fromLatin1(f)).toDouble(), 'f', 2);
            out[q.value(QStringLiteral("Code")).toString()] = sums;
        }
        return out;
    }
    DebtArgs load(DebtSide side) {
        DebtArgs a;
        a.side = side;
        a.workDate = today;
        a.group = QStringLiteral("DBTG");
        return a;
    }
    DebtArgs search(DebtSide side, const QString& text) {
        DebtArgs a;
        a.side = side;
        a.workDate = today;
        a.search = true;
        a.text = text;
        return a;
    }
    static QStringList sums(std::initializer_list<double> values) {
        QStringList out;
        for (double v : values)
            out << QString::number(v, 'f', 2);
        return out;
    }
};

TEST_F(DebtsTest, ALoadAgesEachDocumentsOpenBalanceToToday) {
    const auto debtors = totals(load(DebtSide::Debtors));
    ASSERT_EQ(debtors.keys(), (QStringList{"77101", "77102"}));
    // 7 days: 100; 8 and 14 days: 200 - 50 paid + 40; 15: 30; 90: 300 - 100 returned; 91 paid in full;
    // 95: 70; the 25 owed on no document lie in no bucket and not in the total.
    EXPECT_EQ(debtors["77101"], sums({100, 190, 30, 0, 0, 200, 70, 590}));
    // 21: 7; 22 and 30: 5 + 10; 31: 60; 61: 80; the overpaid document is no debt.
    EXPECT_EQ(debtors["77102"], sums({0, 0, 7, 15, 60, 80, 0, 162}));
    const auto creditors = totals(load(DebtSide::Creditors));
    ASSERT_EQ(creditors.keys(), (QStringList{"77201"}));
    // The 50 owed on no document lie in the first bucket; 400 - 100 paid twenty days ago; 90 a hundred.
    EXPECT_EQ(creditors["77201"], sums({50, 0, 300, 0, 0, 0, 90, 440}));
}

TEST_F(DebtsTest, TheLoadsFiltersLimitByTheCounterpartysCodes) {
    DebtArgs a = load(DebtSide::Debtors);
    a.group = QStringLiteral("NOSUCH");
    EXPECT_TRUE(totals(a).isEmpty());
    a = load(DebtSide::Debtors);
    const QString ter = object(QStringLiteral("CODETER"), QStringLiteral("T77"), QStringLiteral("Север"));
    exec(QStringLiteral(
             "insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'TERID', $2::uuid)"),
         {Variant(ids["B2"]), Variant(ter)});
    a.ter = QStringLiteral("T77");
    EXPECT_EQ(totals(a).keys(), QStringList{"77102"});
}

TEST_F(DebtsTest, ASearchAgesToTheMonthEndAndCountsBalancesWithoutADocument) {
    const int toEnd =
        QDate(today.year(), today.month(), today.daysInMonth()).toJulianDay() - today.toJulianDay();
    const auto bucket = [&](int daysAgo) {
        const int age = daysAgo + toEnd;
        const int edges[] = {7, 14, 21, 30, 60, 90};
        int i = 0;
        while (i < 6 && age > edges[i])
            ++i;
        return i;
    };
    std::vector<double> expected(8, 0);
    for (const auto& [daysAgo, open] : {std::pair{7, 100}, {8, 150}, {14, 40}, {15, 30}, {90, 200}, {95, 70}})
        expected[bucket(daysAgo)] += open;
    expected[0] += 25;
    expected[7] = 615;
    QStringList want;
    for (double v : expected)
        want << QString::number(v, 'f', 2);
    const auto byCode = totals(search(DebtSide::Debtors, QStringLiteral("77101")));
    ASSERT_EQ(byCode.keys(), QStringList{"77101"});
    EXPECT_EQ(byCode["77101"], want);
    // Any other text finds the title by a part, in any case; the text is only ever a value.
    EXPECT_EQ(totals(search(DebtSide::Creditors, QStringLiteral("поставщик перв"))).keys(),
              QStringList{"77201"});
    EXPECT_TRUE(
        totals(search(DebtSide::Debtors, QStringLiteral("x'; delete from dbo.Object; --"))).isEmpty());
}

TEST_F(DebtsTest, TheDocumentsOfACounterpartyShowTheirSumsTermsAndWhatWasPaid) {
    DebtArgs a = load(DebtSide::Debtors);
    a.agentId = Variant(ids["B1"]);
    const DebtSql sql = debtDocumentsSql(scoped(a));
    db::Query q(conn, sql.text);
    q.setParams(sql.params);
    ASSERT_TRUE(q.open()) << q.lastError().message.toStdString();
    const QDate monthEnd(today.year(), today.month(), today.daysInMonth());
    QStringList rows;
    q.first();
    for (int row = 0; row < q.rowCount(); ++row, q.next())
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(q.value(QStringLiteral("DocNum")).toString(),
                         QString::number(q.value(QStringLiteral("DocSum")).toDouble(), 'f', 2),
                         QString::number(q.value(QStringLiteral("SumRel")).toDouble(), 'f', 2),
                         QString::number(q.value(QStringLiteral("DayCredit")).toInt() -
                                         int(monthEnd.toJulianDay() - today.toJulianDay())),
                         QString::number(q.value(QStringLiteral("CREDITDATE")).toDate().toJulianDay() -
                                         q.value(QStringLiteral("DocDate")).toDate().toJulianDay()));
    // Oldest first; the document paid in full carries no balance; the return is no payment. DayCredit
    // counts to the month end: less the days from today to it, the document's age.
    EXPECT_EQ(rows,
              (QStringList{"7095 70.00 0.00 95 10", "7090 300.00 0.00 90 10", "7015 30.00 0.00 15 10",
                           "7014 40.00 0.00 14 10", "7008 200.00 50.00 8 10", "7007 100.00 0.00 7 10"}));
}

} // namespace
