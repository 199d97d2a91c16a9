// The employees window with the real salary calculation beside it in the program folder: the dialog
// opens for the focused department, or for the whole enterprise, and the sheet is read again after it.
#include "OstrikFixture.h"

#include <QLineEdit>

namespace zelm::test {
namespace {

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

} // namespace
} // namespace zelm::test
