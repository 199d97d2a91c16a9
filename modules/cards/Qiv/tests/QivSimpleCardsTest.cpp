// The measure and price-type, month, expense-item and bank cards, and the group card.
#include "QivFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>

using namespace zelm;
using namespace zelm::test;

namespace {

// Checks the cards with forms of their own by working them with keys and clicks and then asking
// the database what was stored. The export name given to open chooses the card, and the RecDll
// says which object it shows. Values read on the form are kept in locals and compared once open
// has returned. The tests of new records share this id: the card has to insert its row under it,
// and the queries find the row by it. The two fixture classes add nothing to QivTest and only
// group the tests.
const QString newId = "{0A1B2C3D-0000-4000-8000-0000000000A1}";

class SimpleCards : public QivTest {};

TEST_F(SimpleCards, TheStarKeyGivesTheNextMonthCodeAndEnterSavesTheNewMonth) {
    // The next code depends on the months already stored, so the class is emptied and given 1 and
    // 2; the star key must then give 3.
    exec("delete from dbo.Object where ClassID = 'MONTH'");
    object("MONTH", "1", "Январь");
    object("MONTH", "2", "Февраль");
    RecDll rec = record(newId, "MONTH");
    rec.New = true;
    NoticeRecorder list;
    QString code;
    const QString caption = open(
        "Qiv_MONTH", rec,
        [&](QWidget* form) {
            auto* c = child(form, "C_Code");
            c->setFocus();
            QTest::keyClick(c, '*');
            code = text(form, "C_Code");
            retype(form, "C_Title", "Март");
            QTest::keyClick(child(form, "C_Title"), Qt::Key_Return);
            retype(form, "DBEditEh1", "мар");
            // No save button is clicked in this test: the row has to get into the database through
            // the keys alone.
            QTest::keyClick(child(form, "DBEditEh1"), Qt::Key_Return);
        },
        list.handle());
    EXPECT_EQ(caption, "Месяцы");
    EXPECT_EQ(code, "3");
    EXPECT_EQ(
        value(
            "select Code::text || '/' || Title || '/' || ShortTitle from dbo.Object where RowGuid = $1::uuid "
            "and ClassID = 'MONTH'",
            {Variant(newId)})
            .toString(),
        "3/Март/мар");
    EXPECT_FALSE(rec.New);
    EXPECT_FALSE(list.notices.isEmpty());
    // Only the first notice is fixed as the save; what may follow it is left open.
    EXPECT_EQ(list.notices.first(), (NoticeRecorder::Notice{903, 1}));
}

TEST_F(SimpleCards, APriceTypeOpenedNewStartsEmptyAndTypingInsertsTheRow) {
    // The record brings code 99 on purpose, to show that this card leaves it out where the generic
    // card would fill it in.
    RecDll rec = record(newId, "PRICETYPE", "99");
    rec.New = true;
    open("Qiv_PRICETYPE", rec, [&](QWidget* form) {
        EXPECT_EQ(text(form, "C_Code"), ""); // the measure card does not append
        retype(form, "C_Code", "77");
        retype(form, "C_Title", "Оптовая");
        QTest::keyClick(child(form, "C_Title"), Qt::Key_Return);
        auto* flag = child<QCheckBox>(form, "mLvl24");
        EXPECT_EQ(flag->text(), "Разрешить дробное количество");
        QTest::mouseClick(flag, Qt::LeftButton, {}, QPoint(6, 6)); // on the box, not beside its text
    });
    EXPECT_EQ(value("select ClassID::text || '/' || Code from dbo.Object where RowGuid = $1::uuid",
                    {Variant(newId)})
                  .toString(),
              "PRICETYPE/77");
    // The check box is not a column of the object: ticking it leaves a FLOAT row in VarLvl under
    // the new id, so the object must be stored by then.
    EXPECT_EQ(count("select count(*) from dbo.VarLvl where MasterID = $1::uuid and FieldName = 'FLOAT'",
                    {Variant(newId)}),
              1);
}

// The card opener gives the class in Code and leaves ClassID empty: the measure card takes it from there.
TEST_F(SimpleCards, AMeasureOpenedByTheCardOpenerKnowsItsClass) {
    const QString kg = object("MEASURE", "kg", "Килограмм");
    RecDll rec = record(kg, {}, "MEASURE");
    QString caption = open("Qiv_MEASURE", rec, [&](QWidget* form) {
        retype(form, "C_Title", "Кг");
        QTest::keyClick(child(form, "C_Title"), Qt::Key_Q, Qt::ControlModifier); // closing posts
    });
    // The caption is the title of the class, which shows that the class was found although ClassID
    // was empty.
    EXPECT_EQ(caption, "Единицы измерения");
    EXPECT_EQ(titleOf(kg), "Кг");
}

TEST_F(SimpleCards, ACodeTakenIsRefusedOnEnterAndClosingLeavesTheObjectAsItWas) {
    const QString a = object("BANK", "B1", "Первый банк");
    // The second bank is there only to hold the code that the first one will be given.
    object("BANK", "B2", "Второй банк");
    RecDll rec = record(a);
    open("Qiv_BANK", rec, [&](QWidget* form) {
        retype(form, "C_Code", "b2"); // codes compare case-blind
        QTest::keyClick(child(form, "C_Code"), Qt::Key_Return);
        // Enter reports the taken code but does not close the card.
        EXPECT_TRUE(form->isVisible());
    });
    // The refused code is dropped when the card closes; the stored B1 was never touched.
    EXPECT_EQ(codeOf(a), "B1");
    ASSERT_FALSE(dialogs.messages.isEmpty());
    // The message quotes the code as it was typed, b2, and not as the other bank has it, B2.
    EXPECT_EQ(dialogs.messages[0].text,
              "Код «b2» уже есть в справочнике «Банки»: запись не сохранена. Укажите другой код.");
}

TEST_F(SimpleCards, TheBankCardKeepsStepsWithMovFalseAndWritesItsCity) {
    const QString a = object("BANK", "B1", "Первый банк");
    RecDll rec = record(a);
    // There is neither a list nor Mov here. Either lack turns the steps off on the generic card,
    // but this card keeps them on.
    rec.Mov = false;
    bool prev = false;
    open("Qiv_BANK", rec, [&](QWidget* form) {
        prev = child<QToolButton>(form, "Btn_Prev")->isEnabled();
        auto* city = child<QLineEdit>(form, "mRvl1");
        city->setFocus();
        typeText(city, "Ашхабад");
        QTest::keyClick(city, Qt::Key_Return);
        click(form, "Btn_Next"); // no list behind it: the same row again
        EXPECT_EQ(text(form, "C_Code"), "B1");
    });
    EXPECT_TRUE(prev);
    // The city is stored as an attribute under the bank's id, so it is read back with GetMvl and
    // not from dbo.Object.
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'CITY')", {Variant(a)}).toString(), "Ашхабад");
}

