// Tumbrel loaded as the pickers and the browser load it: a title typed into the wizard, the new
// Object row read back.
#include "outside/common/TypeText.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

using WizardFn = void(TextBuffer*, db::Dataset*, TextBuffer*, VarSrm*);
using WizardCodeFn = void(TextBuffer*, db::Dataset*, TextBuffer*, TextBuffer*, VarSrm*);

// Calls the exports through text buffers, as an outside caller does, and drives the form from a
// modal hook. The messages of all runs in one test collect in dialogs.
class TumbrelTest : public test::FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        wizard = module.function<WizardFn>("Wizard");
        wizardCode = module.function<WizardCodeFn>("WizardCode");
        // Both exports must be found, since run() calls one or the other through these pointers.
        ASSERT_TRUE(wizard && wizardCode);
    }
    // Runs the wizard for the class (and code, when one is given) with act on its form; its answer.
    QString run(const QString& classId, const std::optional<QString>& code,
                const std::function<void(QWidget*)>& act) {
        // A successful act has already closed the form. After a refusal it is still open, and
        // closing it here ends the run with nothing created.
        ScopedModalHook hook([&](QWidget* form) {
            act(form);
            if (form->isVisible())
                form->close();
        });
        TextBuffer result, classBuffer, codeBuffer;
        // The old text shows that the export overwrites its answer: an empty result must have been
        // written by the call, not left from before.
        writeText(&result, QStringLiteral("stale"));
        writeText(&classBuffer, classId);
        // std::nullopt goes through Wizard and a value through WizardCode, so the tests reach both
        // exports by this one helper.
        if (code) {
            writeText(&codeBuffer, *code);
            wizardCode(&result, &ds, &classBuffer, &codeBuffer, &srm);
        } else {
            wizard(&result, &ds, &classBuffer, &srm);
        }
        return readText(&result);
    }
    // Builds an act that types the title and presses one key, Return unless told otherwise. The
    // title and key are captured by value, because the act runs after this function has returned.
    static std::function<void(QWidget*)> typeAndPress(const QString& title, Qt::Key key = Qt::Key_Return) {
        return [title, key](QWidget* form) {
            auto* edit = form->findChild<QLineEdit*>("C_Title");
            test::typeText(edit, title);
            QTest::keyClick(edit, key);
        };
    }
    // A column name cannot be a bound parameter, so it is put into the text at %1, while the id is
    // bound to $1. The cast to text lets codes and dates be compared as strings.
    QString rowOf(const QString& id, const char* column) {
        return value(QStringLiteral("select %1::text from dbo.Object where RowGuid = $1").arg(column),
                     {Variant(id)})
            .toString();
    }

    // Being the first member, the module is destroyed after the dataset and the host record that
    // its functions were given.
    Module module{QStringLiteral("Tumbrel.dll")};
    WizardFn* wizard = nullptr;
    WizardCodeFn* wizardCode = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    test::ScriptedDialogs dialogs;
};

} // namespace

// The class is asked for in lower case and must be stored as TESTWIZ. The highest code there is
// 0041, so the drawn code must be 0042, with its leading zeros kept.
TEST_F(TumbrelTest, CreatesTheObjectWithTheNextFreeCode) {
    object("CLASS", "TESTWIZ", "Проверочные объекты");
    object("TESTWIZ", "0041", "Есть");
    QString caption;
    const QString id = run("testwiz", std::nullopt, [&](QWidget* form) {
        caption = form->windowTitle();
        typeAndPress("Hojalyk «Ýyldyz» ňžşýäöüç")(form);
    });
    // 36 characters of GUID text and two braces.
    ASSERT_EQ(id.size(), 38);
    EXPECT_TRUE(id.startsWith('{') && id.endsWith('}'));
    EXPECT_EQ(caption, "Новый объект: Проверочные объекты");
    EXPECT_EQ(rowOf(id, "ClassID"), "TESTWIZ");
    EXPECT_EQ(rowOf(id, "Code"), "0042");
    EXPECT_EQ(rowOf(id, "Title"), "Hojalyk «Ýyldyz» ňžşýäöüç");
    // The wizard's insert does not name ValidFrom, so this value is supplied by the database.
    EXPECT_EQ(rowOf(id, "ValidFrom"), "1991-10-27");
}

// The first run creates code 7 beside the existing 5; the second asks for 5 again and must be
// refused.
TEST_F(TumbrelTest, WizardCodeCreatesTheGivenCodeAndRefusesATakenOne) {
    object("CLASS", "TESTTABLE", "Столы для проверки");
    object("TESTTABLE", "5", "Стол");
    QString shownCode;
    const QString id = run("TESTTABLE", "7", [&](QWidget* form) {
        shownCode = form->findChild<QLineEdit*>("C_Code")->text();
        EXPECT_TRUE(form->findChild<QLineEdit*>("C_Code")->isReadOnly());
        typeAndPress("Стол у окна")(form);
    });
    EXPECT_EQ(shownCode, "7");
    EXPECT_EQ(rowOf(id, "Code"), "7");

    // A code the class already has: the user is told, nothing is created, the answer stays empty.
    const long before = count("select count(*) from dbo.Object where ClassID = 'TESTTABLE'");
    // The refusal leaves the form open, so run() closes it and the answer is still the empty text.
    EXPECT_EQ(run("TESTTABLE", "5", typeAndPress("Второй")), "");
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'TESTTABLE'"), before);
    // One message in all: the successful first run showed none.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "В классе «TESTTABLE» уже есть объект с кодом «5»");
    // The test's transaction is still usable: the refused insert was rolled back on its own.
    EXPECT_EQ(rowOf(id, "Title"), "Стол у окна");
}

// Covers Escape after a title was typed, and a title of blanks followed by the cancel button.
TEST_F(TumbrelTest, CancellingOrAnEmptyTitleCreatesNothing) {
    const long before = count("select count(*) from dbo.Object");
    EXPECT_EQ(run("GOODS", std::nullopt, typeAndPress("Отменённый", Qt::Key_Escape)), "");
    EXPECT_EQ(run("GOODS", std::nullopt,
                  [](QWidget* form) {
                      // Return on a blank title only brings the message; the form stays open, so
                      // its cancel button can be pressed next.
                      typeAndPress("   ")(form);
                      QTest::mouseClick(form->findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton);
                  }),
              "");
    EXPECT_EQ(count("select count(*) from dbo.Object"), before);
    // The single message belongs to the blank title, as both ways of cancelling are silent.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Введите наименование нового объекта");
}

// An empty class is refused before any query, an unknown one after the lookup. The third name
// contains a quote and SQL, and has to come back unchanged in the message because it is bound as a
// parameter.
TEST_F(TumbrelTest, UnknownOrMissingClassGivesAMessageAndNoWizard) {
    bool shown = false;
    auto act = [&](QWidget*) { shown = true; };
    EXPECT_EQ(run("", std::nullopt, act), "");
    EXPECT_EQ(run("NOSUCHCLASS", std::nullopt, act), "");
    EXPECT_EQ(run("x'; drop table dbo.Object; --", "1", act), "");
    // The form is prepared before it is shown, so a failed prepare() means the hook never runs.
    EXPECT_FALSE(shown);
    QStringList texts;
    for (const MessageRequest& m : dialogs.messages)
        texts << m.text;
    EXPECT_EQ(texts, QStringList({"Не указан класс нового объекта", "Класс «NOSUCHCLASS» не найден",
                                  "Класс «x'; drop table dbo.Object; --» не найден"}));
}
