// The list window's choice of kinds by what the caller asks, F2, and the lists by type: their columns,
// filters and sums.
#include "TolvaneFixture.h"

#include "controls/mGrid.h"
#include "controls/mGridColumn.h"

#include <QDateEdit>

using namespace zelm;
using namespace zelm::test;
using Fixture = zelm::test::TolvaneTest;

namespace {

// Takes only visible columns, in the order the grid gives them, so a comparison covers both the
// choice of columns and their order.
QStringList captions(QWidget* form) {
    QStringList c;
    for (TmGridColumn* col : Fixture::grid(form)->visibleColumns())
        c << col->caption();
    return c;
}
// Selects the first kind with this type code. A missing kind is recorded as a failure without
// stopping the test, and the selection then stays where it was.
void focusKind(QWidget* form, const QString& type) {
    QTreeWidget* t = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        if (t->topLevelItem(i)->text(1) == type) {
            t->setCurrentItem(t->topLevelItem(i));
            return;
        }
    ADD_FAILURE() << "no kind " << type.toStdString();
}
// Setting the dates alone is not relied on to load anything; the click on the button does that, as
// a user would.
void loadPeriod(QWidget* form, QDate d1, QDate d2) {
    form->findChild<QDateEdit*>(QStringLiteral("Date_1"))->setDate(d1);
    form->findChild<QDateEdit*>(QStringLiteral("Date_2"))->setDate(d2);
    TolvaneTest::click(form, "Btn_Load");
}

// Goes from the loosest filter to the tightest: a counterparty alone, a caller's kind, related
// kinds cut down by user rights, then one fixed kind. Results are sorted before comparing where
// the order in the tree is not what is checked.
TEST_F(TolvaneTest, KindsFollowWhatTheCallerAsks) {
    const QString agent = object(QStringLiteral("AGENT"), QStringLiteral("K1"), QStringLiteral("Контрагент"));
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    QStringList types;
    QString caption;
    // A counterparty alone (the counterparty card).
    filter.ContrID = Variant(agent);
    list([&](QWidget* form) { types = kindTypes(form); });
    EXPECT_EQ(sorted(types),
              sorted({"10", "13", "16", "23", "310", "311", "313", "330", "331", "333", "391"}));
    // The caller's kind of type 16 gives 310; 311 and 313 give 330 and 331.
    for (const auto& [caller, expected] :
         {std::pair{16, QStringList{"310"}}, std::pair{311, QStringList{"330", "331"}},
          std::pair{313, QStringList{"330", "331"}}}) {
        filter.Clear();
        filter.VDCID = Variant(kindOf(caller));
        filter.ContrID = Variant(agent);
        list([&](QWidget* form) {
            types = kindTypes(form);
            caption = form->windowTitle();
        });
        EXPECT_EQ(sorted(types), expected) << caller;
        // The title ends with the counterparty because kind and counterparty are both set; the
        // first half differs with each caller.
        EXPECT_TRUE(caption.endsWith(QStringLiteral(" - Контрагент"))) << caption.toStdString();
    }
    // The related kinds of the caller's kind, as far as the user may see them, whatever else is asked.
    const QString caller = kindOf(330);
    // Kinds 310, 313 and 60 are related, and the user may see 310, 60 and 101. Only 310 and 60 are
    // in both sets, so 313 fails on rights and 101 on relation.
    for (const char* code : {"310", "313", "60"})
        mask("VDCRELDOC", caller, QString::fromLatin1(code));
    for (const char* code : {"310", "60", "101"})
        mask("VDCUSER", userId.toString(), QString::fromLatin1(code));
    filter.Clear();
    filter.VDCID = Variant(caller);
    // TypeDoc and DocVdcID are set to values that would choose other kinds, to show that stored
    // relations take precedence over them.
    filter.TypeDoc = Variant("13");
    filter.DocVdcID = Variant(kindOf(99));
    list([&](QWidget* form) { types = kindTypes(form); });
    EXPECT_EQ(sorted(types), sorted({"310", "60"}));
    // Folder kinds never show; a fixed kind shows alone.
    exec(QStringLiteral("insert into dbo.VarLvl (MasterID, FieldName) values ($1::uuid, 'DOCDIR')"),
         {Variant(kindOf(310))});
    // The same filter as before: once 310 is marked as a folder, 60 is all that remains of the
    // two.
    list([&](QWidget* form) { types = kindTypes(form); });
    EXPECT_EQ(types, QStringList{"60"});
    filter.Clear();
    filter.VDCID = Variant(kindOf(10));
    filter.DocVdcID = Variant(kindOf(13));
    list([&](QWidget* form) { types = kindTypes(form); });
    EXPECT_EQ(types, QStringList{"13"});
}

// The user may see 10 and 13, and the filter fixes the tree to 13. The first F2 adds 10 and 13,
// and the second adds the same two again, so one kind grows to five entries with repeats.
TEST_F(TolvaneTest, F2AppendsEveryKindTheRolesAllowEachTime) {
    mask("VDCUSER", userId.toString(), QStringLiteral("13"));
    mask("VDCUSER", userId.toString(), QStringLiteral("10"));
    filter.VDCID = Variant(kindOf(10));
    filter.DocVdcID = Variant(kindOf(13));
    filter.ContrID = Variant(object(QStringLiteral("AGENT"), QStringLiteral("K2")));
    filter.DocID = Variant(doc01(10, QDate(2024, 5, 1)));
    QStringList types;
    // The login's own user object decides here; the test's login is that user.
    list([&](QWidget* form) {
        key(form, "Tree", Qt::Key_F2);
        key(form, "Tree", Qt::Key_F2);
        types = kindTypes(form);
    });
    EXPECT_EQ(types, (QStringList{"13", "10", "13", "10", "13"}));
    // The window clears these in the caller's own record, so the change is visible here after the
    // call.
    EXPECT_TRUE(filter.DocID.isNull());
    EXPECT_TRUE(filter.ContrID.isNull());
}

// Each part opens a list of one type and notes its columns, row count or total inside the hook,
// because the window is gone once the call returns. The checks follow outside.
TEST_F(TolvaneTest, ListsShowTheColumnsAndSumsOfTheirType) {
    const QString agent = object(QStringLiteral("AGENT"), QStringLiteral("K3"), QStringLiteral("Клиент"));
    // Of these two type 13 documents only the first belongs to the counterparty. The total must
    // therefore be 30.00; 42.00 would mean the filter was not applied.
    doc01(13, QDate(2024, 5, 2), agent, 30);
    doc01(13, QDate(2024, 5, 3), {}, 12);
    doc01(51, QDate(2024, 5, 3), agent, 7);
    doc01(51, QDate(2024, 5, 4), {}, 8);
    header(394, QDate(2024, 5, 3), agent, 5);
    QStringList cash, order, supply;
    int cashRows = 0, payRows = 0;
    QString total;
    filter.ContrID = Variant(agent);
    filter.VDCID = Variant::null();
    list([&](QWidget* form) {
        focusKind(form, QStringLiteral("13"));
        loadPeriod(form, QDate(2024, 5, 1), QDate(2024, 5, 31));
        cash = captions(form);
        cashRows = Fixture::rows(form);
        TmGridColumn* out = Fixture::grid(form)->columnByField(QStringLiteral("Pul_C"));
        // If the column is missing the total stays empty, so the test fails at the comparison and
        // does not crash on a null column.
        total = out ? Fixture::grid(form)->footerText(out) : QString();
    });
    EXPECT_EQ(cash, (QStringList{" ", "№", "Дата", "Хозяйственная операция", "От кого, кому или за что",
                                 "Форма расчета", "Состояние", "Валюта", "Приход", "Расход", "Примечание"}));
    EXPECT_EQ(cashRows, 1); // only the counterparty's
    EXPECT_EQ(total, QStringLiteral("30.00"));
    // Type 51 is not filtered by the counterparty; 394 has no paid column.
    filter.Clear();
    // Fixing the kind leaves a single entry in the tree, so no kind has to be focused before
    // loading.
    filter.DocVdcID = Variant(kindOf(51));
    filter.VDCID = Variant(kindOf(10));
    filter.ContrID = Variant(agent);
    list([&](QWidget* form) {
        loadPeriod(form, QDate(2024, 5, 1), QDate(2024, 5, 31));
        payRows = Fixture::rows(form);
    });
    // Both type 51 documents count, the one with the counterparty and the one without, although
    // the filter names a counterparty.
    EXPECT_EQ(payRows, 2);
    filter.DocVdcID = Variant(kindOf(394));
    list([&](QWidget* form) {
        loadPeriod(form, QDate(2024, 5, 1), QDate(2024, 5, 31));
        supply = captions(form);
    });
    EXPECT_FALSE(supply.contains(QStringLiteral("Погашено")));
    EXPECT_TRUE(supply.contains(QStringLiteral("Склад получатель")));
    // The related window's 394 list has no receiving stock column.
    chooseRelated(Variant::null(), 394, [&](QWidget* form) { order = captions(form); });
    EXPECT_FALSE(order.contains(QStringLiteral("Склад получатель")));
}

// Two documents of type 17 lie a month apart and the period covers May, so one row is expected.
// The columns are the plain set of date, number and sum.
TEST_F(TolvaneTest, TypesWithoutAColumnSetListTheirTableAndPeriodAndBadPeriodsAreRefused) {
    doc01(17, QDate(2024, 5, 6));
    doc01(17, QDate(2024, 4, 6));
    filter.DocVdcID = Variant(kindOf(17));
    filter.VDCID = Variant(kindOf(10));
    int shown = 0;
    QStringList cols;
    list([&](QWidget* form) {
        loadPeriod(form, QDate(2024, 5, 1), QDate(2024, 5, 31));
        shown = Fixture::rows(form);
        cols = captions(form);
        // The reversed period is tried last, after the row count and columns were taken, so the
        // refused load cannot affect them. Its message is checked as the latest one shown.
        loadPeriod(form, QDate(2024, 5, 31), QDate(2024, 5, 1));
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(cols, (QStringList{"Дата", "№", "Сумма"}));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Начало периода позже его конца"));
}

// Stores a period setting of 1 for kind 13 and opens the list without touching the dates. The
// window is expected to run from 1 January of the working date's year up to the working date
// itself, 15 May, which SetUp fixes. Nothing is loaded; just the two date fields are read.
TEST_F(TolvaneTest, KindPeriodsStartFromTheWorkingDate) {
    exec(QStringLiteral(
             "insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'DATEPERIOD', 1)"),
         {Variant(kindOf(13))});
    filter.DocVdcID = Variant(kindOf(13));
    filter.VDCID = Variant(kindOf(10));
    QDate d1, d2;
    list([&](QWidget* form) {
        d1 = form->findChild<QDateEdit*>(QStringLiteral("Date_1"))->date();
        d2 = form->findChild<QDateEdit*>(QStringLiteral("Date_2"))->date();
    });
    EXPECT_EQ(d1, QDate(2024, 1, 1));
    EXPECT_EQ(d2, QDate(2024, 5, 15));
}

} // namespace
