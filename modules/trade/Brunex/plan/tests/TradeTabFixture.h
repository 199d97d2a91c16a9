#pragma once

// The trade window's tabs on the test database: a host record with the settings object and a layout file
// of its own, stocks, goods and postings made as the tests need them.

#include "../TradeTabContext.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"

#include <QTemporaryDir>

namespace zelm::test {

class TradeTabTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        srm.Ado = &conn;
        srm.Date_Cur = Variant::fromDate(QDate(2024, 3, 10)).toDouble();
        srm.VarID = value(QStringLiteral("select dbo.VarID()::text"));
        srm.ExePath = Variant(dir.path());
        cx.Srm = &srm;
        cx.BreakFlg = &breakFlg;
    }
    QString account(const QString& code) {
        return value(QStringLiteral("select dbo.ObjectID('ACCOUNT', $1::text)::text"), {Variant(code)})
            .toString();
    }
    // A posting of q units at price worth amount, debit and credit with their first two analytics.
    void post(int type, const QDate& day, const QString& dr, const QString& dr1, const QString& dr2,
              const QString& cr, const QString& cr1, const QString& cr2, double amount, double q,
              double price) {
        exec(QStringLiteral(
                 "select dbo.Post_Entry(null, null, null, $1, 1, $2::timestamp, $3::uuid, $4::uuid, "
                 "$5::uuid, null, $6::uuid, $7::uuid, $8::uuid, null, $9, $10, $11)"),
             {Variant(type), Variant::fromDate(day), Variant(dr), idOrNull(dr1), idOrNull(dr2), Variant(cr),
              idOrNull(cr1), idOrNull(cr2), Variant(amount), Variant(q), Variant(price)});
    }
    static Variant idOrNull(const QString& id) { return id.isEmpty() ? Variant::null() : Variant(id); }

    QTemporaryDir dir;
    VarSrm srm;
    bool breakFlg = false;
    brunex::TradeTabContext cx;
};

} // namespace zelm::test
