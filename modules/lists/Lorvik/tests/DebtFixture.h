#pragma once

// A small set of buyers and a supplier with documents of known ages, payments that cover documents in
// part or whole, a return and balances tied to no document; the debts by age of them are worked out by
// hand in the tests.

#include "runtime/tests/FDataSetFixture.h"

#include <QDate>
#include <QMap>

namespace zelm::test {

class DebtFixture : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        today = value(QStringLiteral("select current_date")).toDate();
        const auto account = [&](const char* code) {
            return value(QStringLiteral(
                             "select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and Code = $1"),
                         {Variant(QString::fromLatin1(code))})
                .toString();
        };
        a62 = account("62");
        a60 = account("60");
        a41 = account("41");
        a51 = account("51");
        a90 = account("90.1");
        const QString group =
            object(QStringLiteral("CONTRAGENTGROUP"), QStringLiteral("DBTG"), QStringLiteral("Должники"));
        for (const auto& [key, code, title] :
             {std::tuple{"B1", "77101", "Покупатель Один"}, std::tuple{"B2", "77102", "Покупатель Два"},
              std::tuple{"S1", "77201", "Поставщик Первый"}}) {
            ids[key] =
                object(QStringLiteral("CONTRAGENT"), QString::fromLatin1(code), QString::fromUtf8(title));
            exec(
                QStringLiteral(
                    "insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'GROUP', $2::uuid)"),
                {Variant(ids[key]), Variant(group)});
        }
        // B1: 100 seven days old; 200 eight days old paid 50; 40 fourteen days old; 30 fifteen days old;
        // 300 ninety days old with 100 returned; 500 ninety-one days old paid in full; 70 ninety-five days
        // old; 25 owed on no document.
        sale("D7", "B1", 7, 100);
        sale("D8", "B1", 8, 200);
        pay("B1", "D8", 2, 50);
        sale("D14", "B1", 14, 40);
        sale("D15", "B1", 15, 30);
        sale("D90", "B1", 90, 300);
        post(311, 5, a90, {}, {}, a62, ids["B1"], ids["D90"], 100);
        sale("D91", "B1", 91, 500);
        pay("B1", "D91", 10, 500);
        sale("D95", "B1", 95, 70);
        post(13, 1, a62, ids["B1"], {}, a51, {}, {}, 25);
        // B2: 5 twenty-two days old, 7 twenty-one, 10 thirty, 60 thirty-one, 80 sixty-one; 20 three days
        // old overpaid by 10, which is no debt.
        sale("D22", "B2", 22, 5);
        sale("D21", "B2", 21, 7);
        sale("D30", "B2", 30, 10);
        sale("D31", "B2", 31, 60);
        sale("D61", "B2", 61, 80);
        sale("D3", "B2", 3, 20);
        pay("B2", "D3", 1, 30);
        // S1: 400 bought twenty days ago, 100 of it paid; 90 a hundred days ago; 50 owed on no document.
        document("E20", "S1", 20, 400);
        post(310, 20, a41, {}, {}, a60, ids["S1"], ids["E20"], 400, ids["E20"]);
        post(23, 4, a60, ids["S1"], ids["E20"], a51, {}, {}, 100);
        document("E100", "S1", 100, 90);
        post(310, 100, a41, {}, {}, a60, ids["S1"], ids["E100"], 90, ids["E100"]);
        post(310, 0, a41, {}, {}, a60, ids["S1"], {}, 50);
    }

    // An active header of a document of the counterparty, its credit term ten days after its date.
    void document(const char* key, const char* agent, int daysAgo, double sum) {
        exec(QStringLiteral("set local session_replication_role = replica"));
        ids[key] =
            value(QStringLiteral(
                      "insert into dbo.DocHeader (VDCID, TypeDoc, DocNum, DocDate, Date_Up, AgentID, Agent, "
                      "DocSum, DateReal, Closed, TypePay) "
                      "select dbo.VDCIDDFT('330'), 330, $5, $1::date, date_trunc('month', $1::date), "
                      "$2::uuid, $3, $4, $1::date + 10, true, 1 returning Rowguid"),
                  {Variant::fromDate(today.addDays(-daysAgo)), Variant(ids[agent]),
                   Variant(value(QStringLiteral("select Code::text from dbo.Object where RowGuid = $1::uuid"),
                                 {Variant(ids[agent])})),
                   Variant(sum), Variant(daysAgo + 7000)})
                .toString();
        exec(QStringLiteral("set local session_replication_role = origin"));
    }
    void sale(const char* key, const char* agent, int daysAgo, double sum) {
        document(key, agent, daysAgo, sum);
        post(330, daysAgo, a62, ids[agent], ids[key], a90, {}, {}, sum, ids[key]);
    }
    void pay(const char* agent, const char* doc, int daysAgo, double sum) {
        post(13, daysAgo, a51, {}, {}, a62, ids[agent], ids[doc], sum);
    }
    // A posting of another document (source) unless told.
    void post(int type, int daysAgo, const QString& dr, const QString& dr1, const QString& dr2,
              const QString& cr, const QString& cr1, const QString& cr2, double sum,
              const QString& source = {}) {
        const auto id = [](const QString& s) { return s.isEmpty() ? Variant::null() : Variant(s); };
        exec(QStringLiteral(
                 "select dbo.Post_Entry(coalesce($1::uuid, gen_random_uuid()), null, null, $2, 1, $3::date, "
                 "$4::uuid, $5::uuid, $6::uuid, null, $7::uuid, $8::uuid, $9::uuid, null, $10)"),
             {id(source), Variant(type), Variant::fromDate(today.addDays(-daysAgo)), id(dr), id(dr1), id(dr2),
              id(cr), id(cr1), id(cr2), Variant(sum)});
    }

    QDate today;
    QString a62, a60, a41, a51, a90;
    QMap<QString, QString> ids;
};

} // namespace zelm::test
