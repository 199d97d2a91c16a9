// The currency card: sign and words of amounts in words, the rate history and the rates the server's
// conversions take from it.
#include "CardGrid.h"
#include "QivFixture.h"

using namespace zelm;
using namespace zelm::test;

namespace {

// Types texts and dated rates into the currency card's fields and grid and checks them through
// SQL, the rates by asking the server's GetRate for a day. Rates put in by rate() bypass the card
// and form the history it opens with. The code 7 given by currency() is the one getRate() asks
// for, so the two must change together.
class CurrencyCard : public QivTest {
protected:
    QString currency() { return object("RATEMONEY", "7", "Доллар США"); }
    void rate(const QString& id, const char* date, double price) {
        exec("insert into dbo.VarQiv (MasterID, DateStart, Price) values ($1::uuid, $2::date, $3)",
             {Variant(id), Variant(date), Variant(price)});
    }
    double getRate(const char* date) {
        return value("select dbo.GetRate(7, $1::date)", {Variant(date)}).toDouble();
    }
};

TEST_F(CurrencyCard, WordsAndARateTypedInAreStoredAndTheRateIsUsedFromItsDate) {
    const QString id = currency();
    rate(id, "2026-01-01", 3.5);
    RecDll rec = record(id, "RATEMONEY");
    QString caption = open("Qiv_RATEMONEY", rec, [&](QWidget* form) {
        EXPECT_EQ(gridView(form)->model()->rowCount(), 1);
        retype(form, "C_Sign", "USD");
        QTest::keyClick(child(form, "C_Sign"), Qt::Key_Return);
        retype(form, "C_IntText", "доллар");
        QTest::keyClick(child(form, "C_IntText"), Qt::Key_Return);
        retype(form, "C_RealText", "цент");
        QTest::keyClick(child(form, "C_RealText"), Qt::Key_Return);
        click(form, "Btn_Ins_Qiv");
        // The post button is on while the new row is being typed and goes off once the row is
        // stored.
        EXPECT_TRUE(child<QToolButton>(form, "Btn_Pst_Qiv")->isEnabled());
        typeCell(form, "DateStart", "01.03.2026");
        typeCell(form, "Price", "3.52");
        click(form, "Btn_Pst_Qiv");
        EXPECT_FALSE(child<QToolButton>(form, "Btn_Pst_Qiv")->isEnabled());
        EXPECT_EQ(gridView(form)->model()->rowCount(), 2);
    });
    EXPECT_EQ(caption, "Валюты");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'VALUTECODE')", {Variant(id)}).toString(), "USD");
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'INTTEXT')", {Variant(id)}).toString(), "доллар");
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'REALTEXT')", {Variant(id)}).toString(), "цент");
    // A day takes the latest rate that starts on or before it: 28 February still has January's
    // 3.5, 1 March has 3.52, and so has 30 June with nothing newer.
    EXPECT_DOUBLE_EQ(getRate("2026-02-28"), 3.5);
    EXPECT_DOUBLE_EQ(getRate("2026-03-01"), 3.52);
    EXPECT_DOUBLE_EQ(getRate("2026-06-30"), 3.52);
}

