// Role menus: the entries a user may use, and the procedures they start over a form.
#include "runtime/RoleMenu.h"
#include "OpenerFixture.h"
#include "runtime/F_DataSetValues.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

using namespace zelm;
using zelm::test::StandInCall;

namespace {

class RoleMenuTest : public test::OpenerTest {
protected:
    void SetUp() override {
        OpenerTest::SetUp();
        user = object("USERS", "tester");
        srm.Login = Variant("tester");
        form.resize(400, 300);
    }

    // A role entry (replacing one of that code) that the tester may use.
    QString role(const QString& code, const QString& library, const QString& procedure = "Doc_Prg",
                 const Variant& parent = Variant::null()) {
        exec("delete from dbo.Object where ClassID = 'ROLES' and Code = $1::text::citext", {Variant(code)});
        const QString id = object("ROLES", code, "Роль " + code, parent);
        for (const auto& [name, text] : {std::pair{"LIBNAME", library}, {"PROCEDURE", procedure}})
            exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, $2, $3)",
                 {Variant(id), Variant(name), Variant(text)});
        allow(code);
        return id;
    }
    void allow(const QString& code) {
        exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('ROLESUSER', $1::uuid, $2)",
             {Variant(user), Variant(code)});
    }

    QStringList listedCodes() {
        QStringList codes;
        for (const RoleEntry& e : RoleEntries(Q_Var, &srm))
            codes << QStringLiteral("%1=%2").arg(e.code).arg(e.tag);
        return codes;
    }

    QString user;
    QWidget app;  // the calling form's application object
    QWidget form; // the calling form
};

TEST_F(RoleMenuTest, ListsTheMenuNumbersTheUserMayUse) {
    role("3", "TestRoles.dll");
    role("23", "TestRoles.dll");
    role("05", "TestRoles.dll");
    role("24", "TestRoles.dll");
    role("X1", "TestRoles.dll");
    role("19", "TestRoles.dll", "Doc_Prg", Variant(role("1000", "TestRoles.dll"))); // a right, not an entry
    for (const char* code : {"02", "03", "11"})
        allow(code);
    EXPECT_EQ(listedCodes(), (QStringList{"02=2", "03=3", "3=3", "11=11", "23=23"}));

    srm.Login = Variant("nobody");
    EXPECT_TRUE(listedCodes().isEmpty());
    EXPECT_TRUE(RoleEntries(Q_Var, nullptr).isEmpty());
}

TEST_F(RoleMenuTest, AdministratorHasEveryShippedEntry) {
    srm.Login = value("select session_user::text");
    const QStringList expected{"02=Tavrel.dll",  "03=Kelvane.dll", "11=Brunex.dll",  "12=Lorvik.dll",
                               "13=Gastrel.dll", "14=Ostrik.dll",  "15=Sandrel.dll", "16=Zubrel.dll",
                               "17=Harbek.dll",  "18=Lustrel.dll"};
    QStringList shipped;
    for (const RoleEntry& e : RoleEntries(Q_Var, &srm)) {
        EXPECT_FALSE(e.title.isEmpty());
        EXPECT_EQ(ReadMvlC(Q_Var, Variant("ROLES"), Variant(e.code), Variant("PROCEDURE")), "Doc_Prg");
        shipped << e.code + "=" + ReadMvlC(Q_Var, Variant("ROLES"), Variant(e.code), Variant("LIBNAME"));
    }
    EXPECT_EQ(shipped, expected);
}

TEST_F(RoleMenuTest, ProcedureOpensModallyOverTheFormAndIsGoneAfterTheClick) {
    role("21", "TestRoles.dll");
    const QList<RoleEntry> entries = RoleEntries(Q_Var, &srm);
    ASSERT_EQ(entries.size(), 1);
    RunRoleEntry(Q_Var, entries[0], &app, &form, &srm);
    // The application object, type 3, the tag, no parent, the form's client rectangle, Srm.
    EXPECT_EQ(calls(), (QList<StandInCall>{{"TestRoles:Doc_Prg",
                                            {pointer(&app), "3", "21", "0", "0,0,400,300", pointer(&srm)}}}));
    EXPECT_EQ(shownForms, QStringList{"TForm_StandInRole"});
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "TForm_StandInRole");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(RoleMenuTest, MenuItemFindsTheEntryAsItIsStored) {
    role("3", "TestRoles.dll"); // stored without the leading zero
    allow("03");                // the shipped entry 03 names a module that is not here
    QMenu menu;
    FillRoleMenu(&menu, Q_Var, &app, &form, &srm);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1]->text(), "Роль 3");

    items[1]->trigger();
    EXPECT_EQ(calls().value(0).args.value(2), "3");
    items[0]->trigger();
    EXPECT_EQ(calls().size(), 1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Отсутсвут модуль Kelvane.dll");
}

TEST_F(RoleMenuTest, MissingModuleOrProcedureIsToldAndNothingCalled) {
    const struct {
        const char* library;
        const char* procedure;
        const char* message;
    } cases[] = {
        {"NoSuchRoles.dll", "Doc_Prg", "Отсутсвут модуль NoSuchRoles.dll"},
        {"../openers/TestRoles.dll", "Doc_Prg", "Отсутсвут модуль ../openers/TestRoles.dll"},
        {"/tmp/TestRoles.so", "Doc_Prg", "Отсутсвут модуль /tmp/TestRoles.so"},
        {"", "Doc_Prg", "Отсутсвут модуль "},
        {"TestRoles.dll", "Doc_None", "Процедура Doc_None не найдена"},
        {"TestRoles.dll", "", "Процедура  не найдена"},
        // A name the module does not define itself, though a library it uses does.
        {"TestRoles.dll", "exit", "Процедура exit не найдена"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs.messages.clear();
        role("22", c.library, c.procedure);
        const QList<RoleEntry> entries = RoleEntries(Q_Var, &srm);
        ASSERT_EQ(entries.size(), 1);
        RunRoleEntry(Q_Var, entries[0], &app, &form, &srm);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages[0].title, "Окно информации");
        exec("delete from dbo.Object_Msk where CodeID = $1::uuid", {Variant(user)});
    }
    EXPECT_TRUE(calls().isEmpty());
}

} // namespace
