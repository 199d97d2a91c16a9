// The document journal as the user meets it: opened from the host, a kind focused, the period changed,
// the documents listed with their columns and totals, the layout kept; and what bad input does.
#include "TavrelFormFixture.h"
#include "tests/support/PlainUser.h"

#include "../JournalSql.h"
#include "../U_Form_Doc.h"
#include "controls/mGrid.h"
#include "runtime/ZelmLibIni.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QMdiArea>
#include <QMenu>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUuid>

using namespace zelm;
using namespace zelm::test;

namespace {

// Each form type is opened, checked and destroyed in turn, so no two forms are alive at once. The
// area is a child of the host, which owns and deletes it.
TEST_F(TavrelTest, OpensInEveryInterfaceTypeAndClosesWithItsNotice) {
    auto* mdi = new QMdiArea(&host);
    mdi->setGeometry(0, 0, 1100, 650);
    for (int type : {0, 1, 2}) {
        QWidget* form = open(type, 2);
        ASSERT_TRUE(form) << type;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Документы"));
        EXPECT_GT(form->findChild<QTreeWidget*>(QStringLiteral("Tree"))->topLevelItemCount(), 0);
        // Cleared just before close(), so the pair found afterwards can only come from this
        // closing. Its second number equals the second argument given to open().
        host.notices.clear();
        form->close();
        EXPECT_TRUE(host.notices.contains({998, 2})) << type;
        delW(form);
        // Deferred deletions wait for an event loop, which a test body does not return to.
        // Flushing them here, for all receivers because of the null pointer, ends this form before
        // the next type is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The modal type is freed by the call; an unknown type opens nothing.
    ScopedModalHook hook([](QWidget* f) { f->close(); });
    // For type 3 the hook closes the form from inside the modal run; without it open() would wait
    // for a user.
    EXPECT_EQ(open(3, 2), nullptr);
    EXPECT_EQ(open(4, 2), nullptr);
}

// A role is a row of Object_Msk under ROLESUSER that ties the user's object to a code. The test
// checks a form opened with both roles and then one opened without them, so a control that ignored
// the roles would fail in one half.
TEST_F(TavrelTest, RolesGiveTheExchangeEntriesAndLockThePeriod) {
    // Role 1005 alone: the exchange button with only the sending entry; 1001 locks the period.
    for (const char* code : {"1005", "1001"})
        exec(QStringLiteral(
                 "insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) select 'ROLESUSER', RowGuid, $1 "
                 "from dbo.Object where ClassID = 'USERS' and Code = session_user::text"),
             {Variant(code)});
    // The roles are in place before open(), and a new form is opened after they are deleted, so
    // neither half relies on an open form noticing a changed role.
    QWidget* form = open();
    ASSERT_TRUE(form);
    // isHidden() tells whether the button itself was hidden, whatever its parents are, so the
    // check does not depend on the form being on screen.
    EXPECT_FALSE(form->findChild<QToolButton*>(QStringLiteral("Btn_Salvorn"))->isHidden());
    QStringList enabled;
    // Gathering the enabled names into one list lets a single comparison catch both a missing
    // entry and one that should have stayed disabled.
    for (const char* name : {"P_Exp", "P_Imp", "P_DocToFile", "P_Sync"})
        if (form->findChild<QAction*>(QString::fromLatin1(name))->isEnabled())
            enabled << QString::fromLatin1(name);
    EXPECT_EQ(enabled, QStringList{"P_DocToFile"});
    EXPECT_FALSE(form->findChild<QDateEdit*>(QStringLiteral("Date_1"))->isEnabled());
    delW(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The delete goes by code alone, so it clears both roles for every user and not just for the
    // session's.
    exec(QStringLiteral(
        "delete from dbo.Object_Msk where MasterID = 'ROLESUSER' and CodeMsk in ('1005', '1001')"));
    form = open();
    EXPECT_TRUE(form->findChild<QToolButton*>(QStringLiteral("Btn_Salvorn"))->isHidden());
    EXPECT_TRUE(form->findChild<QDateEdit*>(QStringLiteral("Date_1"))->isEnabled());
    delW(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each change to the data is followed by triggering a mode action, because that is what fills the
// tree again. The steps build on each other: kind 13 loses its ACTIVEDOC mark first, and the
// user's mask is brought in on top of that.
TEST_F(TavrelForm, TreeShowsTheActiveKindsOfEachModeThatTheUserMaySee) {
    QStringList types = kindTypes();
    EXPECT_TRUE(types.contains(QStringLiteral("310")));
    EXPECT_TRUE(types.contains(QStringLiteral("13")));
    EXPECT_FALSE(types.contains(QStringLiteral("100")));

    // The comparison is with the whole list, so it also proves that the kinds of the first mode
    // have left the tree.
    form->findChild<QAction*>(QStringLiteral("P_ItemSaldo"))->trigger();
    EXPECT_EQ(kindTypes(), QStringList{QStringLiteral("100")});
    EXPECT_EQ(form->findChild<QToolButton*>(QStringLiteral("Btn_VDC"))->text(), QStringLiteral("Остатки"));

    // An inactive kind goes; with MULTIUSER in another edition only the kinds of the user's mask stay.
    exec(QStringLiteral("delete from dbo.VarLvl where MasterID = $1::uuid and FieldName = 'ACTIVEDOC'"),
         {Variant(kindOf(13))});
    exec(QStringLiteral("insert into dbo.VarLvl (MasterID, FieldName) values (dbo.VarID(), 'MULTIUSER')"));
    // Kinds 310 and 13 go into the mask and 330 stays out. The next refill still shows 330, so the
    // setting and the mask rows do not narrow the tree by themselves; they take effect once
    // srm.UID changes below.
    exec(QStringLiteral(
        "insert into dbo.Object_Msk (MasterID, CodeID, MskID, CodeMsk) select 'VDCUSER', "
        "u.RowGuid, k.RowGuid, k.Code from dbo.Object u, dbo.Object k where u.ClassID = 'USERS' "
        "and u.Code = session_user::text and k.ClassID = 'VDC' and k.Code in ('310', '13')"));
    form->findChild<QAction*>(QStringLiteral("P_ItemVDC"))->trigger();
    EXPECT_TRUE(kindTypes().contains(QStringLiteral("330")));
    EXPECT_FALSE(kindTypes().contains(QStringLiteral("13")));

    srm.UID = Variant("Vesk");
    form->findChild<QAction*>(QStringLiteral("P_ItemVDC"))->trigger();
    // A kind has to pass both filters: 330 is active but not in the mask, 13 is in the mask but no
    // longer active, which leaves 310.
    EXPECT_EQ(kindTypes(), QStringList{QStringLiteral("310")});
}

// The expected figures are taken straight from dbo.DocHeader, not from the journal's own
// statement, so an error in that statement cannot hide in both sides of a comparison.
TEST_F(TavrelForm, FocusedKindListsItsDocumentsOfThePeriodWithColumnsAndTotals) {
    focus(310);
    // The working date's month is not what the kind asks for: the pickers keep today until changed.
    setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    load();
    const QString kind = kindOf(310);
    // The upper bound is the first day of the next month, excluded, so a document with a time of
    // day on 31 January still counts, as it must when the picker's last day belongs to the period.
    const long expected =
        count(QStringLiteral("select count(*) from dbo.DocHeader where VDCID = $1::uuid and "
                             "DocDate >= '2024-01-01' and DocDate < '2024-02-01'"),
              {Variant(kind)});
    // With no documents the comparisons below would hold for an empty list and prove nothing.
    ASSERT_GT(expected, 0);
    EXPECT_EQ(view->model()->rowCount(), expected);
    // Only the first six captions are compared, in the order shown; the first is a single space,
    // not an empty text.
    EXPECT_EQ(shownCaptions().mid(0, 6),
              (QStringList{" ", "Дата", "№", "Поставщик", "Склад получатель", "Тип"}));
    // The sum is formatted by the database to match the footer's text: FM drops the padding and
    // the 0 before the point keeps a leading digit, so a half comes out as 0.50.
    const QString total =
        value(QStringLiteral("select to_char(sum(DocSum), 'FM999999990.00') from dbo.DocHeader where VDCID = "
                             "$1::uuid and DocDate >= '2024-01-01' and DocDate < '2024-02-01'"),
              {Variant(kind)})
            .toString();
    EXPECT_EQ(grid()->footerText(grid()->columnByField(QStringLiteral("DocSum"))), total);
    // Supplier titles come with the rows.
    const int row = grid()->currentRow() < 0 ? 0 : grid()->currentRow();
    // Row 0 is a valid fallback when no row is current, since the list is known to hold at least
    // one document.
    const QString agent = grid()->value(row, QStringLiteral("AgentID")).toString();
    EXPECT_EQ(grid()->value(row, QStringLiteral("Title_Agent")).toString(),
              value(QStringLiteral("select Title from dbo.Object where RowGuid = $1::uuid"), {Variant(agent)})
                  .toString());

    // Another month: the load runs when the user asks for it.
    setPeriod(QDate(2024, 2, 1), QDate(2024, 2, 29));
    EXPECT_EQ(view->model()->rowCount(), expected);
    load();
    EXPECT_EQ(view->model()->rowCount(),
              count(QStringLiteral("select count(*) from dbo.DocHeader where VDCID = $1::uuid and DocDate >= "
                                   "'2024-02-01' and DocDate < '2024-03-01'"),
                    {Variant(kind)}));

    // The period button sets the pickers.
    auto* pop = form->findChild<QMenu*>(QStringLiteral("PopMonth"));
    // The entry is picked by its position from zero, and separators count as actions too, so a
    // change to the menu's order moves this index. The expected result is 1 January of the current
    // year in the first picker.
    pop->actions().at(6)->trigger();
    EXPECT_EQ(form->findChild<QDateEdit*>(QStringLiteral("Date_1"))->date(),
              QDate(QDate::currentDate().year(), 1, 1));
}

// The rows are read in document number order, so index 2 is the expense with number 3 throughout
// this test.
TEST_F(TavrelForm, CashOrdersSplitReceiptsAndExpensesAndMarkTheirRows) {
    // Two receipts on the cash account and an expense from it, in a month of their own.
    const QString kind = kindOf(13);
    // The person's id goes into Un_1_ID of all three orders, but for the expense that is the side
    // of account 62, so this title is what its counterparty column has to show.
    const QString person = object(QStringLiteral("PERSON"), QStringLiteral("P-1"), QStringLiteral("Айна"));
    // The fields are number, Unit, Cor and sum. A receipt has account 50 or its 50.1 as Unit, the
    // expense has 50 as Cor. The first element spells out std::tuple so that the braced ones after
    // it take the same type.
    for (auto [num, unit, cor, sum] :
         {std::tuple{1, "50", "62", 100}, {2, "50.1", "62", 50}, {3, "62", "50", 30}})
        exec(QStringLiteral(
                 "insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up, Unit, UnitID, Un_1_ID, "
                 "Cor, CorID, DocSum) values ($1::uuid, 13, $2, '2025-03-05 10:00', '2025-03-01', $3::text, "
                 "dbo.ObjectID('ACCOUNT', $3::text), $5::uuid, $4::text, dbo.ObjectID('ACCOUNT', $4::text), "
                 "$6)"),
             {Variant(kind), Variant(num), Variant(unit), Variant(cor), Variant(person), Variant(sum)});
    // The colour is not a column of the order but a separate VarIvl row tied to its Rowguid. Only
    // order 3 gets one.
    exec(QStringLiteral("insert into dbo.VarIvl (MasterID, FieldName, IVL) select Rowguid, 'COLOR', 4 from "
                        "dbo.Doc01 where VDCID = $1::uuid and DocNum = 3 and Date_Up = '2025-03-01'"),
         {Variant(kind)});
    focus(13);
    // The last day is that of the orders themselves, which are stamped 10:00. A period that ended
    // at midnight of 5 March would miss all three.
    setPeriod(QDate(2025, 3, 1), QDate(2025, 3, 5));
    load();
    // An assertion, because the checks below read row 2 and mean nothing if it is not there.
    ASSERT_EQ(view->model()->rowCount(), 3);
    TmGrid* g = grid();
    // 100 on account 50 and 50 on 50.1 make 150.00, so the subaccount counts as cash too; the
    // 30.00 of the expense stays in its own column.
    EXPECT_EQ(g->footerText(g->columnByField(QStringLiteral("Pul_D"))), QStringLiteral("150.00"));
    EXPECT_EQ(g->footerText(g->columnByField(QStringLiteral("Pul_C"))), QStringLiteral("30.00"));
    // The expense names its analytics as the counterparty.
    EXPECT_EQ(g->value(2, QStringLiteral("Title_Cor_1")).toString(), QStringLiteral("Айна"));
    EXPECT_EQ(g->value(2, QStringLiteral("Color")).toInt(), 4);
    // The marked row is painted red; the others keep the grid's colours.
    view->resize(900, 300);
    const QImage shot = view->viewport()->grab().toImage();
    // visualRect() answers in viewport coordinates, which is also what was grabbed, so a cell's
    // corner can be used as an image position. Two pixels inward keeps the sample off the cell's
    // edge.
    const QRect marked = view->visualRect(view->model()->index(2, 2));
    const QRect plain = view->visualRect(view->model()->index(1, 2));
    EXPECT_EQ(shot.pixelColor(marked.left() + 2, marked.top() + 2), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(plain.left() + 2, plain.top() + 2), QColor(Qt::red));
}

// The payment state, the paid sum and the footers come from the journal's own statement as the routines
// give them document by document: the same figures, without a routine called per row.
TEST_F(TavrelForm, PaymentStatesPaidSumsAndFootersAreThoseOfTheRoutines) {
    // Some documents past their term, some with a term ahead; cash orders distributed in full, in part and
    // not at all.
    exec(QStringLiteral(
        "update dbo.DocHeader set DateReal = case when DocNum % 2 = 0 and dbo.DocState(Rowguid, "
        "localtimestamp) = 'Не оплачен' then date '2024-01-10' else date '2100-01-01' end "
        "where TypeDoc in (310, 330)"));
    // A sale not posted yet owes nothing.
    exec(QStringLiteral(
             "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, DocSum) values ($1::uuid, "
             "330, '2024-01-15', '2024-01-01', 10)"),
         {Variant(kindOf(330))});
    // The remainder of DocNum by 3 decides the distribution: number 6 is covered in full, number 7
    // by a third of its sum, and number 8 gets no row because k is 2.
    exec(QStringLiteral(
        "insert into dbo.Wendrix (MasterID, DocID, SumRel) select d.Rowguid, null, case n.k when 0 then "
        "d.DocSum when 1 then d.DocSum / 3 end from dbo.Doc01 d cross join lateral (select "
        "d.DocNum % 3 as k) n where d.TYPEDOC in (13, 23) and n.k < 2"));
    // The last day is included here, so the hand-written queries below end before 1 March to cover
    // the same documents.
    const QDate d1(2024, 1, 1), d2(2024, 2, 29);
    QSet<QString> states;
    // Asks for the journal's SQL and its parameters without going through the form. Only the kind,
    // its type and the period are set; the rest of the context keeps its defaults.
    const auto statement = [&](tavrel::JournalTable table, int type) {
        tavrel::LoadContext cx;
        cx.kindId = kindOf(type);
        cx.type = type;
        cx.d1 = d1;
        cx.d2 = d2;
        return tavrel::JournalQuery(table, cx);
    };
    for (int type : {310, 330}) {
        SCOPED_TRACE(type);
        const tavrel::JournalStatement st = statement(tavrel::JournalTable::DocHeader, type);
        // The statement is wrapped as a subquery j. The outer queries add no placeholders of their
        // own, so the statement's numbering stays right and st.params can be passed on unchanged.
        const QString rows = QStringLiteral("(") + st.sql + QStringLiteral(") j");
        ASSERT_GT(count(QStringLiteral("select count(*) from ") + rows, st.params), 20);
        // "is distinct from" treats null as a value, so a state missing on one side counts as a
        // difference; with "<>" such a row would drop out of the count unnoticed.
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where j.PayState is distinct from "
                                       "dbo.DocState(j.Rowguid, localtimestamp)")
                            .arg(rows),
                        st.params),
                  0);
        // The distinct states come back as one text joined by commas and are split again, which
        // works as long as no state contains a comma itself.
        const QStringList seen =
            value(QStringLiteral("select string_agg(distinct j.PayState, ',') from ") + rows, st.params)
                .toString()
                .split(QLatin1Char(','));
        // The states are pooled over both types, so the five expected after the loop may be spread
        // between 310 and 330.
        states.unite(QSet<QString>(seen.begin(), seen.end()));
        // The paid sum is compared for type 330 alone; its routine needs the document's rate as
        // well as its id.
        if (type == 330) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where j.DocPaySum <> "
                                           "dbo.Zero(dbo.DocPaySum(j.Rate, j.Rowguid))")
                                .arg(rows),
                            st.params),
                      0);
        }
    }
    // Every state is among them, so that each branch is compared.
    EXPECT_EQ(states.size(), 5) << QStringList(states.begin(), states.end()).join('|').toStdString();
    // These are the two cash types that were given Wendrix rows above, now read from Doc01 and
    // compared with their own state routine.
    for (int type : {13, 23}) {
        SCOPED_TRACE(type);
        const tavrel::JournalStatement st = statement(tavrel::JournalTable::Doc01, type);
        const QString rows = QStringLiteral("(") + st.sql + QStringLiteral(") j");
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where j.DocState is distinct from "
                                       "dbo.DocPayState(j.Rowguid)")
                            .arg(rows),
                        st.params),
                  0);
        // Three distinct states answer to the three remainders set up above: paid out in full, by
        // a third and not at all. Fewer would mean that a branch was never compared.
        EXPECT_EQ(count(QStringLiteral("select count(distinct j.DocState) from ") + rows, st.params), 3);
    }

    // The journal's footers: what the routines sum to over the period.
    focus(330);
    setPeriod(d1, d2);
    load();
    const QString kind = kindOf(330);
    // Both footers are checked against one query whose summed expression changes: DocSum is read
    // from the column, while DocPaySum is worked out by calling the routine for each document.
    for (const char* field : {"DocPaySum", "DocSum"}) {
        const QString total =
            value(QStringLiteral("select to_char(sum(%1), 'FM999999990.00') from dbo.DocHeader h where "
                                 "VDCID = $1::uuid and DocDate >= '2024-01-01' and DocDate < '2024-03-01'")
                      .arg(QLatin1String(field) == QLatin1String("DocSum")
                               ? QStringLiteral("h.DocSum")
                               : QStringLiteral("dbo.Zero(dbo.DocPaySum(h.Rate, h.Rowguid))")),
                  {Variant(kind)})
                .toString();
        EXPECT_EQ(grid()->footerText(grid()->columnByField(QLatin1String(field))), total) << field;
    }
}

