#pragma once

// Ulmaro loaded as its openers load it, on the small company of the ledger tests: accounts of the shipped
// chart, stock W, goods X, supplier S, buyer B, and five active documents:
//   D1 opening balances 2024-01-05: 50 debit 1000, 80 credit 1000 (single rows);
//   D2 receipt 2024-01-10: S delivers 10 X at 30 (41 / 60: 300);
//   D3 sale 2024-01-20: B buys 4 X at 50 (62 / 90.1: 200; 90.2 / 41: 120);
//   D4 cash receipt 2024-02-03: B pays 150 for D3 (50 / 62);
//   D5 bank payment 2024-02-15: we pay S 300 for D2 (60 / 50).
// After each test the ledger's consistency check must find nothing.

#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>

namespace zelm::test {

class UlmaroTest : public FDataSetTest {
protected:
    using Act = std::function<void(QWidget*)>;

    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        for (const char* code : {"41", "50", "60", "62", "80", "90.1", "90.2"})
            ids[std::string("a") + code] =
                value("select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and Code = $1",
                      {Variant(code)})
                    .toString();
        ids["W"] = object("STOCK", "W");
        ids["X"] = object("GOODS", "X");
        ids["S"] = object("CONTRAGENT", "S");
        ids["B"] = object("CONTRAGENT", "B");

