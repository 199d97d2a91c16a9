// Rtf loaded as the appendix card and the report designer load it: texts typed into the dialog and
// into embedded editors, the VarTvl rows read back.
#include "outside/common/TypeText.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

using DlgRtfFn = void(WindowHandle, Variant, Variant, db::Dataset*, VarSrm*);
using RtfFormFn = QWidget*(QWidget*, WindowHandle, int, int, int, int, Variant, Variant, db::Dataset*,
                           VarSrm*);
using SetPosFn = int(WindowHandle, int, int, int, int);
using DelWFn = void(QObject*);

// Loads the module and calls its exports through function pointers, as another module would. The
// pointer types above must match the exported signatures by hand, since the compiler cannot
// compare them across a lookup by name.
class RtfTest : public test::FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        dlgRtf = module.function<DlgRtfFn>("Dlg_RTF");
        rtfForm = module.function<RtfFormFn>("RTFForm");
        setPos = module.function<SetPosFn>("SetPos");
        delW = module.function<DelWFn>("DelW");
        // A fatal failure in SetUp keeps the test body from running, so no test calls a null
        // pointer.
        ASSERT_TRUE(dlgRtf && rtfForm && setPos && delW);
    }
    // The stored text as a reader of the rich text sees it; Null when there is no row.
    Variant storedPlain(const QString& owner, const QString& field) {
        // The result is passed through a QTextDocument because the row holds HTML, whose markup
        // the tests do not want to compare. Null is kept apart from an empty text to show that the
        // row is gone.
        const Variant html = value("select dbo.GetTvl($1, $2)", {Variant(owner), Variant(field)});
        if (html.isNull())
            return html;
        QTextDocument document;
        document.setHtml(html.toString());
        return Variant(document.toPlainText());
    }
    // Key events change the text as a user would and so set the document's modified flag, on which
    // store() depends.
    static void replaceText(QWidget* form, const QString& text) {
        auto* edit = form->findChild<QTextEdit*>("C_Text");
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        test::typeText(edit, text);
    }

    Module module{QStringLiteral("Rtf.dll")};
    DlgRtfFn* dlgRtf = nullptr;
    RtfFormFn* rtfForm = nullptr;
    SetPosFn* setPos = nullptr;
    DelWFn* delW = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    // Answers are queued here before a question comes up, and the texts shown are collected in
    // messages.
    test::ScriptedDialogs dialogs;
};

} // namespace

// Covers the whole way of a dialog text: load, mixed formatting, save by the button and a close
// without a question.
TEST_F(RtfTest, DialogShowsTheStoredTextAndStoresWhatIsTyped) {
    const QString element = object("BARCODETEMPLATE", "1");
    // The row is plain text without markup, so it also exercises the plain branch of load().
    exec("insert into dbo.VarTvl (MasterID, FieldName, TVL) values ($1, 'B_TEXT_1', 'Старый текст')",
         {Variant(element)});

    // Results are copied into locals because the form no longer exists once dlgRtf returns.
    QString shown, caption;
    bool boldStored = false;
    ScopedModalHook hook([&](QWidget* form) {
        caption = form->windowTitle();
        auto* edit = form->findChild<QTextEdit*>("C_Text");
        shown = edit->toPlainText();
        replaceText(form, "Aşgabat ");
        // Nothing is selected, so the click sets the format of what is typed next: the first word
        // stays normal and the second becomes bold.
        QTest::mouseClick(form->findChild<QToolButton*>("Btn_Bold"), Qt::LeftButton);
        test::typeText(edit, "ňžşýäöüç");
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_Save"), Qt::LeftButton);
        // Read while the dialog is still open, so it is the button that stored the text and not
        // the closing.
        boldStored =
            value("select dbo.GetTvl($1, 'B_TEXT_1') like '%font-weight:%700%'", {Variant(element)}).toBool();
        form->close(); // nothing changed since the save: no question
    });
    dlgRtf(0, Variant(element), Variant("B_TEXT_1"), &ds, &srm);

    EXPECT_EQ(caption, "Текст: B_TEXT_1");
    EXPECT_EQ(shown, "Старый текст");
    // The lower-case name finds the row stored as B_TEXT_1: field names are looked up without
    // regard to case.
    EXPECT_EQ(storedPlain(element, "b_text_1").toString(), "Aşgabat ňžşýäöüç");
    EXPECT_TRUE(boldStored);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Runs the dialog three times on one key: changes refused, changes accepted, and a text reduced to
// blanks.
TEST_F(RtfTest, ClosingWithChangesAsksWhetherToStoreThem) {
    const QString element = object("BARCODETEMPLATE", "2");
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        dialogs.answers << answer;
        ScopedModalHook hook([&](QWidget* form) {
            replaceText(form, answer == Answer::Yes ? "сохранить" : "забыть");
            form->close();
        });
        dlgRtf(0, Variant(element), Variant("HEADER"), &ds, &srm);
    }
    // The size is asserted first, since the next line indexes the list.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "Сохранить изменения текста?");
    EXPECT_EQ(storedPlain(element, "HEADER").toString(), "сохранить");

    // Emptying the text removes its row.
    dialogs.answers << Answer::Yes;
    // Three blanks trim to nothing, so store() takes the delete branch and the row is expected to
    // be gone, not empty.
    ScopedModalHook hook([&](QWidget* form) {
        replaceText(form, "   ");
        form->close();
    });
    dlgRtf(0, Variant(element), Variant("HEADER"), &ds, &srm);
    EXPECT_TRUE(storedPlain(element, "HEADER").isNull());
}

