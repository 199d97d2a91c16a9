// The colour-scheme card: colours, fonts, the sample button's two parts, icon placement, the clipboard
// keys, "Очистить" and the copy from another scheme, each stored at once; and a changed scheme seen on
// another card.
#include "PickSteps.h"
#include "QivFixture.h"

#include "controls/ColorScheme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

using namespace zelm;
using namespace zelm::test;

namespace {

// Changes a colour scheme through the card's pickers, font dialogs, keys and copy button, and
// reads the stored values by field name. Colours are whole numbers with red in the lowest byte:
// red is 0x0000FF, aqua 0xFFFF00. The first test then names the scheme in the settings and opens a
// bank card to see its effect there.
class ColorCard : public QivTest {
protected:
    void SetUp() override {
        QivTest::SetUp();
        scheme = object("COLOR", "S1", "Схема один");
        // The same dbo.VarID() is the owner under which the first test later stores the COLORQIV
        // reference.
        srm.VarID = value("select dbo.VarID()::text");
    }
    // count() returns the stored value itself here, not a number of rows. An empty id means the
    // scheme made in SetUp.
    long stored(const QString& name, const QString& of = {}) {
        return count("select IVL from dbo.VarIvl where MasterID = $1::uuid and FieldName = $2",
                     {Variant(of.isEmpty() ? scheme : of), Variant(name)});
    }
    // Chooses the palette entry of the picker (index into its menu).
    static void choose(QWidget* form, const char* picker, int entry) {
        auto* pick = child<QToolButton>(form, picker);
        // The action is triggered without showing the menu, so there is no popup to be served.
        pick->menu()->actions().at(entry)->trigger();
    }
    // Acts on the font dialog: size, bold, the colour's palette entry, OK.
    static bool fontDialog(QWidget* form, int size, bool bold, int colourEntry) {
        // False tells the callback that this is not the font dialog and that it should go on to
        // its other steps.
        if (form->objectName() != "FontDlg")
            return false;
        child<QSpinBox>(form, "C_Size")->setValue(size);
        child<QCheckBox>(form, "C_Bold")->setChecked(bold);
        child<QToolButton>(form, "C_Color")->menu()->actions().at(colourEntry)->trigger();
        QTest::mouseClick(child<QWidget>(form, "Btn_Ok"), Qt::LeftButton);
        return true;
    }
    QString scheme;
};

TEST_F(ColorCard, EveryChangeIsStoredAtOnceAndTheSchemeIsSeenOnAnotherCard) {
    RecDll rec = record(scheme, "COLOR");
    int fontDialogs = 0;
    QString pickerText;
    open("Qiv_COLOR", rec, [&](QWidget* form) {
        // The callback serves both the card and the font dialogs it opens. The card's own call
        // gets false from fontDialog() and falls through to the steps below; the counter tells the
        // nested calls apart, Btn_FonFont first and then the two clicks on the sample.
        if (fontDialogs == 0 && fontDialog(form, 14, true, 10)) { // the data font: green
            ++fontDialogs;
            return;
        }
        if (fontDialogs == 1 && fontDialog(form, 9, false, 12)) { // the hover font colour: red
            ++fontDialogs;
            return;
        }
        if (fontDialogs == 2 && fontDialog(form, 12, true, 0)) { // the button font
            ++fontDialogs;
            return;
        }
        choose(form, "BTN_M_F", 12);  // red
        choose(form, "FONCOLOR", 11); // aqua
        child<QToolButton>(form, "BTN_R_F")->findChild<QAction*>("P_Brd")->trigger();
        click(form, "Btn_FonFont");
        // The sample reacts by where it is hit: 80 % of the width opens the hover font, 70 % the
        // button's own. The clicks must keep this order, as the counter gives the second dialog
        // red and the third size 12.
        auto* sample = child<QWidget>(form, "BTN_M");
        QTest::mouseClick(sample, Qt::LeftButton, {},
                          QPoint(sample->width() * 80 / 100, sample->height() * 80 / 100));
        QTest::mouseClick(sample, Qt::LeftButton, {},
                          QPoint(sample->width() * 70 / 100, sample->height() * 80 / 100));
        auto* layout = child<QComboBox>(form, "Btn_LayOut");
        layout->setFocus();
        // Two steps down from the first entry reach index 2, the value expected in ICONLAYOUT.
        QTest::keyClick(layout, Qt::Key_Down);
        QTest::keyClick(layout, Qt::Key_Down);
        // The clipboard: a text that is no number is refused, a number taken; Ctrl+C with the Cyrillic С.
        auto* group = child<QToolButton>(form, "GROUP");
        group->setFocus();
        QApplication::clipboard()->setText("зелёный");
        QTest::keyClick(group, Qt::Key_V, Qt::ControlModifier);
        QApplication::clipboard()->setText("65280");
        QTest::keyClick(group, Qt::Key_V, Qt::ControlModifier);
        // Emptied so that the 65280 found afterwards must come from the copy key and not from the
        // paste above.
        QApplication::clipboard()->clear();
        // On a Russian layout the C key can report the letter U+0421 and not Key_C, so the event
        // is built by hand with that code.
        QKeyEvent cyrillicC(QEvent::KeyPress, 0x0421, Qt::ControlModifier, QStringLiteral("С"));
        QApplication::sendEvent(group, &cyrillicC);
        pickerText = QApplication::clipboard()->text();
    });
    EXPECT_EQ(fontDialogs, 3);
    EXPECT_EQ(stored("BTN_M_COLOR"), 0x0000FF);
    EXPECT_EQ(stored("FONCOLOR"), 0xFFFF00);
    EXPECT_EQ(stored("BTN_BORDER"), 536870911);
    EXPECT_EQ(stored("FONFONTSIZE"), 14);
    EXPECT_EQ(stored("FONFONTSTYLE"), 1);
    EXPECT_EQ(stored("FONFONTCOLOR"), 0x00FF00);
    EXPECT_EQ(stored("BTN_S_FONTCOLOR"), 0x0000FF);
    EXPECT_EQ(stored("BTN_M_FONTSIZE"), 12);
    EXPECT_EQ(stored("BTN_M_FONTSTYLE"), 1);
    EXPECT_EQ(stored("ICONLAYOUT"), 2);
    EXPECT_EQ(stored("GROUPCOLOR"), 65280);
    EXPECT_EQ(pickerText, "65280");
    // One message for two pastes: the word was refused and the number accepted. ASSERT also
    // protects the index below.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("не является целым числом"));

    // Read back by the card, and applied to another card once the settings name the scheme.
    rec = record(scheme, "COLOR");
    open("Qiv_COLOR", rec, [&](QWidget* form) {
        // The tooltip shows the colour as a decimal number, 16776960 for 0xFFFF00.
        EXPECT_EQ(child<QToolButton>(form, "FONCOLOR")->toolTip(), QString::number(0xFFFF00));
        EXPECT_EQ(child<QComboBox>(form, "Btn_LayOut")->currentIndex(), 2);
    });
    // The settings may already name a scheme, in which case the reference is overwritten.
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values (dbo.VarID(), 'COLORQIV', $1::uuid) "
         "on conflict (MasterID, FieldName) do update set RVL = excluded.RVL",
         {Variant(scheme)});
    const QString bank = object("BANK", "B1", "Банк");
    rec = record(bank, "BANK");
    QColor panel;
    open("Qiv_BANK", rec, [&](QWidget* form) {
        panel = child<QWidget>(form, "Panel_TOOL")->palette().color(QPalette::Window);
    });
    // The scheme's red is not expected on the panel as it is but passed through TintQColor with
    // 50.
    EXPECT_EQ(panel, TintQColor(0x0000FF, 50));
}

