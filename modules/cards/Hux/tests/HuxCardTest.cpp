// The counterparty card: its row, balance, attributes, size and data views, driven with keys and clicks.
#include "HuxFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>

using namespace zelm;
using namespace zelm::test;

namespace {

using HuxCard = HuxTest;

// An empty database is the base case here: the counterparty has no postings and no group, so the
// card must show the neutral label, a zero amount and an empty group list.
TEST_F(HuxCard, OpensOnACounterpartyWithItsBalanceLabel) {
    const QString hux = object("CONTRAGENT", "501", "Альфа");
    RecDll rec = record(hux);
    const QString caption = open(rec, [&](QWidget* form) {
        EXPECT_EQ(child<QLineEdit>(form, "C_Code")->text(), "501");
        EXPECT_EQ(child<QLineEdit>(form, "C_Title")->text(), "Альфа");
        EXPECT_EQ(child<QLabel>(form, "L_Balans")->text(), "Баланс");
        // Only the first four characters are compared, because the field goes on with a currency
        // code after the amount.
        EXPECT_EQ(child<QLineEdit>(form, "C_Pul")->text().left(4), "0.00");
        // No groups in the database: an empty list, not an empty entry.
        EXPECT_EQ(child<QComboBox>(form, "C_Group")->count(), 0);
    });
    // The caption is filled in by the modal hook, so a non-empty one also proves that the card was
    // shown and the checks inside the lambda ran.
    EXPECT_FALSE(caption.isEmpty());
}

// The same record is opened twice: first with no parent handle, where both buttons must be
// disabled, then with the handle of a listening list.
TEST_F(HuxCard, ThePreviousAndNextButtonsNeedTheListThatOpenedTheCard) {
    const QString hux = object("CONTRAGENT", "502", "Бета");
    const QString other = object("CONTRAGENT", "503", "Гамма");
    RecDll rec = record(hux);
    open(rec, [&](QWidget* form) {
        EXPECT_FALSE(child<QToolButton>(form, "Btn_Prev")->isEnabled());
        EXPECT_FALSE(child<QToolButton>(form, "Btn_Next")->isEnabled());
    });
    NoticeRecorder list;
    // The list answers the notice whose lParam is 5 by putting its neighbouring row into rec. The
    // card holds a pointer to this same rec, so it can read the new RowGuid once the notice
    // returns.
    list.onNotice = [&](int, qint64 lParam) {
        if (lParam == 5)
            rec.RowGuid = Variant(other);
    };
    open(
        rec,
        [&](QWidget* form) {
            QTest::mouseClick(child<QToolButton>(form, "Btn_Next"), Qt::LeftButton);
            EXPECT_EQ(child<QLineEdit>(form, "C_Title")->text(), "Гамма");
        },
        list.handle());
}

// The code counts as a placeholder when it equals the row's own RowGuid written as text.
TEST_F(HuxCard, APlaceholderCodeIsEmptiedForTheUserToGiveTheRealOne) {
    const QString hux = object("CONTRAGENT", "tmp", "Дельта");
    // The row is created under a temporary code first, since its RowGuid is known only once it
    // exists.
    exec("update dbo.Object set Code = RowGuid::text where RowGuid = $1::uuid", {Variant(hux)});
    RecDll rec = record(hux);
    NoticeRecorder list;
    open(
        rec,
        [&](QWidget* form) {
            EXPECT_EQ(child<QLineEdit>(form, "C_Code")->text(), "");
            // Save is enabled before anything is typed, and goes back to disabled after the click
            // below.
            EXPECT_TRUE(child<QToolButton>(form, "Btn_Save")->isEnabled());
            auto* code = child<QLineEdit>(form, "C_Code");
            code->setFocus();
            typeText(code, "777");
            QTest::mouseClick(child<QToolButton>(form, "Btn_Save"), Qt::LeftButton);
            EXPECT_FALSE(child<QToolButton>(form, "Btn_Save")->isEnabled());
        },
        list.handle());
    // Read from the table, not from the form, so the check covers the write itself.
    EXPECT_EQ(value("select Code::text from dbo.Object where RowGuid = $1::uuid", {Variant(hux)}).toString(),
              "777");
    // Fatal on purpose: first() on an empty list is not allowed.
    ASSERT_FALSE(list.notices.isEmpty());
    // 903 is the MessageID that record() put into rec; the list is told under that number.
    EXPECT_EQ(list.notices.first(), (NoticeRecorder::Notice{903, 1}));
}

// The label follows the sign of the running balance, and the field shows the same balance with its
// sign.
TEST_F(HuxCard, TheBalanceSaysWhoOwesWhom) {
    const QString hux = object("CONTRAGENT", "504", "Эпсилон");
    struct Case {
        double amount;
        const char* label;
        const char* shown;
    };
    // The postings add up on one counterparty, so the order of the cases matters: 150, then 150 -
    // 400 = -250, then -250 + 250 = 0. The shown text is the balance after the posting, not the
    // amount posted.
    const Case cases[] = {
        {150, "Нам должны", "150.00"}, {-400, "Мы должны", "-250.00"}, {250, "Баланс", "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        post(hux, QDate(2024, 2, 3), c.amount);
        RecDll rec = record(hux);
        open(rec, [&](QWidget* form) {
            EXPECT_EQ(child<QLabel>(form, "L_Balans")->text(), c.label);
            // The amount, then the code of the counterparty's currency.
            EXPECT_EQ(child<QLineEdit>(form, "C_Pul")->text().section(' ', 0, 0), c.shown);
        });
    }
}

// The three attributes are set as a user would set them, checked in their storage, then read back
// by a second opening.
TEST_F(HuxCard, GroupTypeAndAddressAreTheCounterpartysAttributes) {
    const QString hux = object("CONTRAGENT", "505", "Дзета");
    object("CONTRAGENTGROUP", "2", "Оптовики");
    const QString retail = object("CONTRAGENTGROUP", "1", "Розница");
    RecDll rec = record(hux);
    open(rec, [&](QWidget* form) {
        auto* group = child<QComboBox>(form, "C_Group");
        ASSERT_EQ(group->count(), 2);
        // The group with code 2 was made first and also comes first by title, so finding "Розница"
        // at index 0 shows that the list is ordered by code.
        EXPECT_EQ(group->itemText(0), "Розница");
        // Groups exist, but none is chosen until the counterparty has one.
        EXPECT_EQ(group->currentIndex(), -1);
        group->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it by hand.
        emit group->activated(0);
        auto* type = child<QComboBox>(form, "C_TypeHux");
        type->setCurrentIndex(3);
        emit type->activated(3);
        auto* address = child<QLineEdit>(form, "C_Adress");
        address->setFocus();
        typeText(address, "Ашхабад, ул. Магтымгулы 1");
        QTest::keyClick(address, Qt::Key_Return);
    });
    EXPECT_EQ(count("select count(*) from dbo.VarRvl where MasterID = $1::uuid and FieldName = 'GROUP' and "
                    "RVL = $2::uuid",
                    {Variant(hux), Variant(retail)}),
              1);
    // The stored number is the index chosen in the list, 3.
    EXPECT_EQ(value("select dbo.GetIvl($1::uuid, 'OPF')", {Variant(hux)}).toInt(), 3);
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'ADRESS')", {Variant(hux)}).toString(),
              "Ашхабад, ул. Магтымгулы 1");
    open(rec, [&](QWidget* form) {
        EXPECT_EQ(child<QComboBox>(form, "C_Group")->currentText(), "Розница");
        EXPECT_EQ(child<QComboBox>(form, "C_TypeHux")->currentText(), "Физическое лицо");
    });
}