// Two editors share an owner and differ only in the field name, so each must load and store its
// own row.
TEST_F(RtfTest, EmbeddedEditorsStoreTheirOwnTexts) {
    const QString appendix = object("APPENDIX", "1");
    exec("insert into dbo.VarTvl (MasterID, FieldName, TVL) values ($1, 'COL_1', 'левая')",
         {Variant(appendix)});
    QWidget card;
    card.resize(600, 400);
    auto* header = new QWidget(&card);
    auto* column = new QWidget(&card);
    auto* code = new QLineEdit(&card);
    test::NoticeRecorder owner;

    // QPointer turns null when its widget is destroyed, which lets the test see the deletion
    // later.
    QPointer<QWidget> headerEditor =
        rtfForm(header, owner.handle(), 0, 0, 300, 100, Variant(appendix), Variant("HEADER"), &ds, &srm);
    QPointer<QWidget> columnEditor =
        rtfForm(column, owner.handle(), 0, 0, 200, 150, Variant(appendix), Variant("COL_1"), &ds, &srm);
    ASSERT_TRUE(headerEditor && columnEditor);
    EXPECT_EQ(headerEditor->parentWidget(), header);
    EXPECT_EQ(columnEditor->findChild<QTextEdit*>("C_Text")->toPlainText(), "левая");
    card.show();
    headerEditor->show();
    columnEditor->show();
    // Focus moves between widgets only in an active window; without this wait the FocusOut that
    // triggers the store might not come.
    QApplication::setActiveWindow(&card);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card));

    // Placing and the width notice.
    EXPECT_EQ(setPos(handleOf(headerEditor), 5, 5, 405, 125), 1);
    // The arguments are two corners, not a size: 405 - 5 gives the width 400 and 125 - 5 the
    // height 120.
    EXPECT_EQ(headerEditor->geometry(), QRect(5, 5, 400, 120));
    sendNotice(handleOf(headerEditor), 0, 450);
    EXPECT_EQ(headerEditor->width(), 450);

    // Leaving the text stores it.
    headerEditor->findChild<QTextEdit*>("C_Text")->setFocus();
    replaceText(headerEditor, "Başlyk");
    // The focus change reaches the event filter within this call, so the row can be read right
    // after it.
    code->setFocus();
    EXPECT_EQ(storedPlain(appendix, "HEADER").toString(), "Başlyk");

    // Freeing an editor stores what it still holds.
    replaceText(columnEditor, "sag tarap");
    // The line edit holds the focus, so typing into the column editor is followed by no FocusOut,
    // and its text is still unsaved when delW is called.
    delW(columnEditor);
    delW(headerEditor);
    // The editors are deleted by a deferred event; no event loop runs here, so it has to be
    // delivered by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(columnEditor);
    EXPECT_EQ(storedPlain(appendix, "COL_1").toString(), "sag tarap");
    EXPECT_TRUE(owner.notices.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Both exports refuse a bad key in prepare(), so the modal hook is never reached and each call
// leaves one message.
TEST_F(RtfTest, MissingOwnerOrFieldGivesAMessageAndNoEditor) {
    bool shown = false;
    ScopedModalHook hook([&](QWidget* form) {
        shown = true;
        form->close();
    });
    QWidget panel;
    dlgRtf(0, Variant(), Variant("HEADER"), &ds, &srm);
    // The owner is a well-formed GUID, which is all keyProblem asks of it, so the blank field name
    // is what gets reported.
    EXPECT_EQ(rtfForm(&panel, 0, 0, 0, 10, 10, Variant("{00000000-0000-0000-0000-000000000001}"),
                      Variant(" "), &ds, &srm),
              nullptr);
    EXPECT_FALSE(shown);
    // The refused form must not stay behind as a child of the caller's panel.
    EXPECT_TRUE(panel.children().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "Не указан объект, которому принадлежит текст");
    EXPECT_EQ(dialogs.messages[1].text, "Не указано имя текста");
}