TEST_F(ColorCard, ACopyReplacesEveryValueWithThoseOfTheChosenScheme) {
    const QString source = object("COLOR", "S2", "Схема два");
    // FORMCOLOR is in both schemes and must be replaced, 255 by 65280; TITLECOLOR is in the source
    // alone and must be added.
    exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'FORMCOLOR', 255), "
         "($2::uuid, 'FORMCOLOR', 65280), ($2::uuid, 'TITLECOLOR', 16711680)",
         {Variant(scheme), Variant(source)});
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'FORMFONTNAME', 'Arial')",
         {Variant(source)});
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'GAMMA', $1::uuid)",
         {Variant(source)});
    RecDll rec = record(scheme, "COLOR");
    QString shown;
    open("Qiv_COLOR", rec, [&](QWidget* form) {
        if (pickInTree(form, "S2"))
            return;
        click(form, "Btn_Copy");
        // Read before the card closes, so the copy has to refresh the pickers already on the form.
        shown = child<QToolButton>(form, "TITLECOLOR")->toolTip();
    });
    EXPECT_EQ(shown, QString::number(16711680));
    EXPECT_EQ(stored("FORMCOLOR"), 65280);
    EXPECT_EQ(value("select MVL from dbo.VarMvl where MasterID = $1::uuid and FieldName = 'FORMFONTNAME'",
                    {Variant(scheme)})
                  .toString(),
              "Arial");
    EXPECT_EQ(count("select count(*) from dbo.VarRvl where MasterID = $1::uuid", {Variant(scheme)}), 1);
    EXPECT_EQ(stored("FORMCOLOR", source), 65280); // the source stays as it was

    // A scheme copied onto itself keeps every value.
    open("Qiv_COLOR", rec, [&](QWidget* form) {
        if (pickInTree(form, "S1"))
            return;
        click(form, "Btn_Copy");
    });
    EXPECT_EQ(stored("FORMCOLOR"), 65280);
    // FORMCOLOR and TITLECOLOR are still there. Source and target are the same scheme here, so
    // clearing the target before reading the source would have left neither.
    EXPECT_EQ(count("select count(*) from dbo.VarIvl where MasterID = $1::uuid", {Variant(scheme)}), 2);
}

} // namespace