// The layout lives in Zelm.ini, in a section named after the kind's type, under keys made of the
// field name and _Width or _Visible.
TEST_F(TavrelForm, LayoutIsKeptPerTypeAcrossOpeningsAndUnknownColumnsAreIgnored) {
    const QString ini = folder.path() + QStringLiteral("/Zelm.ini");
    // Both keys are written before the kind is focused, since its columns take their layout from
    // the file at that point. The unknown field has to be passed over without upsetting the real
    // ones.
    IniWriteInteger(ini, QStringLiteral("TAVREL_310"), QStringLiteral("NoSuchField_Width"), 77);
    IniWriteBool(ini, QStringLiteral("TAVREL_310"), QStringLiteral("Comment_Visible"), false);
    focus(310);
    TmGridColumn* agent = grid()->columnByField(QStringLiteral("Title_Agent"));
    ASSERT_TRUE(agent);
    EXPECT_FALSE(grid()->columnByField(QStringLiteral("Comment"))->visible());
    // The column's index is taken as its visual position and turned into the header's logical
    // section, which is what resizeSection() expects.
    view->header()->resizeSection(view->header()->logicalIndex(agent->index()), 260);
    // Lets anything the resize has queued run before the file is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(IniReadInteger(ini, QStringLiteral("TAVREL_310"), QStringLiteral("Title_Agent_Width"), 0), 260);

    delW(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The old tree and view died with the old form, so the fixture's pointers have to be fetched
    // again before focus() and grid() use them.
    form = open();
    tree = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
    view = form->findChild<QTreeView*>(QStringLiteral("V_Doc"));
    focus(310);
    EXPECT_EQ(grid()->columnByField(QStringLiteral("Title_Agent"))->width(), 260);
    EXPECT_FALSE(grid()->columnByField(QStringLiteral("Comment"))->visible());
}

// Every refusal is checked for exactly one message, and a valid load at the end shows that none of
// them leaves the journal stuck.
TEST_F(TavrelForm, BadInputIsToldAndTheJournalStaysUsable) {
    // A kind whose type names no document table the journal knows, one whose type is not a number, and a
    // period that ends before it starts.
    const QString odd = object(QStringLiteral("VDC"), QStringLiteral("K-999"), QStringLiteral("Странный"));
    const QString wrong = object(QStringLiteral("VDC"), QStringLiteral("K-ABC"), QStringLiteral("Кривой"));
    exec(QStringLiteral("insert into dbo.Object (ClassID, Code, Title) values ('TYPEDOC', '999', 'Нет')"));
    // Both kinds are marked ACTIVEDOC as well, since a kind without that mark is not shown in the
    // tree and could not be selected.
    for (auto [k, t] : {std::pair{odd, "999"}, {wrong, "abc"}}) {
        exec(QStringLiteral("insert into dbo.VarLvl (MasterID, FieldName) values ($1::uuid, 'ACTIVEDOC')"),
             {Variant(k)});
        exec(QStringLiteral(
                 "insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'TYPEDOC', $2)"),
             {Variant(k), Variant(t)});
    }
    form->findChild<QAction*>(QStringLiteral("P_ItemVDC"))->trigger();
    for (const QString& k : {odd, wrong}) {
        // Emptied for each kind, so the count of one belongs to this selection and an earlier
        // message cannot stand in for a missing one.
        dialogs.messages.clear();
        tree->setCurrentItem(node(k));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Тип документа указан не привильно"));
    }
    focus(310);
    // The period ends a month before it starts: the load has to give one message and leave the
    // list empty.
    setPeriod(QDate(2024, 2, 1), QDate(2024, 1, 1));
    dialogs.messages.clear();
    load();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(view->model()->rowCount(), 0);
    setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    load();
    EXPECT_GT(view->model()->rowCount(), 0);
}

// Selecting a kind is enough to run its statement, so walking the tree in both modes covers the
// kinds without pressing the load button.
TEST_F(TavrelForm, EveryKindLoadsItsStatementOrSaysItsTypeIsUnknown) {
    // Personnel moves shown too; the base column on, so that every statement and column set is run.
    exec(QStringLiteral("insert into dbo.VarLvl (MasterID, FieldName) values (dbo.VarID(), 'SHOWSALARYDOC'), "
                        "(dbo.VarID(), 'SHOWBASENAME') on conflict do nothing"));
    object(QStringLiteral("TYPEPERSONMOVE"), QStringLiteral("1"), QStringLiteral("Приём"));
    const QSet<QString> unknown{"101", "102", "332"}; // goods headers without a journal statement
    for (const char* mode : {"P_ItemVDC", "P_ItemSaldo"}) {
        form->findChild<QAction*>(QString::fromLatin1(mode))->trigger();
        setPeriod(QDate(2024, 1, 1), QDate(2024, 2, 29));
        // The nodes are gathered before any is selected, so the walk is not mixed with what a
        // selection sets off. The pointers hold only until the tree is filled again, hence a new
        // list for each mode.
        QList<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            nodes << *it;
        for (QTreeWidgetItem* n : nodes) {
            // Column 1 carries the type code; an item without one has nothing to load.
            if (n->text(1).isEmpty())
                continue;
            dialogs.messages.clear();
            tree->setCurrentItem(n);
            // The whole list of messages is compared, so an unexpected extra message fails as well
            // as a missing one.
            QStringList told;
            for (const auto& m : dialogs.messages)
                told << m.text;
            if (unknown.contains(n->text(1)))
                EXPECT_EQ(told, QStringList{"Тип документа указан не привильно"}) << n->text(2).toStdString();
            else
                EXPECT_EQ(told, QStringList{}) << n->text(2).toStdString();
        }
    }
}

} // namespace