TEST_F(SimpleCards, TheExpenseItemObjectFollowsTheAccountsFirstAnalyticClass) {
    const QString item = object("CHZ", "C1", "Аренда");
    const QString person = object("PERSON", "P7", "Иванов");
    RecDll rec = record(item);
    QStringList pickerClasses;
    open("Qiv_CHZ", rec, [&](QWidget* form) {
        // The callback runs for whatever form comes up, so a picker opened by the card lands here
        // and is recorded by its title.
        if (form->objectName() != "TForm_CHZ") { // a picker opened from the card
            pickerClasses << form->windowTitle();
            return;
        }
        auto* object = child<QLineEdit>(form, "C_CHZ");
        // The class of the object comes from the account, and with no account yet there is nothing
        // to pick from. A picker opening here would leave its title in pickerClasses and fail the
        // check below.
        form->findChild<QAction*>("C_CHZ_Btn")->trigger(); // no account: no picker
        auto* account = child<QLineEdit>(form, "C_ACC");
        account->setFocus();
        typeText(account, "70");
        QTest::keyClick(account, Qt::Key_Return);
        EXPECT_EQ(text(form, "C_ACCTITLE"), "Расчёты по оплате труда");
        object->setFocus();
        // Account 70 has been set by now, so P7 is looked up among the objects of its analytic
        // class, PERSON.
        typeText(object, "P7");
        QTest::keyClick(object, Qt::Key_Return);
        EXPECT_EQ(text(form, "C_OBJECT"), "Иванов");
    });
    EXPECT_TRUE(pickerClasses.isEmpty());
    // The id from object() stands in braces, 38 characters in all; mid(1, 36) takes the 36 between
    // them. Both sides are put in upper case because PostgreSQL prints a uuid in lower case.
    EXPECT_EQ(value("select dbo.GetRvl($1::uuid, 'CHZOBJECT')::text", {Variant(item)}).toString().toUpper(),
              person.mid(1, 36).toUpper());
}

class GroupCard : public QivTest {};

TEST_F(GroupCard, TheTypeIsStoredAsItsCodeSoANewTypeShiftsNothing) {
    const QString group = object("GROUPGOODS", "G1", "Напитки");
    RecDll rec = record(group, {}, "GROUPGOODS");
    QString caption = open("Qiv_GROUP", rec, [&](QWidget* form) {
        auto* type = child<QComboBox>(form, "C_Type");
        EXPECT_EQ(type->currentText(), "Товар"); // no attribute: code 0
        const int at = type->findText("Услуга");
        type->setCurrentIndex(at);
        // Setting the index from code does not emit activated, which Qt sends for a user's choice,
        // so the test emits it for the card to react.
        emit type->activated(at);
    });
    EXPECT_EQ(caption, "Группы товаров");
    // The 2 is the code of "Услуга", whatever place it has in the list.
    EXPECT_EQ(value("select dbo.GetIvl($1::uuid, 'TYPEGOODS')", {Variant(group)}).toInt(), 2);

    // Code -1 goes before 0 and moves each later entry down by one. A card that stored the
    // position would now show another type for the same number.
    object("TYPEGOODS", "-1", "Архив"); // sorts first
    QString shown;
    open("Qiv_GROUP", rec, [&](QWidget* form) { shown = child<QComboBox>(form, "C_Type")->currentText(); });
    EXPECT_EQ(shown, "Услуга");
}

TEST_F(GroupCard, ShowsTheStoredPictureAndNoneWithoutOne) {
    const QString group = object("CONTRAGENTGROUP", "K1", "Оптовики");
    RecDll rec = record(group, {}, "CONTRAGENTGROUP");
    bool empty = false;
    QString caption = open("Qiv_GROUP", rec,
                           [&](QWidget* form) { empty = child<QLabel>(form, "C_Pic")->pixmap().isNull(); });
    EXPECT_EQ(caption, "Группы контрагентов");
    EXPECT_TRUE(empty);
    // Borrows the picture of the icon SAVE: its row 0 is copied to the group as row 1, the one the
    // card shows.
    exec("insert into dbo.VarPic (MasterID, FieldName, Pic) select $1::uuid, '1', p.Pic from dbo.VarPic p "
         "where p.MasterID = dbo.ObjectID('ICON', 'SAVE') and p.FieldName = '0'",
         {Variant(group)});
    bool shown = false;
    // The card is opened again because the first one was shown before the picture was stored.
    open("Qiv_GROUP", rec, [&](QWidget* form) { shown = !child<QLabel>(form, "C_Pic")->pixmap().isNull(); });
    EXPECT_TRUE(shown);
}

} // namespace
