#pragma once

// The ledger window against the small company of the ledger's checks, in a transaction rolled back after
// each test. Accounts 41 goods, 50 cash, 60 suppliers, 62 buyers, 80 capital, 90.1 revenue, 90.2 cost;
// stock W, goods X, supplier S, buyer B. Documents, all active:
//   D1 opening balances 2024-01-05: 50 debit 1000, 80 credit 1000 (single rows);
//   D2 receipt 2024-01-10: S delivers 10 X at 30 (41 / 60: 300);
//   D3 sale 2024-01-20: B buys 4 X at 50 (62 / 90.1: 200; 90.2 / 41: 120);
//   D4 cash receipt 2024-02-03: B pays 150 for D3 (50 / 62);
//   D5 bank payment 2024-02-15: we pay S 300 for D2 (60 / 50).

#include "../U_Form_Glk.h"

#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDate>
#include <QMap>
#include <memory>

#include <ostream>

// Texts in failure messages as they read.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace zelm::test {

class GastrelTest : public FDataSetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString account(const QString& code) {
        return value(QStringLiteral(
                         "select RowGuid::text from dbo.Object where ClassID = 'ACCOUNT' and Code = $1"),
                     {Variant(code)})
            .toString();
    }
    QString kind(int type) {
        return value(
                   QStringLiteral("select RowGuid::text from dbo.Object where ClassID = 'VDC' and Code = $1"),
                   {Variant(QString::number(type))})
            .toString();
    }
    void goodsDocument(const QString& name, int type, const QString& date, const QString& agent, int count,
                       const QString& sum, double price);
    void cashDocument(const QString& name, int type, const QString& date, const QString& dr,
                      const Variant& dr1, const Variant& dr2, const QString& cr, const Variant& cr1,
                      const Variant& cr2, const QString& sum);
    void activate(const QString& name);

    // A shown form of the role entry 13 on the test's connection.
    std::unique_ptr<gastrel::TForm_Glk> openForm(int roleId = 13);
    // The loaded trial balance as "code: six amounts" lines.
    static QString rows(db::Dataset& ds, const QStringList& fields);

    static double days(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }

    QMap<QString, QString> ids;
    db::Dataset ds{&conn};
    VarSrm srm;
    ScriptedDialogs dialogs;
};

} // namespace zelm::test
