/*
 * Drives three month and period controls through the same menus, buttons, keys and wheel events a
 * user would, then checks the date each one holds. The period button computes a first and last
 * moment from a tag and reports through a callback. The month editor keeps its own date, emits a
 * signal on change and, when bound to a dataset, only displays the field. The spinner does write
 * its bound field, leaving the row in edit state until the test posts it. Tests that need
 * translated names or a real table run on a database fixture.
 */
#include "controls/mDbSpinMonth.h"
#include "controls/mMonth.h"
#include "controls/mPeriod.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/tests/db/DbTest.h"
#include "runtime/ZelmLibDates.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace zelm {
namespace {

// PeriodOf takes the current moment as an argument, so the year and quarter edges can be tested
// with fixed dates. For tag 4 on 10 January 2024 the month before lies in the previous year, 1 to
// 31 December 2023. For tag 3 in February 2024 the last day is the 29th, because 2024 is a leap
// year.
TEST(PeriodButton, PresetsCoverTheirPeriodsAcrossYearAndQuarterEdges) {
    struct Case {
        int tag;
        QDateTime now;
        QDate first, last;
    };
    const QDateTime jan(QDate(2024, 1, 10), QTime(9, 30));
    const QDateTime may(QDate(2024, 5, 15), QTime(12, 0));
    const Case cases[] = {
        {4, jan, QDate(2023, 12, 1), QDate(2023, 12, 31)}, // month before in January
        {5, may, QDate(2024, 4, 1), QDate(2024, 6, 30)},   // quarter on 15 May
        {2, may, QDate(2024, 5, 13), QDate(2024, 5, 19)},  // Monday to Sunday
        {3, QDateTime(QDate(2024, 2, 10), QTime()), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {6, may, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {1, may, QDate(2024, 5, 14), QDate(2024, 5, 14)},
    };
    for (const Case& c : cases) {
        const auto [d1, d2] = TmPeriod::PeriodOf(c.tag, c.now);
        EXPECT_EQ(d1.date(), c.first) << c.tag;
        EXPECT_EQ(d2.date(), c.last) << c.tag;
        // From tag 2 on, the period spans whole days, from midnight to the last millisecond, so a
        // comparison with both ends takes in the entire last day. Tag 1 is checked by date alone.
        if (c.tag >= 2) {
            EXPECT_EQ(d1.time(), QTime(0, 0)) << c.tag;
            EXPECT_EQ(d2.time(), QTime(23, 59, 59, 999)) << c.tag;
        }
    }
}

TEST(PeriodButton, ChoosingAnEntryFromItsMenuSetsTheDatesAndTellsTheForm) {
    TmPeriod period;
    int told = 0;
    period.OnDateChange = [&](TmPeriod* sender) {
        EXPECT_EQ(sender, &period);
        ++told;
    };
    // Entries are picked by position, so inserting or reordering menu items breaks this test; the
    // caption check beside it shows which entry was meant. trigger() runs the action without
    // opening the menu.
    QAction* month = period.PopMonth()->actions().at(3);
    EXPECT_EQ(month->text(), QStringLiteral("Месяц"));
    month->trigger();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(period.Date_1.date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    // Unassigned: only the dates change.
    period.OnDateChange = nullptr;
    // Entry 6 is the current year, so its second date is 31 December. The callback has just been
    // cleared, and the choice must still go through without calling it.
    period.PopMonth()->actions().at(6)->trigger();
    EXPECT_EQ(period.Date_2.date(), QDate(QDate::currentDate().year(), 12, 31));
}

// Typed a character at a time; QTest knows only the keys of Latin letters.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // A key sequence can be built from an ASCII character, which yields its key code. Cyrillic
        // letters get Key_unknown instead, and the editor receives them through the text carried
        // in the event.
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? QKeySequence(c)[0].key() : Qt::Key_unknown,
                        Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

struct MonthEditor : ::testing::Test {
    TmMonth month;
    // Finds the inner line edit by its object name. Renaming that child in the control makes this
    // return null, and the tests that use it would then dereference a null pointer.
    QLineEdit* edit() { return month.findChild<QLineEdit*>(QStringLiteral("MonthText")); }
};

TEST_F(MonthEditor, StartsOnTheFirstOfThisMonthAndShowsNameAndYear) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(month.Date(), QDate(today.year(), today.month(), 1));
    month.SetDate(QDate(2024, 3, 15));
    EXPECT_EQ(month.text(), QStringLiteral("Март 2024"));
    // "Прошлый год" from the menu gives the first of March a year earlier.
    month.FillPopMonth();
    // Twelve months stand between the two year entries, so the index of a month entry equals its
    // month number: at(12) is December of the year shown, here 2023.
    ASSERT_EQ(month.PopMonth()->actions().size(), 14);
    EXPECT_EQ(month.PopMonth()->actions().at(0)->text(), QStringLiteral("Прошлый год"));
    EXPECT_EQ(month.PopMonth()->actions().at(13)->text(), QStringLiteral("Следуюший год"));
    month.PopMonth()->actions().at(0)->trigger();
    EXPECT_EQ(month.Date(), QDate(2023, 3, 1));
    month.PopMonth()->actions().at(12)->trigger();
    EXPECT_EQ(month.Date(), QDate(2023, 12, 1));
    month.PopMonth()->actions().at(13)->trigger();
    EXPECT_EQ(month.text(), QStringLiteral("Декабрь 2024"));
    // Filled once only.
    month.FillPopMonth();
    EXPECT_EQ(month.PopMonth()->actions().size(), 14);
}

TEST_F(MonthEditor, MonthNamesAreTheRuntimesForTheLanguageGiven) {
    // Which number is Turkmen is the runtime's business; the editor passes the ini file's number on.
    month.SetDate(QDate(2024, 1, 1));
    // The expected text comes from the same runtime function with the same language value, so the
    // test ties the editor to that function and not to particular translations. The empty string
    // stands for a language left unset.
    for (const char* lang : {"1", "419", ""}) {
        month.mLang = QString::fromUtf8(lang);
        month.RefreshData();
        EXPECT_EQ(month.text(),
                  GetMonthTitle(Variant(QString::fromUtf8(lang)), Variant(1), Variant(QString())) +
                      QStringLiteral(" 2024"))
            << lang;
    }
}

TEST_F(MonthEditor, KeysWheelButtonsAndTypingMoveTheMonthAndTellTheForm) {
    month.SetDate(QDate(2024, 1, 31));
    // The spy is attached after SetDate, so setting the starting date is not among the changes
    // counted at the end.
    QSignalSpy told(&month, &TmMonth::OnDateChange);
    edit()->setFocus();
    QTest::keyClick(edit(), Qt::Key_Up);
    // An arrow step keeps the day where it can and clips it to the month's length: 31 January
    // becomes 29 February. The lost days do not come back, so two steps down give 29 January and
    // then 29 December 2023.
    EXPECT_EQ(month.Date(), QDate(2024, 2, 29));
    QTest::keyClick(edit(), Qt::Key_Down);
    QTest::keyClick(edit(), Qt::Key_Down);
    EXPECT_EQ(month.Date(), QDate(2023, 12, 29));
    QTest::keyClick(edit(), Qt::Key_PageUp);
    // Page Up moves a whole year and also drops to the first of the month, from 29 December 2023
    // to 1 December 2024, unlike the arrow keys, which keep the day.
    EXPECT_EQ(month.Date(), QDate(2024, 12, 1));
    QTest::mouseClick(month.findChild<QToolButton*>(QStringLiteral("BtnDown")), Qt::LeftButton);
    EXPECT_EQ(month.Date(), QDate(2024, 11, 1));

    // An angle delta of 120 is one notch of an ordinary wheel, turned away from the user, and
    // counts as one month forward.
    QWheelEvent wheel(QPointF(5, 5), month.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&month, &wheel);
    EXPECT_EQ(month.Date(), QDate(2024, 12, 1));

    struct Typed {
        const char* text;
        QDate month;
    };
    // Each case starts from the month the previous one left. "2020-7" shows that the year may come
    // first, and "ноябрь" without a year keeps 2020. Month 13 is refused and, like the unknown
    // word, leaves November 2020 in place.
    const Typed typed[] = {{"03.2022", QDate(2022, 3, 1)}, {"сен 2021", QDate(2021, 9, 1)},
                           {"2020-7", QDate(2020, 7, 1)},  {"ноябрь", QDate(2020, 11, 1)},
                           {"нечто", QDate(2020, 11, 1)}, // nothing it knows: the month stays
                           {"13.2020", QDate(2020, 11, 1)}};
    for (const Typed& t : typed) {
        edit()->selectAll();
        type(edit(), QString::fromUtf8(t.text));
        QTest::keyClick(edit(), Qt::Key_Return);
        EXPECT_EQ(month.Date(), t.month) << t.text;
        // After Enter the editor must show its own formatted text again, even when the typed text
        // was refused.
        EXPECT_EQ(month.text(), month.GetText()) << t.text;
    }
    // Six changes come from Up, Down twice, Page Up, the button and the wheel, and four from the
    // typed texts that were understood. The two refused texts emit nothing, which gives ten.
    EXPECT_EQ(told.count(), 10);
}

TEST_F(MonthEditor, AltDownPopsTheMonthMenuUpAndAChoiceSetsTheMonth) {
    month.show();
    month.SetDate(QDate(2024, 5, 1));
    edit()->setFocus();
    QTest::keyClick(edit(), Qt::Key_Down, Qt::AltModifier);
    QMenu* menu = month.PopMonth();
    // The key click returns while the menu is still open, so the test can go on to steer it. The
    // keys must wait until the popup is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Down to "Февраль" (second entry after "Прошлый год") and Enter.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(month.Date(), QDate(2024, 2, 1));
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(MonthEditor, BoundToAFieldItFollowsTheRowAndNeverWritesIt) {
    db::Dataset ds;
    ds.addField(QStringLiteral("d"), db::FieldType::Date);
    ASSERT_TRUE(ds.open());
    // Each row is appended, filled and posted before the next, which leaves the cursor on the last
    // row; hence the call to first() before binding.
    for (const QDate& d : {QDate(2024, 3, 15), QDate(2023, 7, 2)}) {
        ASSERT_TRUE(ds.append());
        ds.field(0).setValue(Variant::fromDate(d));
        ASSERT_TRUE(ds.post());
    }
    ds.first();
    month.setDataSource(&ds, QStringLiteral("d"));
    EXPECT_EQ(month.text(), QStringLiteral("Март 2024"));
    ds.next();
    EXPECT_EQ(month.text(), QStringLiteral("Июль 2023"));
    QSignalSpy told(&month, &TmMonth::OnDateChange);
    // The step moves the editor from July to August and emits the signal, yet the field is left
    // alone. A form that wants the new month stored has to do so in its own handler.
    month.BtnUpDown(true);
    // The form heard of August; the editor shows its field again, which stays July.
    EXPECT_GE(told.count(), 1);
    EXPECT_EQ(ds.field(0).asDate(), QDate(2023, 7, 2));
    EXPECT_EQ(month.text(), QStringLiteral("Июль 2023"));
    ds.close();
    // Closing the dataset clears the text, so no month of a row that is gone stays on show.
    EXPECT_EQ(month.text(), QString());
}

struct TranslatedMonth : db::test::DbTest {};

TEST_F(TranslatedMonth, NamesAndMenuComeFromTheLanguageTableOfItsSection) {
    // Clearing the section first makes the two inserted rows its whole content. The count of 1 at
    // the end then proves that the missing caption was added while the menu was filled.
    exec("delete from dbo.Lang where ClassID = 'Месяцы'");
    exec("insert into dbo.Lang (LangID, ClassID, Code, Txt) values (442, 'Месяцы', 'Март', 'Mart'), "
         "(442, 'Месяцы', 'Прошлый год', 'Geçen ýyl')");
    db::Query q(conn);
    TmMonth month;
    // Dataset, language and section are in place before SetDate, so the first text is already
    // translated. The earlier test, which changes the language after the date, has to call
    // RefreshData.
    month.DataSet = &q;
    month.mLang = QStringLiteral("442");
    month.mSection = QStringLiteral("Месяцы");
    month.SetDate(QDate(2024, 3, 15));
    EXPECT_EQ(month.text(), QStringLiteral("Mart 2024"));
    month.FillPopMonth();
    EXPECT_EQ(month.PopMonth()->actions().at(0)->text(), QStringLiteral("Geçen ýyl"));
    // A caption the section lacks is added to it, as the translator does.
    EXPECT_EQ(scalar("select count(*) from dbo.Lang where LangID = 442 and ClassID = 'Месяцы' and "
                     "Code = 'Следуюший год'")
                  .toInt(),
              1);
}

// Gives each test a temporary table with three rows: a month end, a null and a date before 1900.
// The spinner is declared after the dataset, so it is destroyed first and never outlives the
// dataset it is bound to.
struct SpinMonth : db::test::DbTest {
    void SetUp() override {
        DbTest::SetUp();
        exec("create temp table pay (id int primary key, month date)");
        exec("insert into pay values (1, '2024-01-31'), (2, null), (3, '1899-12-01')");
        ds.setSql("select * from pay order by id");
        // Names the table and key column that post() uses to write a changed row back.
        ds.setUpdateTable("pay", {"id"});
        ASSERT_TRUE(ds.open());
        spin.setDataSource(&ds, QStringLiteral("month"));
    }
    db::Dataset ds{&conn};
    TmDbSpinMonth spin;
};

TEST_F(SpinMonth, TheNextArrowWritesOneCalendarMonthLaterClippedToTheMonthsEnd) {
    EXPECT_EQ(spin.GetText(), QStringLiteral("Январь 2024"));
    QTest::mouseClick(spin.findChild<QToolButton*>(QStringLiteral("BtnUp")), Qt::LeftButton);
    EXPECT_EQ(spin.Date(), QDate(2024, 2, 29));
    // The arrow puts the row into edit state and changes the field, but the table sees the new
    // date only after post().
    EXPECT_EQ(ds.state(), db::DatasetState::Edit);
    EXPECT_EQ(ds.field(QStringLiteral("month")).asDate(), QDate(2024, 2, 29));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(scalar("select month from pay where id = 1").toDate(), QDate(2024, 2, 29));
    QTest::mouseClick(spin.findChild<QToolButton*>(QStringLiteral("BtnDown")), Qt::LeftButton);
    // The two steps back start from the clipped day, so they give 29 January and then 29 December
    // 2023, not the 31st.
    QTest::mouseClick(spin.findChild<QToolButton*>(QStringLiteral("BtnDown")), Qt::LeftButton);
    EXPECT_EQ(ds.field(QStringLiteral("month")).asDate(), QDate(2023, 12, 29));
}

TEST_F(SpinMonth, TheMenuWritesYearsMonthsAndTheCurrentMonth) {
    const QStringList captions = [&] {
        QStringList l;
        for (QAction* a : spin.PopMonth()->actions())
            l << a->text();
        return l;
    }();
    EXPECT_EQ(captions, spin.Lst);
    EXPECT_EQ(captions.size(), 15);
    // Entry 0 goes back a year from 31 January 2024 and lands on the first of the month. Entries
    // are chosen by position: 6 is June of the year now shown, and 14 is the current month.
    spin.PopMonth()->actions().at(0)->trigger();
    EXPECT_EQ(ds.field(QStringLiteral("month")).asDate(), QDate(2023, 1, 1));
    spin.PopMonth()->actions().at(6)->trigger();
    EXPECT_EQ(ds.field(QStringLiteral("month")).asDate(), QDate(2023, 6, 1));
    spin.PopMonth()->actions().at(14)->trigger();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(ds.field(QStringLiteral("month")).asDate(), QDate(today.year(), today.month(), 1));
}

TEST_F(SpinMonth, NullAndDatesBefore1900ShowNoText) {
    // Rows count from 0, so this is the null row and moveTo(2) is the one from 1899.
    ds.moveTo(1);
    EXPECT_FALSE(spin.Date().isValid());
    EXPECT_EQ(spin.GetText(), QString());
    ds.moveTo(2);
    EXPECT_EQ(spin.GetText(), QString());
    // Unbound, the arrows move only the spinner's own month.
    TmDbSpinMonth alone;
    alone.SetDate(QDate(2024, 1, 31));
    alone.Click(true);
    EXPECT_EQ(alone.Date(), QDate(2024, 2, 29));
}

} // namespace
} // namespace zelm
