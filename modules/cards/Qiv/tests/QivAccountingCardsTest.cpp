// The account, operation purpose and payment reason cards.
#include "QivFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

using namespace zelm;
using namespace zelm::test;

namespace {

// Exercises the account, operation purpose and payment reason cards by choosing and typing in
// their editors, then reading the stored attributes back. Those attributes are rows tied to the
// object's id and read with dbo.GetMvl, GetIvl, GetFvl or GetRvl by field name, so the checks see
// stored codes and not the captions on screen. Acts that may meet a picker or mask dialog compare
// objectName before touching the card. Accounts 10, 41, 51 and 60 are expected in the database,
// while other objects are made by the tests.
class AccountingCards : public QivTest {
protected:
    QString account(const QString& code) {
        return value("select dbo.ObjectID('ACCOUNT', $1)::text", {Variant(code)}).toString();
    }
    static void choose(QWidget* form, const char* combo, const QString& item) {
        auto* c = child<QComboBox>(form, combo);
        const int at = c->findText(item);
        // A missing item ends this helper but not the calling act, so the card's later steps still
        // run.
        ASSERT_GE(at, 0) << item.toStdString();
        c->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted by hand for the card to react as to a real pick.
        emit c->activated(at);
    }
};

TEST_F(AccountingCards, TheAccountsTypeGrouperAndCurrencyAreWrittenAtOnce) {
    // Its code "1" is the number later expected in VALUTE, which ties the currency list to this
    // object.
    object("RATEMONEY", "1", "Доллар США");
    const QString id = object("ACCOUNT", "77", "Проверочный счёт");
    RecDll rec = record(id, {}, "ACCOUNT");
    QString grouperBefore;
    open("Qiv_ACCOUNT", rec, [&](QWidget* form) {
        grouperBefore = child<QComboBox>(form, "C_Group")->currentText();
        // A new account has no type, so nothing is selected, while the currency already shows
        // "Манат".
        EXPECT_EQ(child<QComboBox>(form, "C_ComboType")->currentIndex(), -1);
        EXPECT_EQ(child<QComboBox>(form, "C_Valute")->currentText(), "Манат");
        EXPECT_TRUE(child(form, "Panel_Account")->findChild<QWidget*>()); // the analytic list page
        choose(form, "C_ComboType", "Пассивный");
        choose(form, "C_Group", "Группы товаров");
        choose(form, "C_Valute", "Доллар США"); // no balances: no question
    });
    EXPECT_EQ(grouperBefore, "");
    // The type is stored as a code: "Пассивный" is 2 here, and the stepping test finds 3 for
    // "Активно-пассивный" and 4 for "Забалансовый".
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'TYPEACCOUNT')", {Variant(id)}).toString(), "2");
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'GROUPER')", {Variant(id)}).toString(), "GROUPGOODS");
    EXPECT_EQ(value("select dbo.GetIvl($1::uuid, 'VALUTE')", {Variant(id)}).toInt(), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    open("Qiv_ACCOUNT", rec, [&](QWidget* form) {
        EXPECT_EQ(child<QComboBox>(form, "C_Group")->currentText(), "Группы товаров");
        // The empty entry clears the grouper, and the count of 0 below shows that its row is
        // removed and not kept with an empty value.
        choose(form, "C_Group", "");
    });
    EXPECT_EQ(count("select count(*) from dbo.VarMvl where MasterID = $1::uuid and FieldName = 'GROUPER'",
                    {Variant(id)}),
              0);
}