        ids["D1"] = value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) "
                          "values ($1::uuid, 100, '2024-01-05', '2024-01-05') returning Rowguid",
                          {kind(100)})
                        .toString();
        for (const auto& [account, mode] : {std::pair{"a50", 1}, std::pair{"a80", 2}})
            exec("select dbo.SetAct($1, $2::uuid, '2024-01-01', $3::uuid, 1, '2024-01-05', null, $4::uuid, "
                 "null, "
                 "null, null, $4::uuid, null, null, null, null, 1000, 0, 0, 0, 0, 100)",
                 {Variant(mode), id("D1"), kind(100), id(account)});
        setClosed("D1", true);
        goodsDocument("D2", 310, "2024-01-10", "S", 10, "300", 30);
        goodsDocument("D3", 330, "2024-01-20", "B", 4, "200", 50);
        cashDocument("D4", 13, "2024-02-03", "a50", Variant::null(), Variant::null(), "a62", id("B"),
                     id("D3"), "150");
        cashDocument("D5", 23, "2024-02-15", "a60", id("S"), id("D2"), "a50", Variant::null(),
                     Variant::null(), "300");
        docPrg = module.function<exports::DocumentForm>("Doc_Prg");
        ASSERT_TRUE(docPrg);
    }

    void TearDown() override {
        db::Query check(conn, QStringLiteral("select Problem || ': ' || Detail from dbo.Ledger_Check()"));
        EXPECT_TRUE(check.open()) << check.lastError().message.toStdString();
        for (check.first(); !check.eof(); check.next())
            ADD_FAILURE() << "consistency check: " << check.value(0).toString().toStdString();
        FDataSetTest::TearDown();
    }

    Variant id(const std::string& name) { return Variant(ids.at(name)); }

    QString kind(int type) {
        const std::string name = "k" + std::to_string(type);
        if (!ids.count(name))
            ids[name] = object("VDC", QStringLiteral("K%1").arg(type));
        return ids[name];
    }

    void setClosed(const std::string& doc, bool closed) {
        exec(QStringLiteral("update dbo.DocHeader set Closed = $2 where Rowguid = $1::uuid"),
             {id(doc), Variant(closed)});
        exec(QStringLiteral("update dbo.Doc01 set Closed = $2 where Rowguid = $1::uuid"),
             {id(doc), Variant(closed)});
    }

    void goodsDocument(const std::string& name, int type, const char* date, const std::string& agent,
                       int count, const char* sum, double price) {
        ids[name] =
            value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID) "
                  "values ($1::uuid, $2, $3::timestamp, $3::date, $4::uuid, $5::uuid) returning Rowguid",
                  {kind(type), Variant(type), Variant(date), id(agent), id("W")})
                .toString();
        exec("insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, Cor_2, CountAction, SumAction, Price) "
             "values ($1::uuid, 1, $2::uuid, 'X', $3, $4::numeric, $5)",
             {id(name), id("X"), Variant(count), Variant(sum), Variant(price)});
        setClosed(name, true);
    }

    void cashDocument(const std::string& name, int type, const char* date, const std::string& dr,
                      const Variant& dr1, const Variant& dr2, const std::string& cr, const Variant& cr1,
                      const Variant& cr2, const char* sum) {
        ids[name] = value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) "
                          "values ($1::uuid, $2, $3::timestamp, $3::date) returning Rowguid",
                          {kind(type), Variant(type), Variant(date)})
                        .toString();
        exec("insert into dbo.Doc02 (MasterID, Ord, UnitID, Un_1_ID, Un_2_ID, CorID, Cor_1_ID, Cor_2_ID, "
             "Sum_2) "
             "values ($1::uuid, 1, $2::uuid, $3::uuid, $4::uuid, $5::uuid, $6::uuid, $7::uuid, $8::numeric)",
             {id(name), id(dr), dr1, dr2, id(cr), cr1, cr2, Variant(sum)});
        setClosed(name, true);
    }

    // A maintenance entry (no document): debit account / credit account, amount and quantity; the Ord of
    // its debit row.
    qint64 entry(const std::string& dr, const Variant& dr1, const Variant& dr2, const std::string& cr,
                 double pul, double san = 0) {
        return value("select dbo.SetAct(3, null, '2024-02-01', $1::uuid, 7, '2024-02-20', null, $2::uuid, "
                     "$3::uuid, "
                     "$4::uuid, null, $5::uuid, null, null, null, null, $6, $7, 0, 0, 0, 10)",
                     {kind(10), id(dr), dr1, dr2, id(cr), Variant(pul), Variant(san)})
            .toInt64();
    }

    // The Ord of the row of a document on that account.
    qint64 rowOf(const std::string& doc, const std::string& account) {
        return value("select Ord from dbo.UnAct where SourceID = $1::uuid and UnitID = $2::uuid order by Ord "
                     "limit 1",
                     {id(doc), id(account)})
            .toInt64();
    }

    // Opens the posting dialog through Doc_Prg on the record and acts on it; a picker it opens meanwhile
    // is acted on by `picker`. Each form is closed after its action.
    void open(RECDOC& rec, const Act& act, const Act& picker = Act()) {
        ScopedModalHook hook([act, picker](QWidget* form) {
            const Act& a = form->objectName() == u"TDlg_Accounting" ? act : picker;
            if (a)
                a(form);
            if (form->isVisible())
                form->close();
        });
        db::Dataset ds(&conn);
        docPrg(&ds, opener.handle(), &rec, &srm);
    }
    void open(qint64 ord, const Act& act, const Act& picker = Act()) {
        RECDOC rec = record(ord);
        open(rec, act, picker);
    }
    static RECDOC record(qint64 ord) {
        RECDOC rec;
        rec.DocID = ord ? Variant(ord) : Variant::null();
        rec.MessageID = 903;
        rec.Ins = true;
        return rec;
    }

    static QLineEdit* edit(QWidget* form, const char* name) {
        auto* e = form->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_TRUE(e) << name;
        return e;
    }
    // Types the text into the editor and presses Enter, as a user does.
    static void type(QWidget* form, const char* name, const QString& text) {
        QLineEdit* e = edit(form, name);
        if (!e)
            return;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    static void key(QWidget* form, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* target = form->focusWidget() ? form->focusWidget() : form;
        QTest::keyClick(target, k, m);
    }

    // The closing balance of the account in the trial balance of the month, debit minus credit.
    QString closing(const std::string& account, const char* month) {
        return value("select (Pul_D_E - Pul_C_E)::numeric(19,2)::text from dbo.TrialBalance($1::date) "
                     "where UnitID = $2::uuid",
                     {Variant(month), id(account)})
            .toString();
    }

    Module module{QStringLiteral("Ulmaro.dll")};
    exports::DocumentForm* docPrg = nullptr;
    std::map<std::string, QString> ids;
    VarSrm srm;
    NoticeRecorder opener;
    ScriptedDialogs dialogs;
};

} // namespace zelm::test
