// The employees window as the program folder holds it: the module library that the role menu opens,
// and the real salary calculation beside it.
#include "OstrikFixture.h"

#include "runtime/RoleMenu.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <algorithm>

namespace zelm::test {
namespace {

TEST_F(OstrikTest, RoleMenuEntryOpensTheModule) {
    srm.Login = value("select session_user::text");
    const QList<RoleEntry> entries = RoleEntries(Q_Var, &srm);
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [](const RoleEntry& e) { return e.tag == 14; });
    ASSERT_NE(entry, entries.end());
    auto procedure = LoadRoleProcedure(Q_Var, *entry, nullptr);
    ASSERT_TRUE(procedure.has_value());
    QStringList tops;
    onModal = [&](QWidget* form) {
        auto* tree = form->findChild<QTreeWidget*>("Tree");
        ASSERT_NE(tree, nullptr);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tops << tree->topLevelItem(i)->text(2);
    };
    db::Dataset ds(&conn);
    EXPECT_EQ(procedure->call(nullptr, 3, entry->tag, nullptr, 0, 0, 0, 0, &ds, &srm), nullptr);
    EXPECT_EQ(shownForms, QStringList{"TForm_Salary"});
    EXPECT_EQ(tops, (QStringList{"Бухгалтерия", "Цех"}));
}

#ifdef OSTRIK_WITH_ENDRIK
// The calculation dialog opens for the focused department, or for the whole enterprise, and the sheet
// is read again after it.
TEST_F(OstrikTest, CalculationDialogOpensForTheFocusedNode) {
    auto form = window();
    form->focusNode(d1);
    QStringList objects;
    onModal = [&](QWidget* dialog) {
        EXPECT_TRUE(dialog->windowTitle().startsWith("Расчет зарплаты"))
            << dialog->windowTitle().toStdString();
        auto* master = dialog->findChild<QLineEdit*>("C_Master");
        ASSERT_NE(master, nullptr);
        objects << master->text();
    };
    exec("update dbo.RLS01 set Wdn = 5 where Date_Up = '2026-03-01'");
    form->Btn_CalcClick();
    form->calcEnterprise();
    EXPECT_EQ(objects, (QStringList{"1", ""}));
    EXPECT_EQ(form->sheet().field("Wdn").asInt(), 5);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

#endif

} // namespace
} // namespace zelm::test
