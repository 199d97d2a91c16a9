// Morvash loaded as the counterparty list loads it: the phones it is given, the text typed into its
// dialog, the messages kept in the outbox and none sent.
#include "outside/common/TypeText.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// Loads the module, resolves its exported function and calls it directly, with a modal hook
// standing in for the user. The function pointer is good only while the module member keeps the
// library loaded.
class MorvashTest : public test::FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test calls through a
        // null pointer.
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        send = module.function<exports::SendSms>("SendSms");
        ASSERT_TRUE(send);
        // outbox() reads the whole table, so rows left from elsewhere would break the comparisons.
        exec("delete from dbo.SmsOutbox");
    }
    // Sends to the phones with act on the dialog; whether the dialog was shown.
    bool run(const QString& phones, const std::function<void(QWidget*)>& act) {
        // Stays false when SendSms returns before opening its dialog, which is how the tests
        // recognise a list without phones.
        bool shown = false;
        ScopedModalHook hook([&](QWidget* form) {
            shown = true;
            act(form);
            // Blank text leaves the dialog open after Btn_Ok, so it is closed here for the modal
            // call to end.
            if (form->isVisible())
                form->close();
        });
        send(&ds, Variant(phones), 0, &srm);
        return shown;
    }
    // The text is captured by value because the returned function runs later, inside the hook.
    static std::function<void(QWidget*)> typeAndSave(const QString& text) {
        return [text](QWidget* form) {
            test::typeText(form->findChild<QPlainTextEdit*>("M_Text"), text);
            QTest::mouseClick(form->findChild<QPushButton*>("Btn_Ok"), Qt::LeftButton);
        };
    }
    // Gives one "phone=text/true" piece per row, joined by "|", where true means that Sent is
    // null. Ordering by phone makes the result repeatable, and coalesce turns the null that
    // string_agg gives for an empty table into "".
    QString outbox() {
        return value("select coalesce(string_agg(Phone || '=' || Txt || '/' || (Sent is null)::text, '|' "
                     "order by Phone), '') from dbo.SmsOutbox")
            .toString();
    }

    Module module{QStringLiteral("Morvash.dll")};
    exports::SendSms* send = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(MorvashTest, KeepsTheTextForEveryPhoneAndSaysNothingWasSent) {
    QString phones;
    // The input splits at "\r\n\r" and at the last "\r" into three pieces: the first phone, the
    // second with blanks around it, and an empty one. Trimming and dropping the empty piece leave
    // two phones.
    EXPECT_TRUE(run("+993 65 111111\r\n\r 862 222222 \r", [&](QWidget* form) {
        phones = form->findChild<QPlainTextEdit*>("M_Phones")->toPlainText();
        typeAndSave("Оплатите счёт")(form);
    }));
    EXPECT_EQ(phones, "+993 65 111111\n862 222222");
    EXPECT_EQ(outbox(), "+993 65 111111=Оплатите счёт/true|862 222222=Оплатите счёт/true");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              "Сообщений сохранено: 2. Шлюз СМС не настроен, ни одно сообщение не отправлено.");
}

TEST_F(MorvashTest, NoPhonesNoTextOrCancelKeepNothing) {
    EXPECT_FALSE(run("", [](QWidget*) {}));
    // Breaks alone count as no phones, just like an empty string.
    EXPECT_FALSE(run("\r\r", [](QWidget*) {}));
    EXPECT_TRUE(run("865 333333", typeAndSave("   ")));
    EXPECT_TRUE(run("865 333333", [](QWidget* form) {
        test::typeText(form->findChild<QPlainTextEdit*>("M_Text"), "Не отправлять");
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton);
    }));
    EXPECT_EQ(outbox(), "");
    QStringList texts;
    for (const MessageRequest& m : dialogs.messages)
        texts << m.text;
    // Two messages come from the lists without phones and one from the blank text; cancelling adds
    // none.
    EXPECT_EQ(texts,
              QStringList({"Нет телефонов, на которые можно отправить СМС",
                           "Нет телефонов, на которые можно отправить СМС", "Введите текст сообщения"}));
}