TEST_F(AccountingCards, TheCurrencyOfAnAccountWithBalancesChangesOnlyAfterYes) {
    object("RATEMONEY", "1", "Доллар США");
    const QString id = account("51");
    // One row dated the first of the current month is enough for the card to treat the account as
    // having balances and ask.
    exec("insert into dbo.UnSaldo (Date_Up, UnitID, Unit) values (date_trunc('month', now())::date, "
         "$1::uuid, '51')",
         {Variant(id)});
    RecDll rec = record(id, "ACCOUNT");
    // "No" has to come first: both rounds use the same account, and the refusal must leave "Манат"
    // in place for the second round to change. VALUTE then reads 0 after "No" and 1 after "Yes".
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        dialogs.messages.clear();
        answers({answer});
        QString shown;
        open("Qiv_ACCOUNT", rec, [&](QWidget* form) {
            choose(form, "C_Valute", "Доллар США");
            shown = child<QComboBox>(form, "C_Valute")->currentText();
        });
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].title, "Окно подверждение");
        EXPECT_TRUE(dialogs.messages[0].text.endsWith("Вы уверены что хотите поменять валюту счета?"));
        // After "No" the combo has to go back to the old currency on screen as well as in the
        // database.
        EXPECT_EQ(shown, answer == Answer::No ? "Манат" : "Доллар США");
        EXPECT_EQ(value("select dbo.GetIvl($1::uuid, 'VALUTE')", {Variant(id)}).toInt(),
                  answer == Answer::No ? 0 : 1);
    }
}

TEST_F(AccountingCards, StepsToTheNextAccountWithItsOwnValues) {
    const QString a = account("60"), b = account("41");
    NoticeRecorder list;
    RecDll rec = record(a, "ACCOUNT");
    // Action 5 asks for the next record. The recorder answers by changing rec, whose address the
    // card was given.
    list.onNotice = [&](int, qint64 action) {
        if (action == 5)
            rec.RowGuid = Variant(b);
    };
    QStringList seen;
    open(
        "Qiv_ACCOUNT", rec,
        [&](QWidget* form) {
            seen << text(form, "C_Code") + " " + child<QComboBox>(form, "C_ComboType")->currentText();
            click(form, "Btn_Next");
            seen << text(form, "C_Code") + " " + child<QComboBox>(form, "C_ComboType")->currentText();
            // Chosen after the step, so it must be written to account 41; a card still holding the
            // old id would change account 60.
            choose(form, "C_ComboType", "Забалансовый");
        },
        list.handle());
    EXPECT_EQ(seen, QStringList({"60 Активно-пассивный", "41 Активный"}));
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'TYPEACCOUNT')", {Variant(b)}).toString(), "4");
    // Account 60 keeps 3, its original type, which shows that the step did not carry the later
    // choice over.
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'TYPEACCOUNT')", {Variant(a)}).toString(), "3");
}

TEST_F(AccountingCards, APurposeTakesItsAttributesOnlyOnceSavedAndAnalyticsFromItsAccount) {
    const QString id = "{0A1B2C3D-0000-4000-8000-0000000000B1}";
    RecDll rec = record(id, "ACCOUNTTEMA", "T_1");
    rec.New = true;
    open("Qiv_ACCOUNTTEMA", rec, [&](QWidget* form) {
        // The act also runs on a picker. Returning leaves it untouched, and open then closes it.
        if (form->objectName() != "TForm_aTema")
            return; // a picker
        // Attributes are rows under the object's id, so the account stays locked until Enter in
        // the title has saved the new object.
        EXPECT_TRUE(child<QLineEdit>(form, "C_Account")->isReadOnly());
        retype(form, "C_Title", "Проверка");
        QTest::keyClick(child(form, "C_Title"), Qt::Key_Return); // saves
        auto* acc = child<QLineEdit>(form, "C_Account");
        EXPECT_FALSE(acc->isReadOnly());
        acc->setFocus();
        // Account 10 supplies two analytics, so the third field has no class to pick from and its
        // button must leave it empty.
        typeText(acc, "10"); // analytics STOCK, GOODS
        EXPECT_EQ(acc->text(), "10");
        QTest::keyClick(acc, Qt::Key_Return);
        auto* an3 = child<QLineEdit>(form, "C_An_3");
        form->findChild<QAction*>("C_An_3_Btn")->trigger(); // no third analytic: emptied, no picker
        EXPECT_EQ(an3->text(), "");
        auto* note = child<QPlainTextEdit>(form, "C_Comment");
        note->setFocus();
        typeText(note, "Заметка");
        // Moving the focus away ends the edit of the note before the card is closed.
        child(form, "C_Code")->setFocus();
    });
    EXPECT_EQ(value("select Title from dbo.Object where RowGuid = $1::uuid and ClassID = 'ACCOUNTTEMA'",
                    {Variant(id)})
                  .toString(),
              "Проверка");
    EXPECT_EQ(value("select dbo.GetRvlCode($1::uuid, 'ACCOUNT')", {Variant(id)}).toString(), "10");
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'COMMENT')", {Variant(id)}).toString(), "Заметка");
}

