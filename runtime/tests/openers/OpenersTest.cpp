// The document and card openers, with stand-in modules loaded as the host loads modules.
#include "OpenerFixture.h"
#include "platform/ModuleLoader.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetOpeners.h"
#include "tests/support/NoticeRecorder.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <optional>

using namespace zelm;
using zelm::test::StandInCall;

namespace {

class OpenersTest : public test::OpenerTest {
protected:
    // The class object, created when missing, names the library in DLLNAME (none for a null name).
    void classLibrary(const QString& classId, const char* library) {
        Variant id = value("select dbo.ObjectID('CLASS', $1)", {Variant(classId)});
        if (id.isNull())
            id = Variant(object("CLASS", classId));
        exec("delete from dbo.VarMvl where MasterID = $1::uuid and FieldName = 'DLLNAME'", {id});
        if (library)
            exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'DLLNAME', $2)",
                 {id, Variant(library)});
    }

    // A document whose kind names the library through its DLLID object (no library for a null name).
    QString document(const char* library) {
        const QString kind = object("VDC", QStringLiteral("TESTVDC%1").arg(++documents));
        if (library) {
            const QString dll = object("CLASS_DLL", QStringLiteral("TESTDLL%1").arg(documents));
            exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'DLL_NAME', $2)",
                 {Variant(dll), Variant(library)});
            exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'DLLID', $2::uuid)",
                 {Variant(kind), Variant(dll)});
        }
        return value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) "
                     "values ($1::uuid, 310, '2024-01-15', '2024-01-01') returning Rowguid",
                     {Variant(kind)})
            .toString();
    }

    int documents = 0;
    test::NoticeRecorder opener; // the list that opens cards and documents
};

TEST_F(OpenersTest, CardOfAnObjectComesFromTheLibraryItsClassNames) {
    struct Case {
        const char* classId;
        const char* library;
        const char* opened;
    };
    const Case cases[] = {
        {"MONTH", nullptr, "Qiv:Qiv_MONTH"},
        {"GROUPGOODS", nullptr, "Qiv:Qiv_GROUP"},
        {"CONTRAGENTGROUP", nullptr, "Qiv:Qiv_GROUP"},
        // Report sections and memorial orders belong to the report module, by its Doc_Prg.
        {"MEMORIAL", nullptr, "Silvane:Doc_Prg"},
        {"BALANSREPORT", "Item.dll", "Silvane:Doc_Prg"},
        {"BALANSREPORT", "qiv.dll", "Silvane:Doc_Prg"},
        {"TESTA", "month", "Qiv:Doc_Prg"},
        {"TESTA", "TRELMIC.dll", "Qiv:Doc_Prg"},
        {"TESTB", "TestCards.dll", "TestCards:Qiv_TESTB"},
        {"TESTC", "TestCards", "TestCards:Doc_Prg"},
        // A library that cannot be loaded, a path among them, gives way to Qiv.
        {"TESTA", "NoSuchCards.dll", "Qiv:Doc_Prg"},
        {"TESTA", "../openers/TestCards.dll", "Qiv:Doc_Prg"},
        {"TESTA", "/tmp/TestCards.so", "Qiv:Doc_Prg"},
    };
    int code = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.classId) + " " + (c.library ? c.library : "(none)"));
        classLibrary(c.classId, c.library);
        const QString id = object(c.classId, QString::number(++code));
        forgetCalls();
        shownForms.clear();
        OpenObjectCard(Q_Var, opener.handle(), Variant(id), &srm);
        const QList<StandInCall> seen = calls();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].call, QLatin1String(c.opened));
        // RowGuid, MessageID 903, the class code, all four flags; the opener and Srm as given.
        EXPECT_EQ(seen[0].args.mid(0, 5),
                  (QStringList{id, "903", c.classId, "1111", QString::number(opener.handle())}));
        EXPECT_EQ(seen[0].args[6], pointer(&srm));
        EXPECT_EQ(shownForms, QStringList{"TForm_StandInCard"});
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(OpenersTest, CardTalksToTheListThatOpenedIt) {
    const QString id = object("GROUPGOODS", "7");
    onModal = [](QWidget* card) {
        QTest::mouseClick(card->findChild<QPushButton*>("Btn_Next"), Qt::LeftButton);
    };
    OpenObjectCard(Q_Var, opener.handle(), Variant(id), &srm);
    EXPECT_EQ(opener.notices, (QList<test::NoticeRecorder::Notice>{{903, 5}}));
}

