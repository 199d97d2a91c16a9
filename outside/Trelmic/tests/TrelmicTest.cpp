// Trelmic loaded as an object opener loads it: the card edits one object and talks to its list.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

using DocPrgFn = void(db::Dataset*, WindowHandle, RecDll*, VarSrm*);

// Key by key, as typed; QTest's own helper knows only ASCII.
void type(QWidget* w, const QString& text) {
    // The character travels as the event's text under Qt::Key_unknown, so this cannot send editing
    // keys; the tests use keyClick for Escape and Delete.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Finds a control by its object name. EXPECT is used because ASSERT works only in functions
// returning void; a missing control is therefore reported by name and null is still returned.
template <class T> T* child(QWidget* form, const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Each test starts with two objects of class CHZ, codes 10 and 11, and a request that points at
// the first with every right granted. Tests change rec before calling open(), which hands it to
// Doc_Prg by address, so the card and the list handler work on the same record.
class TrelmicTest : public test::FDataSetTest {
protected:
    void SetUp() override {
        // The base goes first, because the objects and the comment below are inserted through its
        // database helpers.
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        docPrg = module.function<DocPrgFn>("Doc_Prg");
        ASSERT_NE(docPrg, nullptr);
        first = object("CHZ", "10", "Аренда");
        second = object("CHZ", "11", "Связь");
        exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'COMMENT', 'старое')",
             {Variant(first)});
        rec.RowGuid = Variant(first);
        // An arbitrary number that has to come back in each notice, which is how the tests know
        // the card answers this request.
        rec.MessageID = 903;
        rec.Code = Variant("chz");
        rec.Ins = rec.Pst = rec.Del = rec.Mov = true;
        // The list behind the card: "next" moves to the second object.
        list.onNotice = [this](int, qint64 action) {
            // The handler changes the shared request while the card is sending its notice, so the
            // card has to read RowGuid after the notice returns to show the second object.
            if (action == 5)
                rec.RowGuid = Variant(second);
        };
    }
    // Calls the export with a hook that receives the form and runs act on it. The hook lives only
    // for this call, and shown counts the forms it was given, so a test can tell one card from
    // none. The acts that expect a card end by closing it.
    void open(const std::function<void(QWidget*)>& act, WindowHandle parent) {
        ScopedModalHook hook([&](QWidget* form) {
            ++shown;
            act(form);
        });
        docPrg(&ds, parent, &rec, &srm);
    }
    QString column(const QString& sql, const QString& id) { return value(sql, {Variant(id)}).toString(); }

    // Declared first and so destroyed last: the module object outlives the dataset and records
    // that were passed to its function.
    Module module{QStringLiteral("Trelmic.dll")};
    DocPrgFn* docPrg = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    RecDll rec;
    test::NoticeRecorder list;
    QString first, second;
    int shown = 0;
};

} // namespace

TEST_F(TrelmicTest, SavesRowAndCommentAndStepsThroughTheList) {
    // Guillemets, a semicolon, an apostrophe and Turkmen letters have to survive both the typing
    // and the SQL.
    const QString title = QStringLiteral("Kärende «Merkez»; O'Brien ňžşý");
    QString caption, shownCode;
    open(
        [&](QWidget* form) {
            caption = form->windowTitle();
            EXPECT_EQ(child<QLineEdit>(form, "C_Code")->text(), "10");
            EXPECT_EQ(child<QPlainTextEdit>(form, "C_Comment")->toPlainText(), "старое");
            // Nothing has been edited yet, so there is nothing to save.
            EXPECT_FALSE(child<QPushButton>(form, "Btn_Save")->isEnabled());
            auto* titleEdit = child<QLineEdit>(form, "C_Title");
            // With the old title selected, the first typed character replaces it; otherwise the
            // new text would be added to the old.
            titleEdit->selectAll();
            type(titleEdit, title);
            type(child<QLineEdit>(form, "C_ShortTitle"), "Kär.");
            auto* comment = child<QPlainTextEdit>(form, "C_Comment");
            comment->selectAll();
            type(comment, "täze; 'bellik'");
            QTest::mouseClick(child<QPushButton>(form, "Btn_Save"), Qt::LeftButton);
            // Stepping comes after the save, so the edit is already stored and the list hears 1
            // first and 5 second.
            QTest::mouseClick(child<QPushButton>(form, "Btn_Next"), Qt::LeftButton);
            shownCode = child<QLineEdit>(form, "C_Code")->text();
            QTest::keyClick(form, Qt::Key_Escape);
        },
        list.handle());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(caption, "Статьи затрат");
    // The rows are looked up by first, not by rec.RowGuid, which holds the second object since the
    // step.
    EXPECT_EQ(column("select Title from dbo.Object where RowGuid = $1", first), title);
    EXPECT_EQ(column("select ShortTitle from dbo.Object where RowGuid = $1", first), "Kär.");
    EXPECT_EQ(column("select dbo.GetMvl($1, 'COMMENT')", first), "täze; 'bellik'");
    EXPECT_EQ(list.notices, (QList<test::NoticeRecorder::Notice>{{903, 1}, {903, 5}}));
    EXPECT_EQ(shownCode, "11");
}

