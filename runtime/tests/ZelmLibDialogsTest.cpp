/*
 * Checks message boxes, input forms, the folder dialog and the wording of database errors. Message
 * boxes are answered from a queue and recorded by ScriptedDialogs. Real forms block their caller,
 * so a ScopedModalHook is set up first; it receives the open form, checks and operates it and then
 * closes it, after which the call returns and its results are compared. Error texts are tried
 * first on errors built by hand and then on errors raised by the test database.
 */
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibCanvas.h"
#include "tests/support/LocaleGuard.h"

#include "platform/Modal.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// Texts are compared exactly, shortcut marks included. A missing button is reported here by its
// text, which says more than the failure that would follow.
QPushButton* button(QWidget* form, const QString& text) {
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// The texts come in the order of the form's children, so comparing the list checks the order of
// the prompts as well as their wording.
QStringList labelTexts(QWidget* form) {
    QStringList texts;
    for (const QLabel* l : form->findChildren<QLabel*>())
        texts << l->text();
    return texts;
}

// Types like a keyboard does, letters beyond ASCII included.
void typeText(QWidget* widget, const QString& text) {
    // A line edit inserts the text carried by a key event, so the key code may stay unknown. That
    // lets in letters that have no key code in Qt.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

using test::LocaleGuard;

} // namespace

TEST(ZelmLibDialogs, BoxesAnswerWithTheirButtons) {
    test::ScriptedDialogs dialogs;
    ShowInfo(QStringLiteral("Документ сохранён"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Окно информации"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);

    struct Case {
        int mode; // 99: QuestionBox
        Answer pressed;
        int result;
        MessageButtons buttons;
    };
    // Closing a Yes/No box counts as No, so a question is never confirmed by accident. Only mode 1
    // has a cancel result of its own, 2. A box with nothing but OK answers 1 however it was
    // closed.
    const Case cases[] = {
        {99, Answer::Yes, idYes, MessageButtons::YesNo},     {99, Answer::No, idNo, MessageButtons::YesNo},
        {99, Answer::Cancel, idNo, MessageButtons::YesNo},   {0, Answer::Yes, idYes, MessageButtons::YesNo},
        {0, Answer::No, idNo, MessageButtons::YesNo},        {0, Answer::Cancel, idNo, MessageButtons::YesNo},
        {1, Answer::Yes, 6, MessageButtons::YesNoCancel},    {1, Answer::No, 7, MessageButtons::YesNoCancel},
        {1, Answer::Cancel, 2, MessageButtons::YesNoCancel}, {-1, Answer::Ok, 1, MessageButtons::Ok},
        {-1, Answer::Cancel, 1, MessageButtons::Ok},
    };
    const QString caption = QStringLiteral("Окно потверждение");
    for (const Case& c : cases) {
        // Emptied for each case, so that the size check below counts only this case's box.
        dialogs.messages.clear();
        dialogs.answers.enqueue(c.pressed);
        const int result = c.mode == 99 ? QuestionBox(caption, QStringLiteral("Удалить?"))
                                        : ShowMsgBox(caption, QStringLiteral("Удалить?"), c.mode);
        EXPECT_EQ(result, c.result) << "mode " << c.mode;
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].title, caption);
        EXPECT_EQ(dialogs.messages[0].buttons, c.buttons) << "mode " << c.mode;
        EXPECT_EQ(dialogs.messages[0].icon, c.mode == -1 ? MessageIcon::Information : MessageIcon::Question);
    }
}

TEST(ZelmLibDialogs, InputValuesEditsEveryLineOnOk) {
    const QStringList prompts{"Код", "Наименование", "Цена"};
    QStringList values{"01", "Un", "12,5"};
    // Counts the runs of the hook: if the form never opened, the checks inside would be skipped
    // without a word, and this count shows it.
    int shown = 0;
    ScopedModalHook hook([&](QWidget* form) {
        ++shown;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Новый товар"));
        EXPECT_EQ(labelTexts(form), prompts);
        const auto edits = form->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 3);
        EXPECT_EQ(edits[1]->text(), QStringLiteral("Un"));
        EXPECT_EQ(edits[1]->maxLength(), 255);
        // The whole text is selected, so typing replaces it.
        typeText(edits[1], QStringLiteral("Aşgabat 'ž'; ň"));
        // The form is laid out in dialog units of its font.
        const QSize unit = TextAverageCharSize(form->fontMetrics());
        // A horizontal dialog unit is a quarter of the font's average character width, and the 2
        // added before dividing by 4 rounds to the nearest pixel. With characters 7 pixels wide,
        // 180 units make 315.
        EXPECT_EQ(form->width(), (180 * unit.width() + 2) / 4);
        EXPECT_EQ(edits[0]->width(), (164 * unit.width() + 2) / 4);
        // The click has to be the last step, since it closes the form and lets InputValues return.
        QTest::mouseClick(button(form, "OK"), Qt::LeftButton);
    });
    EXPECT_TRUE(InputValues(QStringLiteral("Новый товар"), prompts, values));
    EXPECT_EQ(shown, 1);
    // The lines that were not touched come back as they were, and the quote and semicolon typed
    // into the second are kept as plain text.
    EXPECT_EQ(values, (QStringList{"01", QStringLiteral("Aşgabat 'ž'; ň"), "12,5"}));
}