TEST_F(OpenersTest, NoObjectNoCard) {
    for (const Variant& id :
         {Variant(), Variant::null(), Variant(""), Variant("{00000000-0000-0000-0000-000000000001}")})
        OpenObjectCard(Q_Var, opener.handle(), id, &srm);
    OpenObjectCard(Q_Var, opener.handle(), static_cast<RecDll*>(nullptr), &srm);
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(OpenersTest, PayrollCardOpenerPassesTheCallersRecordToOneLibraryOnly) {
    classLibrary("TESTA", nullptr);
    classLibrary("TESTB", "TestCards.dll");
    classLibrary("TESTC", "NoSuchCards.dll");
    RecDll rec;
    rec.MessageID = 12;
    rec.Mov = true;

    rec.RowGuid = Variant(object("TESTA", "1"));
    OpenObjectCard(Q_Var, opener.handle(), &rec, &srm);
    EXPECT_EQ(rec.Code.toString(), "TESTA");
    rec.RowGuid = Variant(object("TESTB", "1"));
    OpenObjectCard(Q_Var, opener.handle(), &rec, &srm);
    const QList<StandInCall> seen = calls();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].call, "Trelmic:Doc_Prg");   // the default, by Doc_Prg
    EXPECT_EQ(seen[1].call, "TestCards:Doc_Prg"); // never the export named after the class
    EXPECT_EQ(seen[1].args.mid(0, 4), (QStringList{rec.RowGuid.toString(), "12", "TESTB", "0001"}));
    EXPECT_EQ(seen[1].args[5], pointer(&rec));

    // No Qiv to fall back on: the missing library is told and nothing is called.
    forgetCalls();
    rec.RowGuid = Variant(object("TESTC", "1"));
    OpenObjectCard(Q_Var, opener.handle(), &rec, &srm);
    EXPECT_TRUE(calls().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, "Окно информации");
    EXPECT_TRUE(dialogs.messages[0].text.contains("NoSuchCards")) << dialogs.messages[0].text.toStdString();
}

TEST_F(OpenersTest, DocumentFormOfTheLibraryItsKindNames) {
    const QString doc = document("TestDocument.dll");
    std::optional<bool> busyOverForm;
    onModal = [&](QWidget*) { busyOverForm = QApplication::overrideCursor() != nullptr; };
    OpenDocument(Q_Var, opener.handle(), Variant(doc), &srm);

    const QList<StandInCall> seen = calls();
    ASSERT_EQ(seen.size(), 1);
    // DocID, MessageID 1, no flags, everything else empty; the opener and Srm as given.
    EXPECT_EQ(seen[0].args.mid(0, 7),
              (QStringList{doc, "1", "0000", "0", "<empty>", "<empty>", QString::number(opener.handle())}));
    EXPECT_EQ(seen[0].args[8], pointer(&srm));
    EXPECT_EQ(shownForms, QStringList{"TForm_StandInDocument"});
    // The wait cursor covers the loading, not the form the user works in, and is gone afterwards.
    EXPECT_EQ(seen[0].args[9], "busy");
    EXPECT_EQ(busyOverForm, false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(OpenersTest, DocumentThatCannotBeOpenedIsTold) {
    struct Case {
        const char* library;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "Не указан программный модуль для документа"},
        {"NoSuchDocument.dll", "Отсутсвует форма просмотра"},
        {"../openers/TestDocument.dll", "Отсутсвует форма просмотра"},
        {"/tmp/TestDocument.so", "Отсутсвует форма просмотра"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library ? c.library : "(none)");
        dialogs.messages.clear();
        OpenDocument(Q_Var, opener.handle(), Variant(document(c.library)), &srm);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages[0].title, "Окно информации");
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    }
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    dialogs.messages.clear();
    for (const Variant& id : {Variant(), Variant::null(), Variant("")})
        OpenDocument(Q_Var, opener.handle(), id, &srm);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(OpenersTest, PayrollDocumentOpenerPassesTheCallersRecord) {
    RECDOC rec;
    rec.DocID = Variant(document("TestDocument"));
    rec.MessageID = 7;
    rec.Mov = true;
    OpenDocument(Q_Var, opener.handle(), &rec, &srm);
    const QList<StandInCall> seen = calls();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].args.mid(0, 3), (QStringList{rec.DocID.toString(), "7", "0001"}));
    EXPECT_EQ(seen[0].args[7], pointer(&rec));

    rec.DocID = Variant(document(nullptr));
    OpenDocument(Q_Var, opener.handle(), &rec, &srm);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Не определенный тип документа");
    OpenDocument(Q_Var, opener.handle(), static_cast<RECDOC*>(nullptr), &srm);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(OpenersTest, ErrorOfTheDocumentModulePassesThroughWithEverythingReleased) {
    const QString doc = document("TestDocument.dll");
    answer("TestDocument:Doc_Prg", "throw");
    EXPECT_THROW(OpenDocument(Q_Var, opener.handle(), Variant(doc), &srm), std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(calls().size(), 1);
    EXPECT_TRUE(shownForms.isEmpty());
}

TEST_F(OpenersTest, EmbeddedPageEndsWithItsLibrary) {
    db::Dataset dataset(&conn);
    QWidget parent;
    Module library(QStringLiteral("TestRoles.dll"));
    auto* docPrg = library.function<exports::FormModule>("Doc_Prg");
    ASSERT_NE(docPrg, nullptr);
    QPointer<QWidget> page = docPrg(nullptr, 2, 0, &parent, 0, 0, 200, 100, &dataset, &srm);
    ASSERT_TRUE(page);
    FreeModuleForm(page, library);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page);
    EXPECT_FALSE(library.isLoaded());
    FreeModuleForm(nullptr, library); // nothing held: nothing done

    // A library without DelW: its page goes all the same.
    Module withoutDelW(QStringLiteral("Silvane.dll"));
    QPointer<QWidget> plain = new QWidget(&parent);
    FreeModuleForm(plain, withoutDelW);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(plain);
    EXPECT_FALSE(withoutDelW.isLoaded());
}

} // namespace