TEST_F(TavrelForm, ALongPeriodOpensOnItsFirstRowsAndReadsOnAsTheUserScrolls) {
    // Each document's sum is its running number, so the expected footer is 1203 * 1204 / 2 =
    // 724206, which the first page alone could not reach.
    constexpr int documents = 1203;
    const QString kind = kindOf(10);
    // Days and numbers that repeat, and documents without a number, across the pages.
    exec(QStringLiteral("alter table dbo.Doc01 disable trigger doc01_a_insert"));
    // Numbers repeat every 600 and days every 3, so documents 3, 603 and 1203 share number 3 and 1
    // March; only Rowguid tells them apart. Every 97th document has no number.
    exec(QStringLiteral("insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up, Unit, Cor, DocSum) "
                        "select $1::uuid, 10, case when g % 97 = 0 then null else g % 600 end, "
                        "timestamp '2024-03-01' + (g % 3) * interval '1 day', '2024-03-01', '60', '51', g "
                        "from generate_series(1, $2::integer) g"),
         {Variant(kind), Variant(documents)});
    // The trigger is off only for the bulk insert, so the rows go in as written; it is back on
    // before the form reads them.
    exec(QStringLiteral("alter table dbo.Doc01 enable trigger doc01_a_insert"));
    setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
    focus(10);
    load();
    EXPECT_EQ(view->model()->rowCount(), tavrel::TForm_Doc::JournalPageRows);
    // The footer counts every document of the period.
    EXPECT_EQ(grid()->footerText(grid()->columnByField(QStringLiteral("DocSum"))),
              QStringLiteral("%1.00").arg(documents * (documents + 1) / 2));

    // Moving down past the last row read reads the next page; Ctrl+End reads to the end.
    view->setFocus();
    // The cursor is put on the last row read, so one key press has to fetch the next page before
    // it can move.
    view->setCurrentIndex(view->model()->index(tavrel::TForm_Doc::JournalPageRows - 1, 1));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_GT(view->model()->rowCount(), tavrel::TForm_Doc::JournalPageRows);
    // Rows count from zero, so this index is the first row of the second page.
    EXPECT_EQ(view->currentIndex().row(), tavrel::TForm_Doc::JournalPageRows);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(view->model()->rowCount(), documents);
    EXPECT_EQ(view->currentIndex().row(), documents - 1);
    QStringList shown;
    // The ids are put through QUuid to get the lower-case form without braces that PostgreSQL
    // gives for uuid::text.
    for (int r = 0; r < documents; ++r)
        shown << QUuid(grid()->value(r, QStringLiteral("Rowguid")).toString()).toString(QUuid::WithoutBraces);
    // Comparing every id in order catches a row skipped or repeated where two pages meet.
    // PostgreSQL sorts nulls last here, so each day's documents without a number come after its
    // numbered ones.
    EXPECT_EQ(shown.join(','),
              value(QStringLiteral("select string_agg(Rowguid::text, ',' order by DocDate, DocNum, Rowguid) "
                                   "from dbo.Doc01 where VDCID = $1::uuid and DocDate >= '2024-03-01'"),
                    {Variant(kind)})
                  .toString());
}

