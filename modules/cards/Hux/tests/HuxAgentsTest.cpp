// The counterparty card's sales agents: the "+" opens Fennick's mask list of responsible persons, whose
// ticks are the counterparty's HUXTORGAGENT rows at once.
#include "HuxFixture.h"

#include <QTabWidget>
#include <QTreeWidget>

using namespace zelm;
using namespace zelm::test;

// Runs the real card and the real list, both modal, and checks the database after they have
// closed. Agent M8 is there to show that the list offers more than the one ticked.
TEST_F(HuxTest, ThePlusOfTheSalesAgentTicksAgentsIntoTheCounterpartysList) {
    const QString hux = object("CONTRAGENT", "601", "Бета");
    const QString agent = object("MOL", "M7", "Агент Семь");
    object("MOL", "M8", "Агент Восемь");
    RecDll rec = record(hux);
    QString list;
    QStringList codes;
    {
        // Called for each modal form. The card comes first and has no tree, so the second branch
        // clicks the plus; that click opens the list, and the hook runs again, nested, before the
        // card is closed.
        ScopedModalHook hook([&](QWidget* form) {
            if (auto* tree = form->findChild<QTreeWidget*>()) {
                list = form->windowTitle();
                for (QTreeWidgetItem* item :
                     tree->findItems(QStringLiteral("M"), Qt::MatchStartsWith | Qt::MatchRecursive, 2)) {
                    codes << item->text(2);
                    if (item->text(2) == u"M7")
                        item->setCheckState(1, Qt::Checked);
                }
            } else if (auto* plus = form->findChild<QToolButton*>(QStringLiteral("C_Agent_+"))) {
                auto* tabs = form->findChild<QTabWidget*>();
                // Brings the tab holding the button to the front, since the click needs a visible
                // target.
                for (int i = 0; tabs && i < tabs->count(); ++i)
                    if (tabs->widget(i)->isAncestorOf(plus))
                        tabs->setCurrentIndex(i);
                QTest::mouseClick(plus, Qt::LeftButton);
            }
            if (form->isVisible())
                form->close();
        });
        module.function<exports::ObjectForm>("Doc_Prg")(&ds, 0, &rec, &srm);
    }
    EXPECT_FALSE(list.isEmpty());
    EXPECT_EQ(codes, QStringList({"M7", "M8"}));
    // The tick alone must have written the row, exactly once.
    EXPECT_EQ(
        count("select count(*) from dbo.Object_Msk where MasterID = 'HUXTORGAGENT' and CodeID = $1::uuid "
              "and MskID = $2::uuid",
              {Variant(hux), Variant(agent)}),
        1);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
}