// The size is kept on the USERS object whose code is the login that SetUp puts into srm, so the
// object has to exist before the card opens.
TEST_F(HuxCard, TheCardKeepsItsSizePerUser) {
    const QString user = object("USERS", "zelm_test_user", "Тест");
    const QString hux = object("CONTRAGENT", "506", "Эта");
    RecDll rec = record(hux);
    QSize designed;
    open(rec, [&](QWidget* form) {
        designed = form->size();
        form->resize(1000, 700);
    });
    // Checked after open() has returned, when the card has been closed with its new size.
    EXPECT_EQ(value("select dbo.GetIvl($1::uuid, 'HUXCARDWIDTH')", {Variant(user)}).toInt(), 1000);
    EXPECT_EQ(value("select dbo.GetIvl($1::uuid, 'HUXCARDHEIGHT')", {Variant(user)}).toInt(), 700);
    open(rec, [&](QWidget* form) { EXPECT_EQ(form->size(), QSize(1000, 700)); });
    // Guards the test itself: if the designed size were already 1000 by 700, the second opening
    // would prove nothing.
    EXPECT_NE(designed, QSize(1000, 700));
}

TEST_F(HuxCard, TheViewsShowTheCounterpartysPostingsAndBalances) {
    const QString hux = object("CONTRAGENT", "507", "Тета");
    post(hux, QDate(2024, 2, 3), 150);
    post(hux, QDate(2024, 2, 5), -40);
    RecDll rec = record(hux);
    open(rec, [&](QWidget* form) {
        auto* tabs = child<QTabWidget>(form, "Grid");
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Обороты");
        EXPECT_FALSE(tabs->isTabVisible(3)); // commission
        // Both postings fall on the same account and counterparty, so they make one balance row.
        EXPECT_EQ(rows(form, "V_Saldo"), 1);
        // cell() counts amounts in pairs of debit and credit: 0 and 1 opening, 2 and 3 turnover, 4
        // and 5 closing. The -40 is posted on the credit side, so the turnover debit stays 150
        // while the closing debit is 150 - 40 = 110.
        EXPECT_EQ(cell(form, "V_Saldo", 0, 2), "150.00"); // the turnover's debit, after the opening pair
        EXPECT_EQ(cell(form, "V_Saldo", 0, 4), "110.00"); // the closing debit
        tabs->setCurrentIndex(4);
        // The range starts at the working date (the 10th): the postings of the 3rd and 5th come with the
        // range widened to the first.
        EXPECT_EQ(rows(form, "V_Act"), 0);
        child<QDateEdit>(form, "Date_1")->setDate(QDate(2024, 2, 1));
        // The new start date is followed by a click on the load button before the rows are counted
        // again.
        QTest::mouseClick(child<QToolButton>(form, "Btn_Load"), Qt::LeftButton);
        EXPECT_EQ(rows(form, "V_Act"), 2);
        // On this tab the date field is offered and the calculation button is not.
        EXPECT_TRUE(child<QWidget>(form, "Date_1")->isVisible());
        EXPECT_FALSE(child<QWidget>(form, "Btn_Calc")->isVisible());
    });
}

} // namespace
