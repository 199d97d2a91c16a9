// The memo of one string attribute, called as the journal calls it.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace zelm;
using namespace zelm::test;

namespace {

// Sends each character as its own key event with its text, so Cyrillic needs no key code. The memo
// sees ordinary typing and emits textChanged, which enables the save button.
void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

using DlgTvl = void(db::Dataset*, const TextBuffer*, const TextBuffer*, const TextBuffer*, int);

class Comment : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        dlg = module.function<exports::Dlg_Comment>("Dlg_Comment");
        tvl = module.function<DlgTvl>("Dlg_Tvl");
        ASSERT_TRUE(dlg && tvl);
        owner = object("CONTRAGENT", "CM1", "Покупатель");
    }
    // The dialog is modal and dlg returns only after it closes, so the hook must be in place
    // before the call and plays the user's part. A test may already have closed the form through
    // its exit button; otherwise it is closed here, which also saves pending text.
    void edit(const QString& id, const std::function<void(QWidget*)>& act) {
        ScopedModalHook hook([&](QWidget* form) {
            act(form);
            if (form->isVisible())
                form->close(); // the window's close box
        });
        dlg(&ds, Variant(id), Variant(), Variant("NOTE"), Variant("Комментарий к документу"));
    }
    // The marker text keeps a missing attribute apart from one stored as an empty string.
    QString stored() {
        const Variant v = value("select MVL from dbo.VarMvl where MasterID = $1::uuid and FieldName = 'NOTE'",
                                {Variant(owner)});
        return v.isNull() ? QStringLiteral("<нет>") : v.toString();
    }

    Module module{QStringLiteral("Comment.dll")};
    exports::Dlg_Comment* dlg = nullptr;
    DlgTvl* tvl = nullptr;
    db::Dataset ds{&conn};
    ScriptedDialogs dialogs;
    QString owner;
};

TEST_F(Comment, TypedTextIsStoredOnCloseAndClearedTextRemovesTheRow) {
    QString caption;
    bool saveAtFirst = true;
    edit(owner, [&](QWidget* form) {
        caption = form->windowTitle();
        saveAtFirst = form->findChild<QPushButton*>("Btn_Save")->isEnabled();
        // Save is never clicked here: the text reaches the table only through the close in edit.
        typeText(form->findChild<QPlainTextEdit*>("C_Memo"), "Оплата в среду");
    });
    EXPECT_EQ(caption, "Комментарий к документу");
    EXPECT_FALSE(saveAtFirst);
    EXPECT_EQ(stored(), "Оплата в среду");

    QString shown;
    edit(owner, [&](QWidget* form) {
        auto* memo = form->findChild<QPlainTextEdit*>("C_Memo");
        shown = memo->toPlainText();
        // Select all and Delete empty the memo as a user would, leaving the save button enabled,
        // so an empty text is what gets saved.
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_Save"), Qt::LeftButton);
        // Saving switches the button off, so the exit below closes without writing a second time.
        EXPECT_FALSE(form->findChild<QPushButton*>("Btn_Save")->isEnabled());
        QTest::mouseClick(form->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    });
    EXPECT_EQ(shown, "Оплата в среду");
    EXPECT_EQ(stored(), "<нет>");
}

TEST_F(Comment, AnEmptyOwnerShowsNothingAndStoresNothing) {
    // The whole table is counted, because a row stored under an empty owner could not be looked up
    // by id.
    const long before = count("select count(*) from dbo.VarMvl");
    QString shown = "x";
    edit(QString(), [&](QWidget* form) {
        auto* memo = form->findChild<QPlainTextEdit*>("C_Memo");
        shown = memo->toPlainText();
        // Typing enables the save button, so closing does try to save; the empty MasterId is what
        // stops the write.
        typeText(memo, "текст");
    });
    EXPECT_EQ(shown, "");
    EXPECT_EQ(count("select count(*) from dbo.VarMvl"), before);

    // Dlg_Tvl takes its texts as length-prefixed buffers.
    TextBuffer id, type, field;
    writeText(&id, owner);
    writeText(&field, QStringLiteral("NOTE"));
    // The other export is called directly and not through edit, so it needs a hook of its own that
    // closes the form.
    ScopedModalHook hook([&](QWidget* form) {
        typeText(form->findChild<QPlainTextEdit*>("C_Memo"), "из Tvl");
        form->close();
    });
    tvl(&ds, &id, &type, &field, 0);
    EXPECT_EQ(stored(), "из Tvl");
}

} // namespace