TEST_F(CurrencyCard, RatesAreListedNewestFirstAndASecondRateOnADateIsRefused) {
    const QString id = currency();
    // Put in out of order, so a list running from March to January cannot be the order of the
    // inserts.
    rate(id, "2026-03-01", 3);
    rate(id, "2026-01-01", 1);
    rate(id, "2026-02-01", 2);
    RecDll rec = record(id, "RATEMONEY");
    QStringList dates;
    open("Qiv_RATEMONEY", rec, [&](QWidget* form) {
        TmGrid* grid = cardGrid(form);
        for (int row = 0; row < 3; ++row)
            dates << grid->displayText(row, grid->columnByField("DateStart"));
        click(form, "Btn_Ins_Qiv");
        typeCell(form, "DateStart", "01.02.2026");
        typeCell(form, "Price", "9");
        click(form, "Btn_Pst_Qiv");
        // Refused and kept as typed: the date is corrected and the row saved.
        EXPECT_TRUE(child<QToolButton>(form, "Btn_Pst_Qiv")->isEnabled());
        // typeCell() works on the grid's current row, so this corrects the refused row, whose
        // price of 9 is kept.
        typeCell(form, "DateStart", "15.02.2026");
        click(form, "Btn_Pst_Qiv");
    });
    EXPECT_EQ(dates, QStringList({"01.03.2026", "01.02.2026", "01.01.2026"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("уже есть курс")) << dialogs.messages[0].text.toStdString();
    // 10 February still has the first rate, 2; the 9 counts from the corrected date, 15 February.
    EXPECT_DOUBLE_EQ(getRate("2026-02-10"), 2);
    EXPECT_DOUBLE_EQ(getRate("2026-02-20"), 9);
    // Three from the start plus the corrected one.
    EXPECT_EQ(count("select count(*) from dbo.VarQiv where MasterID = $1::uuid", {Variant(id)}), 4);
}

TEST_F(CurrencyCard, ARateDeletedAfterYesAndARateBeingTypedIsSavedOnClosing) {
    const QString id = currency();
    rate(id, "2026-01-01", 1);
    rate(id, "2026-02-01", 2);
    RecDll rec = record(id, "RATEMONEY");
    answers({Answer::No, Answer::Yes});
    open("Qiv_RATEMONEY", rec, [&](QWidget* form) {
        click(form, "Btn_Del_Qiv"); // No: stays
        click(form, "Btn_Del_Qiv"); // Yes: the newest goes
        click(form, "Btn_Ins_Qiv");
        typeCell(form, "DateStart", "01.04.2026");
        typeCell(form, "Price", "4");
        // The new row has not been posted when Ctrl+Q is pressed, so the closing has to store it.
        QTest::keyClick(form, Qt::Key_Q, Qt::ControlModifier);
    });
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].title, "Окно потверждение");
    EXPECT_EQ(dialogs.messages[0].text, "Вы уверен что хотите удалить строку?");
    EXPECT_EQ(count("select count(*) from dbo.VarQiv where MasterID = $1::uuid and DateStart = '2026-02-01'",
                    {Variant(id)}),
              0);
    EXPECT_DOUBLE_EQ(getRate("2026-04-02"), 4);
    // With February's rate deleted, 2 March falls back to January's 1; were it still there, the
    // answer would be 2.
    EXPECT_DOUBLE_EQ(getRate("2026-03-02"), 1);
}

TEST_F(CurrencyCard, ANewCurrencyTakesTheCallersClassAndItsNextCodeFromTheStar) {
    // The star typed below is expected to give the code after this one, 42.
    object("RATEMONEY", "41", "Евро");
    // Fixed here so that the stored object can be looked up after the card is closed.
    const QString id = "{0A1B2C3D-0000-4000-8000-0000000000C7}";
    RecDll rec = record(id, "RATEMONEY");
    rec.New = true;
    QString caption = open("Qiv_RATEMONEY", rec, [&](QWidget* form) {
        auto* code = child<QLineEdit>(form, "C_Code");
        code->setFocus();
        QTest::keyClick(code, '*');
        EXPECT_EQ(code->text(), "42");
        retype(form, "C_Title", "Фунт");
        QTest::keyClick(child(form, "C_Title"), Qt::Key_Return);
        // Rates belong to a stored currency: now one may be added.
        EXPECT_TRUE(child<QToolButton>(form, "Btn_Ins_Qiv")->isEnabled());
    });
    EXPECT_EQ(caption, "");
    EXPECT_EQ(codeOf(id), "42");
    EXPECT_EQ(
        value("select ClassID::text from dbo.Object where RowGuid = $1::uuid", {Variant(id)}).toString(),
        "RATEMONEY");
}

} // namespace