// Each pass takes away one of the two conditions: first Mov is false with a list present, then Mov
// is true with no parent window. Either one alone must disable both buttons.
TEST_F(TrelmicTest, MovingNeedsMovAndAList) {
    for (const bool mov : {false, true}) {
        rec.Mov = mov;
        // Starting from true means that the false expected below can only come from the card's
        // buttons, not from an act that never ran.
        bool prev = true, next = true;
        open(
            [&](QWidget* form) {
                prev = child<QPushButton>(form, "Btn_Prev")->isEnabled();
                next = child<QPushButton>(form, "Btn_Next")->isEnabled();
                form->close();
            },
            mov ? 0 : list.handle());
        EXPECT_FALSE(prev);
        EXPECT_FALSE(next);
    }
    EXPECT_TRUE(list.notices.isEmpty());
}

// Two saves are refused, one for a duplicate code and one for an empty code, and then the form is
// closed with the edit still pending. The row must keep code 10 throughout.
TEST_F(TrelmicTest, RefusedSaveLosesNothingAndClosingAsks) {
    test::ScriptedDialogs dialogs;
    // The answers are queued in the order of the dialogs: Ok for the duplicate code, Ok for the
    // missing code, No for the question on closing.
    for (const Answer a : {Answer::Ok, Answer::Ok, Answer::No})
        dialogs.answers.enqueue(a);
    open(
        [&](QWidget* form) {
            auto* code = child<QLineEdit>(form, "C_Code");
            code->selectAll();
            type(code, "11"); // the second object's code
            QTest::mouseClick(child<QPushButton>(form, "Btn_Save"), Qt::LeftButton);
            code->selectAll();
            QTest::keyClick(code, Qt::Key_Delete);
            QTest::mouseClick(child<QPushButton>(form, "Btn_Save"), Qt::LeftButton);
            // After a refusal the edit is still unsaved, so the button stays enabled and closing
            // has something to ask about.
            EXPECT_TRUE(child<QPushButton>(form, "Btn_Save")->isEnabled());
            form->close(); // asks; No drops the edit
        },
        list.handle());
    // ASSERT, because the lines below index the messages and must not run on a shorter list.
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[0].text, "Вы пытаетесь ввести дублирующий код. Проверьте коды");
    EXPECT_EQ(dialogs.messages[1].text, "Не указан код");
    EXPECT_EQ(dialogs.messages[2].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(column("select Code from dbo.Object where RowGuid = $1", first), "10");
    // A refused save must not tell the list that the object changed.
    EXPECT_TRUE(list.notices.isEmpty());
}

// Tries a well-formed GUID that no row has, text that is not a GUID, and null. Each must end in
// one message, with no form handed to the hook.
TEST_F(TrelmicTest, AnObjectThatIsNotThereOpensNoCard) {
    test::ScriptedDialogs dialogs;
    for (const Variant& id :
         {Variant("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), Variant("junk"), Variant::null()}) {
        rec.RowGuid = id;
        open([](QWidget*) { ADD_FAILURE() << "no card expected"; }, list.handle());
    }
    EXPECT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages.value(0).text, "Объект не найден");
    // A null request must also return without a card; shown, checked after it, covers all four
    // calls.
    docPrg(&ds, list.handle(), nullptr, &srm);
    EXPECT_EQ(shown, 0);
}