TEST(ZelmLibDialogs, InputValuesLeavesTheLinesOnCancel) {
    const QStringList prompts{"Код", "Наименование", "Цена"};
    const QStringList before{"01", "Un", "12,5"};
    // The button, the Escape key and closing the window all have to count as a refusal.
    for (const char* way : {"Отмена", "Escape", "close"}) {
        QStringList values = before;
        ScopedModalHook hook([&](QWidget* form) {
            const auto edits = form->findChildren<QLineEdit*>();
            ASSERT_EQ(edits.size(), 3);
            // Something is typed before leaving, so the unchanged list shows that the edit was
            // thrown away and not merely that nothing was entered.
            QTest::keyClicks(edits[0], "99");
            if (QString(way) == "Escape")
                QTest::keyClick(edits[0], Qt::Key_Escape);
            else if (QString(way) == "close")
                form->close();
            else
                QTest::mouseClick(button(form, QString::fromUtf8(way)), Qt::LeftButton);
        });
        EXPECT_FALSE(InputValues("Товар", prompts, values)) << way;
        EXPECT_EQ(values, before) << way;
    }
}

TEST(ZelmLibDialogs, InputValuesTakesEnterForOkAndAddsMissingLines) {
    // One value for two prompts: the form still shows two lines, the second one empty, and on OK
    // the list grows to the number of prompts.
    QStringList values{"a"};
    ScopedModalHook hook([&](QWidget* form) {
        const auto edits = form->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 2);
        EXPECT_EQ(edits[1]->text(), QString());
        QTest::keyClicks(edits[1], "b");
        // Enter inside a line presses the form's default button, so no click is needed.
        QTest::keyClick(edits[1], Qt::Key_Return);
    });
    EXPECT_TRUE(InputValues("Ввод", {"Первый", "Второй"}, values));
    EXPECT_EQ(values, (QStringList{"a", "b"}));
}

TEST(ZelmLibDialogs, InputDatesStartsAtTheLinesAndWritesEightDigits) {
    LocaleGuard locale(QLocale(QLocale::Russian, QLocale::Russia));
    // A start date may come as eight digits or in the locale's form. Text that is no date does not
    // stop the form: its picker starts at today.
    QStringList values{"20210105", "28.02.2024", "не дата"};
    ScopedModalHook hook([&](QWidget* form) {
        EXPECT_EQ(labelTexts(form), (QStringList{"С", "По", "Отчёт"}));
        const auto pickers = form->findChildren<QDateEdit*>();
        ASSERT_EQ(pickers.size(), 3);
        EXPECT_EQ(pickers[0]->date(), QDate(2021, 1, 5));
        EXPECT_EQ(pickers[1]->date(), QDate(2024, 2, 28));
        EXPECT_EQ(pickers[2]->date(), QDate::currentDate());
        const QSize unit = TextAverageCharSize(form->fontMetrics());
        // Here the rounding can matter, as 115 is not a multiple of 4: with characters 6 pixels
        // wide, 690 / 4 = 172.5 becomes 692 / 4 = 173.
        EXPECT_EQ(form->width(), (115 * unit.width() + 2) / 4);
        // The day is the first section: one step up.
        pickers[1]->setFocus();
        // 2024 is a leap year, so the step from the 28th reaches the 29th of February.
        QTest::keyClick(pickers[1], Qt::Key_Up);
        QTest::mouseClick(button(form, "OK"), Qt::LeftButton);
    });
    EXPECT_TRUE(InputDates("Период", {"С", "По", "Отчёт"}, values));
    // The dates are written back as eight digits whatever form they came in, so 28.02.2024 comes
    // back as 20240229 after the step.
    EXPECT_EQ(values, (QStringList{"20210105", "20240229", QDate::currentDate().toString("yyyyMMdd")}));

    QStringList kept{"20210105"};
    ScopedModalHook cancel([&](QWidget* form) { QTest::mouseClick(button(form, "Отмена"), Qt::LeftButton); });
    EXPECT_FALSE(InputDates("Период", {"С"}, kept));
    EXPECT_EQ(kept, QStringList{"20210105"});
}

TEST(ZelmLibDialogs, FolderChosenOrNone) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("Отчёты");
    const QString wanted = dir.filePath("Отчёты");
    {
        // The braces end this hook before the next one is made, so that each call of SelectFolder
        // meets only its own.
        ScopedModalHook hook([&](QWidget* form) {
            auto* dialog = qobject_cast<QFileDialog*>(form);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(dir.path()).absolutePath());
            dialog->selectFile(wanted);
            // accept is protected in QFileDialog but public in QDialog. It is virtual, so the call
            // through the base class still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_EQ(SelectFolder(dir.path()), wanted);
    }
    {
        // Leaving the dialog gives an empty text, not the folder it started in.
        ScopedModalHook hook([&](QWidget* form) { qobject_cast<QDialog*>(form)->reject(); });
        EXPECT_EQ(SelectFolder(dir.path()), QString());
    }
}

