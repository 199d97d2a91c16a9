// The card frame and the generic card: the row of the record, saving, stepping through the list that
// opened the card, the questions and refusals, and the card opened from the tree picker.
#include "QivFixture.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>

using namespace zelm;
using namespace zelm::test;

namespace {

// Drives the generic card as a user would. A typical test fills a RecDll for a stored object and
// calls open, whose callback runs while the card is up and types, clicks or closes. What is read
// on the form goes into locals, and after open returns the checks turn to the database, to the
// messages in dialogs and to the notices a NoticeRecorder took in the place of the list. The codes
// 1 and 2 of class TESTQ are set up for each GenericCard test. The test at the end walks the cards
// of other classes through the tree picker instead.
class GenericCard : public QivTest {
protected:
    // The class is itself an object, of class CLASS, and is stored before its two rows. Its title
    // is what the card later shows as its caption and quotes when a code is taken.
    void SetUp() override {
        QivTest::SetUp();
        object("CLASS", "TESTQ", "Проверочные объекты");
        first = object("TESTQ", "1", "Первый");
        second = object("TESTQ", "2", "Второй");
    }
    QString first, second;
};

// The class reaches the card only through the code argument, and in lower case; the caption shows
// that it is still found as TESTQ.
TEST_F(GenericCard, ShowsTheRowAndSavesAnEditWithTheNoticeToTheList) {
    NoticeRecorder list;
    RecDll rec = record(first, {}, "testq"); // the card opener puts the class into Code
    // saveBefore and saveAfterTyping start at the opposite of what is expected, so a callback that
    // never ran fails the checks below.
    bool prevEnabled = true, saveBefore = true, saveAfterTyping = false;
    const QString caption = open(
        "Doc_Prg", rec,
        [&](QWidget* form) {
            EXPECT_EQ(text(form, "C_Code"), "1");
            EXPECT_EQ(text(form, "C_Title"), "Первый");
            prevEnabled = child<QToolButton>(form, "Btn_Prev")->isEnabled();
            saveBefore = child<QToolButton>(form, "Btn_Save")->isEnabled();
            // The quotes and the letter outside the Russian alphabet have to come back from the
            // database unchanged.
            retype(form, "C_Title", "Первый «Ýyldyz»");
            saveAfterTyping = child<QToolButton>(form, "Btn_Save")->isEnabled();
            click(form, "Btn_Save");
            // A save that went through leaves nothing to store, so the button goes off again while
            // the card stays open.
            EXPECT_FALSE(child<QToolButton>(form, "Btn_Save")->isEnabled());
        },
        list.handle());
    EXPECT_EQ(caption, "Проверочные объекты");
    EXPECT_TRUE(prevEnabled);
    EXPECT_FALSE(saveBefore);
    EXPECT_TRUE(saveAfterTyping);
    EXPECT_EQ(titleOf(first), "Первый «Ýyldyz»");
    // One save sends one notice, 903 with action 1; stepping sends 903 with 4 or 5.
    EXPECT_EQ(list.notices, (QList<NoticeRecorder::Notice>{{903, 1}}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(GenericCard, WithoutAListPreviousAndNextAreOffAndMovFalseTurnsThemOff) {
    for (bool withList : {false, true}) {
        NoticeRecorder list;
        RecDll rec = record(first, "TESTQ");
        // Each pass takes away just one condition: without a list Mov is true, with a list Mov is
        // false. Either lack alone has to turn both buttons off.
        rec.Mov = withList ? false : true;
        // Both start true, so a card that never showed cannot pass for one with its buttons off.
        bool prev = true, next = true;
        open(
            "Doc_Prg", rec,
            [&](QWidget* form) {
                prev = child<QToolButton>(form, "Btn_Prev")->isEnabled();
                next = child<QToolButton>(form, "Btn_Next")->isEnabled();
            },
            withList ? list.handle() : 0);
        EXPECT_FALSE(prev);
        EXPECT_FALSE(next);
    }
}

TEST_F(GenericCard, ClosingWithAnUnsavedEditAsksAndNoKeepsTheObject) {
    // No comes first because both passes use the same object: after Yes its title is no longer
    // "Первый", which the No branch checks.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        // Each pass counts its own messages and expects exactly one, so those of the pass before
        // must go.
        dialogs.messages.clear();
        answers({answer});
        NoticeRecorder list;
        RecDll rec = record(first, "TESTQ");
        open(
            "Doc_Prg", rec,
            [&](QWidget* form) {
                retype(form, "C_Title", "Изменённый");
                // Ctrl+Q closes the card. The question is answered from the queue before keyClick
                // returns, so the form is already hidden on the next line whichever answer was
                // given.
                QTest::keyClick(child(form, "C_Title"), Qt::Key_Q, Qt::ControlModifier);
                EXPECT_FALSE(form->isVisible());
            },
            list.handle());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].title, "Окно подтверждения ");
        EXPECT_TRUE(dialogs.messages[0].text.contains("Хотите сохранить изменения?"));
        if (answer == Answer::No) {
            EXPECT_EQ(titleOf(first), "Первый");
            EXPECT_TRUE(list.notices.isEmpty());
        } else {
            EXPECT_EQ(titleOf(first), "Изменённый");
            EXPECT_EQ(list.notices, (QList<NoticeRecorder::Notice>{{903, 1}}));
        }
    }
}

TEST_F(GenericCard, ACodeTakenInTheClassIsRefusedAndTheCardStaysOpen) {
    // The answers are used in order: Yes to the first question, Ok to the refusal, No to the
    // second question.
    answers({Answer::Yes, Answer::Ok, Answer::No});
    RecDll rec = record(first, "TESTQ");
    bool openAfterRefusal = false;
    open("Doc_Prg", rec, [&](QWidget* form) {
        retype(form, "C_Code", "2");
        form->close(); // asks: Yes; the save is refused
        // Yes did not close the card, since the save it asked for failed; the typed code is still
        // there to be corrected.
        openAfterRefusal = form->isVisible();
        form->close(); // asks again: No
    });
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(codeOf(first), "1");
    // The refusal is the second message, after the question, so at least two must exist before
    // messages[1] is read.
    ASSERT_GE(dialogs.messages.size(), 2);
    EXPECT_EQ(
        dialogs.messages[1].text,
        "Код «2» уже есть в справочнике «Проверочные объекты»: запись не сохранена. Укажите другой код.");
}

TEST_F(GenericCard, AMissingObjectIsToldAndNoCardShows) {
    // No stored object has this id, while the class is a known one, so the refusal concerns the
    // object alone.
    RecDll rec = record("{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "TESTQ");
    // With no card shown there is no caption to return, and the empty string is what tells this.
    const QString caption = open("Doc_Prg", rec, [](QWidget*) {});
    EXPECT_TRUE(caption.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Объект не найден: он удалён или ещё не сохранён.");
}

TEST_F(GenericCard, ANewRecordAppendsItsCodeAndIsInsertedWithTheRecordsIdAndClass) {
    // The caller picks the id of a new record beforehand. The card must insert the row under it,
    // or the query below finds nothing.
    const QString id = "{0A1B2C3D-0000-4000-8000-000000000017}";
    RecDll rec = record(id, "TESTQ", "17");
    rec.New = true;
    NoticeRecorder list;
    answers({Answer::Yes});
    open(
        "Doc_Prg", rec,
        [&](QWidget* form) {
            // The code given in the record is already in the field, so only the title is left to
            // type.
            EXPECT_EQ(text(form, "C_Code"), "17");
            // A comment cannot be written for a row that is not stored yet.
            EXPECT_TRUE(child<QPlainTextEdit>(form, "C_Comment")->isReadOnly());
            retype(form, "C_Title", "Новый");
            QTest::keyClick(child(form, "C_Title"), Qt::Key_Q, Qt::ControlModifier);
        },
        list.handle());
    // Class, code and title are joined into one string, so one comparison covers all three
    // columns.
    EXPECT_EQ(
        value("select ClassID::text || '/' || Code || '/' || Title from dbo.Object where RowGuid = $1::uuid",
              {Variant(id)})
            .toString(),
        "TESTQ/17/Новый");
    // The card clears New in the caller's record once the row is stored, so the caller can tell
    // that it now exists.
    EXPECT_FALSE(rec.New);
    EXPECT_EQ(list.notices, (QList<NoticeRecorder::Notice>{{903, 1}}));
}

TEST_F(GenericCard, StepsThroughTheListThatOpenedIt) {
    NoticeRecorder list;
    RecDll rec = record(first, "TESTQ");
    const QStringList ids = {first, second};
    // The list does the stepping: the card sends 5 for next or 4 for previous, this handler
    // changes RowGuid in the shared record, and the card then shows that row. From first, at is 0
    // and 5 gives ids[1]; from there 4 gives ids[0]. At either end the id stays as it is.
    list.onNotice = [&](int, qint64 action) {
        const int at = ids.indexOf(rec.RowGuid.toString());
        if (action == 5 && at + 1 < ids.size())
            rec.RowGuid = Variant(ids[at + 1]);
        if (action == 4 && at > 0)
            rec.RowGuid = Variant(ids[at - 1]);
    };
    QStringList seen;
    open(
        "Doc_Prg", rec,
        [&](QWidget* form) {
            seen << text(form, "C_Title");
            click(form, "Btn_Next");
            seen << text(form, "C_Title");
            click(form, "Btn_Prev");
            seen << text(form, "C_Title");
        },
        list.handle());
    EXPECT_EQ(seen, QStringList({"Первый", "Второй", "Первый"}));
    // Nothing was edited, so the steps send no save notice between them.
    EXPECT_EQ(list.notices, (QList<NoticeRecorder::Notice>{{903, 5}, {903, 4}}));
}

TEST_F(GenericCard, TheCommentIsWrittenWithLineBreaksWhenLeft) {
    RecDll rec = record(second, "TESTQ");
    open("Doc_Prg", rec, [&](QWidget* form) {
        auto* memo = child<QPlainTextEdit>(form, "C_Comment");
        memo->setFocus();
        typeText(memo, "строка");
        QTest::keyClick(memo, Qt::Key_Return);
        // The quote and the dashes mean something in SQL, so they show that the text is passed on
        // as a plain value.
        typeText(memo, "x'; --");
        // Moving the focus away is the step that writes the comment; no save button is clicked
        // here.
        child(form, "C_Code")->setFocus();
    });
    EXPECT_EQ(value("select dbo.GetTvl($1::uuid, 'COMMENT')", {Variant(second)}).toString(),
              "строка\nx'; --");
}

// The icon export keeps no list window: its card never tells one, even after a save.
TEST_F(GenericCard, ACardOpenedThroughTheIconExportNeverNotifiesAList) {
    const QString icon = object("ICON", "TESTICON", "Значок");
    NoticeRecorder list;
    RecDll rec = record(icon, "ICON");
    answers({Answer::Yes});
    open(
        "Qiv_ICON", rec,
        [&](QWidget* form) {
            retype(form, "C_Title", "Другой значок");
            click(form, "Btn_Save");
            // Saving and stepping both send a notice when the card is opened through Doc_Prg with
            // a list. Here the handle is passed too, yet the recorder must stay empty.
            click(form, "Btn_Next");
        },
        list.handle());
    EXPECT_EQ(titleOf(icon), "Другой значок");
    EXPECT_TRUE(list.notices.isEmpty());
}

TEST_F(GenericCard, EnterMovesFromCodeToTitleToComment) {
    RecDll rec = record(first, "TESTQ");
    QStringList focus;
    open("Doc_Prg", rec, [&](QWidget* form) {
        child(form, "C_Code")->setFocus();
        QTest::keyClick(child(form, "C_Code"), Qt::Key_Return);
        // The form's own focusWidget is read, which does not depend on the window being the active
        // one.
        focus << form->focusWidget()->objectName();
        QTest::keyClick(child(form, "C_Title"), Qt::Key_Return);
        focus << form->focusWidget()->objectName();
    });
    EXPECT_EQ(focus, QStringList({"C_Title", "C_Comment"}));
}

// The user's road: the tree picker of the class, "Редактировать" on the focused object, the card.
TEST_F(GenericCard, OpensFromTheTreePickerAndThePickerShowsTheSavedTitle) {
    Module domain(QStringLiteral("Domain.dll"));
    auto* domainCode = domain.function<exports::DomainCode>("DomainCode");
    ASSERT_TRUE(domainCode);
    answers({Answer::Yes});
    QStringList forms;
    // The hook runs once for each modal form. Clicking Btn_Object opens the card while the
    // picker's call is still under way, so the second call is nested in the first.
    ScopedModalHook hook([&](QWidget* form) {
        forms << form->objectName();
        if (forms.size() == 1) { // the picker
            auto* tree = form->findChild<QAbstractItemView*>("TreeDomain");
            tree->setFocus();
            tree->setCurrentIndex(tree->model()->index(0, 0));
            click(form, "Btn_Object");
        } else { // the card
            EXPECT_EQ(text(form, "C_Code"), "1");
            retype(form, "C_Title", "Из справочника");
            QTest::keyClick(child(form, "C_Title"), Qt::Key_Q, Qt::ControlModifier);
        }
        // The card goes away on Ctrl+Q, but the picker is still up after its click and has to be
        // closed for domainCode to return.
        if (form->isVisible())
            form->close();
    });
    TextBuffer result;
    domainCode(&result, &ds, Variant("TESTQ"), Variant(), Variant(), Variant(), Variant(2), &srm);
    // value(1) gives an empty string when no second form came, so a missing card fails the check
    // without an index out of range.
    EXPECT_EQ(forms.value(1), "TForm_Qiv");
    EXPECT_EQ(titleOf(first), "Из справочника");
}

} // namespace

namespace {

// Each class's card from the tree picker's "Редактировать" (the classes the shipped database lets the
// pickers edit), and the object stepped to by the card's own save.
TEST_F(QivTest, EveryCardOpensFromTheTreePicker) {
    // The last column is the object name of the card's form. Classes may share one: MEASURE and
    // PRICETYPE both open TForm_Measure, and GROUPREASON falls to the generic TForm_Qiv.
    const struct {
        const char* cls;
        const char* code;
        const char* form;
    } cases[] = {
        {"ACCOUNT", "51", "TForm_Account"},
        {"ACCOUNTTEMA", "A_51", "TForm_aTema"},
        {"MEASURE", "M1", "TForm_Measure"},
        {"PRICETYPE", "P1", "TForm_Measure"},
        {"MONTH", "M1", "TForm_MONTH"},
        {"CHZ", "C1", "TForm_CHZ"},
        {"BANK", "B1", "TForm_BANK"},
        {"GROUPGOODS", "G1", "TForm_GROUP"},
        {"CONTRAGENTGROUP", "K1", "TForm_GROUP"},
        {"PAYREASON", "R1", "TForm_REASON"},
        {"GROUPREASON", "GR1", "TForm_Qiv"},
    };
    Module domain(QStringLiteral("Domain.dll"));
    auto* domainCode = domain.function<exports::DomainCode>("DomainCode");
    ASSERT_TRUE(domainCode);
    // With these classes emptied, the row stored in the loop is the only one their pickers can
    // list.
    exec("delete from dbo.Object where ClassID in ('MEASURE', 'PRICETYPE', 'MONTH', 'GROUPGOODS')");
    for (const auto& c : cases) {
        // Stores the object only when the class has no such code yet, so the picker does not find
        // it twice.
        if (count("select count(*) from dbo.Object where ClassID = $1 and Code = $2",
                  {Variant(c.cls), Variant(c.code)}) == 0)
            object(c.cls, c.code, "Объект");
        QStringList forms;
        // Holds what the card shows in C_Code, despite its name, and stays empty when no card
        // opened.
        QString title;
        ScopedModalHook hook([&](QWidget* form) {
            forms << form->objectName();
            if (forms.size() == 1) {
                auto* tree = form->findChild<QAbstractItemView*>("TreeDomain");
                QAbstractItemModel* m = tree->model();
                // Searches every column, so the test need not know which one shows the code. The
                // match is exact and covers top-level rows only; if two columns match, the later
                // one sets the current row.
                for (int column = 0; column < m->columnCount(); ++column) {
                    const QModelIndexList found = m->match(m->index(0, column), Qt::DisplayRole,
                                                           QString::fromLatin1(c.code), 1, Qt::MatchExactly);
                    if (!found.isEmpty())
                        tree->setCurrentIndex(found.first());
                }
                click(form, "Btn_Object");
            } else {
                title = text(form, "C_Code");
            }
            if (form->isVisible())
                form->close();
        });
        TextBuffer result;
        domainCode(&result, &ds, Variant(c.cls), Variant(), Variant(), Variant(), Variant(1), &srm);
        // The class is added to the message because one test body runs all the cases.
        EXPECT_EQ(forms.value(1), c.form) << c.cls;
        EXPECT_EQ(title, c.code) << c.cls;
    }
}

} // namespace
