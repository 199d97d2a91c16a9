// Orbisk loaded as AskDate and the user card load it: a date picked with the keyboard, passwords typed.
#include "outside/common/TypeText.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

using DlgDateTextFn = std::int32_t(db::Dataset*, std::int32_t, Variant);
using PswChgFn = void(TextBuffer*, TextBuffer*);

// Each test loads the module anew and calls its two exports the way a caller would. The dialogs
// run inside those calls, so a test hands over a callback that acts on the form while the call is
// still waiting for its answer.
class OrbiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The assertions are fatal, and gtest skips the test body after a fatal failure in SetUp,
        // so no test calls through a null function pointer.
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        dlgDateText = module.function<DlgDateTextFn>("DlgDateText");
        pswChg = module.function<PswChgFn>("Psw_Chg");
        ASSERT_TRUE(dlgDateText && pswChg);
    }
    std::int32_t askDate(std::int32_t proposed, const QString& prompt,
                         const std::function<void(QWidget*)>& act) {
        // The hook has to be in place before the export is called, because the dialog opens and
        // ends within that call.
        ScopedModalHook hook([&](QWidget* form) {
            act(form);
            // A form that the steps left open is closed here, so a step that did not work shows up
            // as a wrong answer rather than as a test that waits forever.
            if (form->isVisible())
                form->close();
        });
        return dlgDateText(&ds, proposed, Variant(prompt));
    }
    QString changePassword(const std::function<void(QWidget*)>& act) {
        ScopedModalHook hook([&](QWidget* form) {
            act(form);
            if (form->isVisible())
                form->close();
        });
        // The two arguments get separate buffers, and only the first is read back as the answer.
        TextBuffer result, text;
        writeText(&text, QStringLiteral("~"));
        pswChg(&result, &text);
        return readText(&result);
    }
    // QCalendarWidget shows its days in an inner table view, and that view handles the arrow keys
    // and Return, so keys are sent to it and not to the calendar.
    static QTableView* days(QWidget* form) {
        return form->findChild<QCalendarWidget*>("C_Date")->findChild<QTableView*>();
    }
    // Return is pressed in the second editor, so both entries are filled when the dialog checks
    // them.
    static void enterTwice(QWidget* form, const QString& first, const QString& second) {
        test::typeText(form->findChild<QLineEdit*>("C_Psw"), first);
        test::typeText(form->findChild<QLineEdit*>("C_Psw2"), second);
        QTest::keyClick(form->findChild<QLineEdit*>("C_Psw2"), Qt::Key_Return);
    }

    // Members are destroyed in reverse order, so the module, declared first, outlives the function
    // pointers and the objects its functions worked with.
    Module module{QStringLiteral("Orbisk.dll")};
    DlgDateTextFn* dlgDateText = nullptr;
    PswChgFn* pswChg = nullptr;
    db::Dataset ds;
    test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(OrbiskTest, DateDialogAnswersTheDatePicked) {
    QString prompt;
    QDate shown;
    const std::int32_t picked = askDate(20240228, "Дата ňžşýäöüç", [&](QWidget* form) {
        prompt = form->findChild<QLabel*>("L_Prompt")->text();
        shown = form->findChild<QCalendarWidget*>("C_Date")->selectedDate();
        // Dates travel as year, month and day digits: 20240228 is 28 February 2024. The first step
        // right gives the 29th, the second 1 March, and Return takes it as 20240301.
        QTest::keyClick(days(form), Qt::Key_Right);
        QTest::keyClick(days(form), Qt::Key_Right);
        QTest::keyClick(days(form), Qt::Key_Return);
    });
    EXPECT_EQ(prompt, "Дата ňžşýäöüç");
    EXPECT_EQ(shown, QDate(2024, 2, 28));
    EXPECT_EQ(picked, 20240301); // across the leap day into March
}

TEST_F(OrbiskTest, NoOrAnInvalidProposalShowsTodayAndCancellingAnswersZero) {
    // 0 stands for no proposal, 20240231 names a day February lacks, -5 is negative, and 123 split
    // the same way has year 0, which QDate does not accept.
    for (const std::int32_t proposed : {0, 20240231, -5, 123}) {
        QDate shown;
        const std::int32_t picked = askDate(proposed, QString(), [&](QWidget* form) {
            shown = form->findChild<QCalendarWidget*>("C_Date")->selectedDate();
            QTest::keyClick(form, Qt::Key_Escape);
        });
        EXPECT_EQ(shown, QDate::currentDate()) << proposed;
        EXPECT_EQ(picked, 0) << proposed;
    }
    const std::int32_t chosen = askDate(20231231, QString(), [](QWidget* form) {
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_Ok"), Qt::LeftButton);
    });
    EXPECT_EQ(chosen, 20231231);
}

TEST_F(OrbiskTest, PasswordMustBeTypedTwiceAlikeAndFitTheAnswer) {
    const QString wanted = QStringLiteral("Gizlin ş-123 'x\"");
    const QString tooLong(128, QChar(u'ş')); // 256 bytes: one more than the answer holds
    bool clearedAfterMismatch = false;
    // All five attempts go to one open dialog, so each rejected pair must leave it open for the
    // next one, and only the last may close it.
    const QString answer = changePassword([&](QWidget* form) {
        enterTwice(form, "", "");
        enterTwice(form, "birinji", "ikinji");
        // The editors are read right after the mismatch, before the next attempt types into them.
        clearedAfterMismatch = form->findChild<QLineEdit*>("C_Psw")->text().isEmpty() &&
                               form->findChild<QLineEdit*>("C_Psw2")->text().isEmpty();
        enterTwice(form, "~", "~");
        enterTwice(form, tooLong, tooLong);
        enterTwice(form, wanted, wanted);
    });
    EXPECT_EQ(answer, wanted);
    EXPECT_TRUE(clearedAfterMismatch);
    QStringList texts;
    for (const MessageRequest& m : dialogs.messages)
        texts << m.text;
    // Comparing the whole list checks order and number too: one message for each of the four
    // rejected pairs and none for the accepted one.
    EXPECT_EQ(texts, QStringList({"Введите новый пароль", "Пароли не совпадают. Введите пароль ещё раз",
                                  "Такой пароль недопустим", "Пароль слишком длинный"}));
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains("birinji") || text.contains("ikinji")) << "a message shows no password";
}

TEST_F(OrbiskTest, PasswordDialogCancelledAnswersTilde) {
    // The first case leaves a half-typed entry behind, which must not reach the answer; the
    // button, Escape and closing the window must all give the same result.
    EXPECT_EQ(changePassword([](QWidget* form) {
                  test::typeText(form->findChild<QLineEdit*>("C_Psw"), "ýarym");
                  QTest::mouseClick(form->findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton);
              }),
              "~");
    EXPECT_EQ(changePassword([](QWidget* form) { QTest::keyClick(form, Qt::Key_Escape); }), "~");
    EXPECT_EQ(changePassword([](QWidget* form) { form->close(); }), "~");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