TEST(ZelmLibDialogs, DatabaseErrorsInTheUsersWords) {
    struct Case {
        const char* state;
        const char* kind;
        const char* text;
    };
    // The state decides the wording. A lost connection, a duplicate, a missing value and a refused
    // access have fixed texts, the missing value with the server's message after it. ZL010 shows
    // its message alone; other states add the details on a new line. The kind is matched without
    // regard to case, and ERRNUMBER returns the state itself. An empty state means no error and
    // gives an empty text, even though a message is set.
    const Case cases[] = {
        {"08006", "Err", "   Нарушена связь с сервером.  "},
        {"57P01", "Err", "   Нарушена связь с сервером.  "},
        {"23505", "Err", "Вы пытаетесь ввести дублирующий код. Проверьте коды"},
        {"23502", "Err", "В одно из полей вы пытаетесь ввести  пустое значение.\nсообщение сервера"},
        {"42501", "Err", "   У вас нет доступа к объекту    "},
        {"ZL010", "Err", "сообщение сервера"},
        {"ZL010", "errtext", "сообщение сервера"},
        {"ZL010", "ERRNUMBER", "ZL010"},
        {"42P01", "Err", "сообщение сервера\nподробности"},
        {"", "Err", ""},
    };
    for (const Case& c : cases) {
        // Only the 42P01 case carries details, so the other rows show the message by itself.
        const db::DbError e{QString::fromLatin1(c.state), QStringLiteral("сообщение сервера"),
                            QString(c.state) == "42P01" ? QStringLiteral("подробности") : QString()};
        EXPECT_EQ(SqlErrorText(e, c.kind), QString::fromUtf8(c.text)) << c.state << " " << c.kind;
    }
}

TEST(ZelmLibDialogs, DatabaseErrorsFromTheServer) {
    db::Connection connection;
    ASSERT_TRUE(connection.open(test::connectionInfo())) << connection.lastError().text().toStdString();
    db::Query q(connection);
    // One table offers each violation needed below: a primary key, a required column and a
    // reference to its own rows. Being temporary, it is gone when the connection ends.
    q.setSql("create temp table err_probe (code text primary key, title text not null, "
             "parent text references err_probe(code))");
    ASSERT_TRUE(q.exec());
    q.setSql("insert into err_probe values ($1, $2, null)");
    q.setParams({Variant("01"), Variant("Aşgabat")});
    ASSERT_TRUE(q.exec());

    // Runs a statement that has to fail and returns its error. If it succeeds after all, the test
    // fails here with the statement's text.
    auto failing = [&](const QString& sql, std::vector<Variant> params) {
        q.setSql(sql);
        q.setParams(std::move(params));
        EXPECT_FALSE(q.exec()) << sql.toStdString();
        return q.lastError();
    };
    EXPECT_EQ(
        SqlErrorText(failing("insert into err_probe values ($1, $2, null)", {Variant("01"), Variant("x")}),
                     "Err"),
        QStringLiteral("Вы пытаетесь ввести дублирующий код. Проверьте коды"));
    // Only the beginning is compared, because the server's own message follows and its wording is
    // not ours.
    EXPECT_TRUE(SqlErrorText(failing("insert into err_probe values ($1, null, null)", {Variant("02")}), "Err")
                    .startsWith(QStringLiteral("В одно из полей вы пытаетесь ввести  пустое значение.\n")));
    // No row has the code 99, so the reference in parent is broken while the key and the title are
    // good.
    EXPECT_TRUE(SqlErrorText(failing("insert into err_probe values ($1, $2, $3)",
                                     {Variant("03"), Variant("y"), Variant("99")}),
                             "Err")
                    .startsWith(QStringLiteral("Запись связана с другими данными")));
    // The program's own rules reach the client as exceptions with a ZL state. Their message is
    // already written for the user, so it is shown unchanged.
    const db::DbError own = failing(
        "do $$ begin raise exception 'Объект используется в документах' using errcode = 'ZL010'; end $$", {});
    EXPECT_EQ(SqlErrorText(own, "Err"), QStringLiteral("Объект используется в документах"));
    EXPECT_EQ(SqlErrorText(own, "ErrNumber"), QStringLiteral("ZL010"));

    // The server ends the session: the user hears that the connection is lost.
    db::Connection admin;
    // A second connection does the ending: the first would lose its session in the middle of its
    // own call. The process number is still read through the first, as it is that session which
    // has to go.
    ASSERT_TRUE(admin.open(test::connectionInfo()));
    q.setSql("select pg_backend_pid()");
    ASSERT_TRUE(q.open());
    const Variant pid = q.value(0);
    // The second argument is a time limit in milliseconds. With it the server waits until the
    // session is really gone, so the next statement on the first connection cannot slip through
    // before that.
    db::Query kill(admin, "select pg_terminate_backend($1, 5000)");
    kill.setParam(1, pid);
    ASSERT_TRUE(kill.open());
    EXPECT_EQ(SqlErrorText(failing("select 1", {}), "Err"),
              QStringLiteral("   Нарушена связь с сервером.  "));
}