TEST_F(AccountingCards, AReasonWritesAccountsAnalyticFlagAndAmount) {
    const QString id = object("PAYREASON", "R1", "Оплата поставщику");
    const QString supplier = object("CONTRAGENT", "K5", "Поставщик");
    RecDll rec = record(id, "anything"); // the reason card keeps its own class
    // Like retype, but it types straight over the selection and finishes with Enter, which makes
    // the card take the value.
    const auto type = [&](QWidget* form, const char* editor, const QString& t) {
        auto* e = child<QLineEdit>(form, editor);
        e->setFocus();
        e->selectAll();
        typeText(e, t);
        QTest::keyClick(e, Qt::Key_Return);
    };
    QString caption = open("Qiv_PAYREASON", rec, [&](QWidget* form) {
        if (form->objectName() != "TForm_REASON")
            return;
        type(form, "C_Dbt", "60");
        type(form, "C_Crt", "51");
        // Must follow the debit account, because account 60 decides which class the code K5 is
        // looked up in.
        type(form, "C_Dbt_1", "K5"); // class CONTRAGENT, the first analytic of 60
        // Typed with a decimal comma; the stored number is 125.5.
        type(form, "C_Sum", "125,5");
        // A check box reacts to clicks on its indicator and label, so the click goes near the left
        // edge; the middle of a wide widget could miss.
        QTest::mouseClick(child<QCheckBox>(form, "C_ReadOnly"), Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_EQ(text(form, "C_Role"), "");
    });
    EXPECT_EQ(caption, "Основания платежей");
    EXPECT_EQ(value("select dbo.GetRvlCode($1::uuid, 'DBT') || '/' || dbo.GetRvlCode($1::uuid, 'CRT')",
                    {Variant(id)})
                  .toString(),
              "60/51");
    // mid(1, 36) cuts the braces off the id, leaving the 36 characters that uuid::text gives. Both
    // sides are upper-cased because their letter case may differ.
    EXPECT_EQ(value("select dbo.GetRvl($1::uuid, 'DBT_1')::text", {Variant(id)}).toString().toUpper(),
              supplier.mid(1, 36).toUpper());
    EXPECT_EQ(value("select dbo.GetFvl($1::uuid, 'SUM')", {Variant(id)}).toDouble(), 125.5);
    // Checks that a single READONLY row exists, not what value it holds.
    EXPECT_EQ(count("select count(*) from dbo.VarLvl where MasterID = $1::uuid and FieldName = 'READONLY'",
                    {Variant(id)}),
              1);
}

// The roles and document kinds are chosen in Pellacor's mask dialog, already for a reason not yet saved;
// the card shows the members the dialog left.
TEST_F(AccountingCards, TheRoleListShowsWhatTheMaskDialogLeft) {
    const QString id = "{0A1B2C3D-0000-4000-8000-0000000000C1}";
    RecDll rec = record(id, "PAYREASON", "R9");
    rec.New = true;
    // Hides the fixture's dialogs member in this test and collects the names of the forms opened
    // over the card.
    QStringList dialogs;
    QString roles;
    open("Qiv_PAYREASON", rec, [&](QWidget* form) {
        if (form->objectName() != "TForm_REASON") {
            dialogs << form->objectName();
            // Plays the mask dialog's part by writing the member itself: role 13 for this reason's
            // id, which has no row in dbo.Object yet.
            exec("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('ROLEREASON', $1::uuid, "
                 "dbo.ObjectID('ROLES', '13'))",
                 {Variant(id)});
            return;
        }
        // Returns once the dialog has closed, so C_Role must already have been read again from the
        // table when the next line looks at it.
        form->findChild<QAction*>("C_Role_Btn")->trigger();
        roles = text(form, "C_Role");
    });
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_EQ(roles, "13");
}

} // namespace