// The same kind and period are loaded twice, before and after the settings change, and each
// expectation of the first load turns round in the second.
TEST_F(TavrelForm, LoadFollowsTheUsersRightsRolesAndTheSettings) {
    const QString kind = kindOf(330);
    const QString user = value(QStringLiteral("select dbo.ObjectID('USERS', session_user::text)")).toString();
    // One January document is handed to another user name, so that the filter on own documents has
    // something to leave out.
    exec(QStringLiteral(
             "update dbo.DocHeader set UserName = 'someone else' where Rowguid = (select Rowguid from "
             "dbo.DocHeader where VDCID = $1::uuid and DocDate >= '2024-01-01' and DocDate < "
             "'2024-02-01' order by DocNum limit 1)"),
         {Variant(kind)});
    // Counts the kind's January documents with an extra condition appended; an empty text gives
    // them all.
    const auto listed = [&](const char* condition) {
        return count(
            QStringLiteral("select count(*) from dbo.DocHeader where VDCID = $1::uuid and DocDate >= "
                           "'2024-01-01' and DocDate < '2024-02-01'") +
                QLatin1String(condition),
            {Variant(kind)});
    };
    auto* create = form->findChild<QToolButton*>(QStringLiteral("Btn_NewAction"));
    auto* remove = form->findChild<QToolButton*>(QStringLiteral("Btn_Del"));
    focus(330);
    setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    load();
    EXPECT_TRUE(create->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(grid()->columnByField(QStringLiteral("Valute")));
    EXPECT_FALSE(grid()->columnByField(QStringLiteral("Title_MOL")));
    EXPECT_EQ(view->model()->rowCount(), listed(""));

    // Creating and deleting forbidden on the kind, one currency, trade agents shown, own documents only.
    setAttribute("VarMvl", user, kind.toUtf8().constData(), Variant("10001"));
    setAttribute("VarLvl", value(QStringLiteral("select dbo.VarID()")).toString(), "VALUTESINGLE", {});
    setAttribute("VarLvl", kind, "TORGAGENT", {});
    exec(QStringLiteral(
             "insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('ROLESUSER', $1::uuid, "
             "'1002')"),
         {Variant(user)});
    // A plain load has to pick up the rights, the settings and the role; the form is neither
    // reopened nor the kind focused again.
    load();
    EXPECT_FALSE(create->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(grid()->columnByField(QStringLiteral("Valute")));
    EXPECT_TRUE(grid()->columnByField(QStringLiteral("Title_MOL")));
    EXPECT_EQ(view->model()->rowCount(), listed(" and UserName = session_user"));
    // Makes sure the filter really removed something; with equal counts the check above would pass
    // without any filter.
    EXPECT_GT(listed(""), listed(" and UserName = session_user"));
}

// The expected count has no condition on the user name, so this user must see every document of
// the period, with both buttons enabled and no message shown.
TEST_F(TavrelPlainUser, ListsTheDocumentsAndOffersWhatTheRightsAllow) {
    focus(310);
    setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    load();
    const long expected =
        count(QStringLiteral("select count(*) from dbo.DocHeader where VDCID = $1::uuid and "
                             "DocDate >= '2024-01-01' and DocDate < '2024-02-01'"),
              {Variant(kindOf(310))});
    ASSERT_GT(expected, 0);
    EXPECT_EQ(view->model()->rowCount(), expected);
    EXPECT_TRUE(form->findChild<QToolButton*>(QStringLiteral("Btn_NewAction"))->isEnabled());
    EXPECT_TRUE(form->findChild<QToolButton*>(QStringLiteral("Btn_Del"))->isEnabled());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
}
