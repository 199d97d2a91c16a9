// The document lists as their callers use them: a document chosen and returned, the text answers of the
// exports, relations written into the caller's query, a new document created from the list.
#include "TolvaneFixture.h"

#include "controls/mGrid.h"

#include <QDateEdit>
#include <QLabel>
#include <QMenu>

using namespace zelm;
using namespace zelm::test;
using Fixture = zelm::test::TolvaneTest;

namespace {

// Sets both ends of the period only. Tests click Btn_Load afterwards and read the rows after that.
void setPeriod(QWidget* form, QDate d1, QDate d2) {
    form->findChild<QDateEdit*>(QStringLiteral("Date_1"))->setDate(d1);
    form->findChild<QDateEdit*>(QStringLiteral("Date_2"))->setDate(d2);
}
// Moves the grid's current row, counted from 0. The view's own model is used for the index, so the
// row is the one seen on screen.
void focusRow(QWidget* form, int row) {
    QTreeView* view = Fixture::grid(form)->view();
    view->setCurrentIndex(view->model()->index(row, 0));
}

// The shared data has three documents of kind 310: two in May for different counterparties and one
// in June. Loading May therefore gives 2 rows, and May for agent alone gives 1, which is how the
// tests tell the period filter from the counterparty filter.
class TolvaneChoice : public TolvaneTest {
protected:
    void SetUp() override {
        TolvaneTest::SetUp();
        agent = object(QStringLiteral("AGENT"), QStringLiteral("A1"), QStringLiteral("Покупатель Один"));
        other = object(QStringLiteral("AGENT"), QStringLiteral("A2"), QStringLiteral("Покупатель Два"));
        first = header(310, QDate(2024, 5, 3), agent, 120);
        second = header(310, QDate(2024, 5, 9), other, 80);
        header(310, QDate(2024, 6, 1), agent, 999); // outside the period
    }
    QString agent, other, first, second;
};

// With no master given, the type alone decides which kinds the tree offers and the period decides
// the rows.
TEST_F(TolvaneChoice, TypeDocChoosesAKindAndPeriodAndReturnsTheFocusedDocument) {
    QStringList kinds;
    int shown = 0;
    const QString chosen = chooseRelated(Variant::null(), 310, [&](QWidget* form) {
        kinds = kindTypes(form);
        setPeriod(form, QDate(2024, 5, 1), QDate(2024, 5, 31));
        click(form, "Btn_Load");
        shown = Fixture::rows(form);
        // Row 1 is the document of 9 May. Row 0 is where the focus stands by default, so choosing
        // the other one proves that the answer follows the focus.
        focusRow(form, 1);
        // F10 in the document grid chooses the focused row, with no button clicked.
        key(form, "V_Doc", Qt::Key_F10);
    });
    EXPECT_EQ(kinds, QStringList{"310"});
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(chosen.toLower(), second.toLower());
}

// The callers get plain text, so three outcomes must stay apart: an id for a choice, an empty
// string for leaving through the exit button, and a dash when there was nothing to choose from.
TEST_F(TolvaneChoice, TextAnswersFollowHowTheWindowWasLeft) {
    const auto loadMay = [](QWidget* form) {
        setPeriod(form, QDate(2024, 5, 1), QDate(2024, 5, 31));
        click(form, "Btn_Load");
    };
    // The exit button: nothing chosen, even with rows.
    EXPECT_EQ(chooseRelated(Variant::null(), 310,
                            [&](QWidget* f) {
                                loadMay(f);
                                click(f, "Btn_Exit");
                            }),
              QString());
    // The close box on a list with rows: the focused row.
    EXPECT_EQ(chooseRelated(Variant::null(), 310, loadMay).toLower(), first.toLower());
    // No rows in the period, and no kind at all: "-".
    EXPECT_EQ(chooseRelated(Variant::null(), 310, [](QWidget*) {}), QStringLiteral("-"));
    // No kind has the type 987654, so the tree is empty and there can be no rows either.
    EXPECT_EQ(chooseRelated(Variant::null(), 987654, [](QWidget*) {}), QStringLiteral("-"));
    // GetDocID answers by the same rule; its select only closes the window. The caller's type offers the
    // kinds of its type mask that the user may see.
    const QString type310 =
        value(QStringLiteral("select RowGuid from dbo.Object where ClassID = 'TYPEDOC' and Code = '310'"))
            .toString();
    // Both masks have to name 310: the first is kept for the type object of the caller's document,
    // the second for the user.
    mask("TYPEDOC", type310, QStringLiteral("310"));
    mask("VDCUSER", userId.toString(), QStringLiteral("310"));
    EXPECT_EQ(chooseById(Variant(first),
                         [&](QWidget* f) {
                             loadMay(f);
                             click(f, "Btn_Exit");
                         }),
              QString());
    filter.DocNum = 0;
    // The caller's own document is the first one, yet the answer is the second: the id passed in
    // decides which kinds are offered, while the focused row decides what comes back.
    const QString byId = chooseById(Variant(first), [&](QWidget* f) {
        loadMay(f);
        focusRow(f, 1);
        click(f, "Btn_Select");
    });
    EXPECT_EQ(byId.toLower(), second.toLower());
}

TEST_F(TolvaneChoice, RelatedWindowFiltersByTheMastersCounterpartyAndLoadsAllOnAsk) {
    // A master of the counterparty: its title in the caption, its documents only, all through the menu.
    const QString master = header(330, QDate(2024, 5, 20), agent, 10);
    QString caption;
    int own = 0, all = 0;
    // The master belongs to agent, so May gives only the document of 3 May although another
    // counterparty has one on the 9th.
    chooseRelated(Variant(master), 310, [&](QWidget* form) {
        caption = form->windowTitle();
        setPeriod(form, QDate(2024, 5, 1), QDate(2024, 5, 31));
        click(form, "Btn_Load");
        own = Fixture::rows(form);
        // This action lifts the counterparty filter but not the period: 2 rows appear, not 3,
        // because the June document stays out.
        form->findChild<QAction*>(QStringLiteral("P_AllDoc"))->trigger();
        all = Fixture::rows(form);
        click(form, "Btn_Exit");
    });
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" - Покупатель Один"))) << caption.toStdString();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(all, 2);
    // A master that is no header document: plain caption, no filter.
    chooseRelated(Variant(doc01(13, QDate(2024, 5, 2))), 310, [&](QWidget* form) {
        // A type-13 document is kept in another table than the header documents, so no
        // counterparty is found for it and both May rows load without the menu.
        caption = form->windowTitle();
        setPeriod(form, QDate(2024, 5, 1), QDate(2024, 5, 31));
        click(form, "Btn_Load");
        own = Fixture::rows(form);
    });
    EXPECT_EQ(caption, QStringLiteral("Документы"));
    EXPECT_EQ(own, 2);
}

// An order as master is stricter than a counterparty: sales of the same agent are listed only if
// they refer to this order.
TEST_F(TolvaneChoice, OrderMasterRestrictsSalesToItsOwnAndGivesNewOnesTheOrder) {
    const QString order = header(60, QDate(2024, 5, 1), agent, 500);
    // The last argument ties this sale to the order. The next sale has the same agent and month
    // but no order, so only the tie can explain why one row is shown.
    const QString sale = header(330, QDate(2024, 5, 4), agent, 40, order);
    header(330, QDate(2024, 5, 5), agent, 41);
    QString chosen;
    int shown = 0;
    // Nothing is chosen explicitly here; closing the window answers with the focused row, which is
    // the only sale listed.
    chosen = chooseRelated(Variant(order), 330, [&](QWidget* form) {
        setPeriod(form, QDate(2024, 5, 1), QDate(2024, 5, 31));
        click(form, "Btn_Load");
        shown = Fixture::rows(form);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(chosen.toLower(), sale.toLower());
    chooseRelated(Variant(order), 330, [&](QWidget* form) { click(form, "Btn_Ins"); });
    // The count of 2 is the sale made above plus the one created by Btn_Ins, which must have
    // received both the order and its agent. The sale of 41 has no order and is not counted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.DocHeader where DocID = $1::uuid and "
                                   "AgentID = $2::uuid and TypeDoc = 330"),
                    {Variant(order), Variant(agent)}),
              2);
}

TEST_F(TolvaneChoice, DocListWithoutSaveHandsBackTheNumberAndWritesNothing) {
    // The number is set on the document of 9 May, the only one that the filter's date lets
    // through, so 77 can come from no other row.
    exec(QStringLiteral("update dbo.DocHeader set DocNum = 77 where RowGuid = $1::uuid"), {Variant(second)});
    filter.TypeDoc = Variant("310");
    filter.DocVdcID = Variant(kindOf(310));
    filter.VDCID = Variant(kindOf(330));
    filter.DocDate = Variant::fromDate(QDate(2024, 5, 9));
    list([&](QWidget* form) { key(form, "V_Doc", Qt::Key_F10); });
    // With Save left off, the filter record is the only way back to the caller: it receives the
    // number and no relation row is written.
    EXPECT_EQ(filter.DocNum, 77);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.Wendrix")), 0);
}

// With Save on, the choice is posted into the caller's open query, and choosing the same document
// again must not add a second row.
TEST_F(TolvaneChoice, SavedChoicesBecomeRelationsOnceEach) {
    const QString master = header(330, QDate(2024, 5, 20), agent, 10);
    rel.setSql(QStringLiteral("select * from dbo.Wendrix where MasterID = $1::uuid"));
    rel.setParams({Variant(master)});
    rel.setUpdateTable(QStringLiteral("Wendrix"), {QStringLiteral("RowGuid")});
    // The caller's part of the bargain: rows are posted without their master, and this handler
    // supplies it so that they belong to the query's result.
    rel.events().beforePost = [&](db::Dataset& d) {
        if (d.field(QStringLiteral("MasterID")).isNull())
            d.field(QStringLiteral("MasterID")).setValue(Variant(master));
        return true;
    };
    ASSERT_TRUE(rel.open());
    exec(QStringLiteral("update dbo.DocHeader set DocNum = 5 where RowGuid = $1::uuid"), {Variant(first)});
    filter.DocID = Variant(master);
    filter.Save = true;
    filter.DocVdcID = Variant(kindOf(310));
    filter.VDCID = Variant(kindOf(330));
    filter.TypeDoc = Variant("310");
    filter.DocDate = Variant::fromDate(QDate(2024, 5, 3));
    // Two separate windows, the same choice in both. The second pass meets the relation left by
    // the first and must leave the count at 1.
    for (int pass = 0; pass < 2; ++pass)
        list([&](QWidget* form) { click(form, "Btn_Select"); });
    // Reread from the server, so the checks see what was really stored and not the rows in memory.
    rel.refresh();
    ASSERT_EQ(rel.recordCount(), 1);
    EXPECT_EQ(rel.field(QStringLiteral("DocID")).asString().toLower(), first.toLower());
    EXPECT_EQ(rel.field(QStringLiteral("DocVdc")).asString(), QStringLiteral("310"));
    EXPECT_EQ(rel.field(QStringLiteral("DocNum")).asVariant().toInt(), 5);
    // The row's sum less what was paid of it (nothing).
    EXPECT_DOUBLE_EQ(rel.field(QStringLiteral("SumRel")).asDouble(), 120);
    // The number went into the relation's DocNum, and the filter's own stays at 0, unlike in a
    // choice without Save.
    EXPECT_EQ(filter.DocNum, 0);
}

TEST_F(TolvaneChoice, NewDocumentsTakeTheKindsDefaultsAndAServerNumber) {
    // Type 310 from a counterparty's list: dated today, the counterparty as supplier, numbered.
    filter.ContrID = Variant(agent);
    // No caller kind, only a counterparty: the tree then offers several kinds, and the loop below
    // has to pick 310 by the type in column 1.
    filter.VDCID = Variant::null();
    list([&](QWidget* form) {
        for (int i = 0; i < tree(form)->topLevelItemCount(); ++i)
            if (tree(form)->topLevelItem(i)->text(1) == QLatin1String("310"))
                tree(form)->setCurrentItem(tree(form)->topLevelItem(i));
        click(form, "Btn_Ins");
        // The new document alone: the setup's two documents of the same agent and kind are dated
        // 2024 and are not in the list.
        EXPECT_EQ(Fixture::rows(form), 1);
        click(form, "Btn_Exit");
    });
    // The current date keeps the setup's documents out of the count, and DocNum above 0 shows that
    // a number was given.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from dbo.DocHeader where TypeDoc = 310 and AgentID = $1::uuid "
                             "and DocDate = current_date and DocNum > 0"),
              {Variant(agent)}),
        1);
}

TEST_F(TolvaneChoice, NewDocumentDatesFollowTheType) {
    // 51 on the working date, 52 and 99 on the last day of the working month, 10 today.
    const struct {
        // The working date in these tests is 15 May 2024, so type 51 expects the 15th itself and
        // the month-end types expect 31 May.
        int type;
        QDate date;
    } cases[] = {{51, QDate(2024, 5, 15)},
                 {52, QDate(2024, 5, 31)},
                 {99, QDate(2024, 5, 31)},
                 {10, QDate::currentDate()}};
    for (const auto& c : cases) {
        // The filter is shared by all passes; clearing it keeps the previous type's settings, and
        // whatever the window wrote back, out of the next one.
        filter.Clear();
        filter.DocVdcID = Variant(kindOf(c.type));
        filter.VDCID = Variant(kindOf(330));
        filter.TypeDoc = Variant(QString::number(c.type));
        list([&](QWidget* form) { click(form, "Btn_Ins"); });
        // These types are stored in Doc01, not in DocHeader. The type is printed on failure, since
        // all four cases share this check.
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from dbo.Doc01 where TYPEDOC = $1 and DocDate = $2::date"),
                  {Variant(c.type), Variant::fromDate(c.date)}),
            1)
            << c.type;
    }
}

TEST_F(TolvaneChoice, ContractLinesComeWithTheNewDocumentOnlyWhenAsked) {
    const QString contract = header(101, QDate(2024, 5, 1), agent, 0);
    // Line i has the count i at price 10, so the two lines carry counts 1 and 2 and sums 10 and
    // 20. The different counts let the last check tell them apart.
    for (int i = 1; i <= 2; ++i)
        exec(QStringLiteral("insert into dbo.DocAction (MasterID, Ord, Price, CountAction, SumAction) values "
                            "($1::uuid, $2::integer, 10, $2::integer, 10 * $2::integer)"),
             {Variant(contract), Variant(i)});
    filter.DocID = Variant(contract);
    filter.TypeDoc = Variant("101");
    filter.DocVdcID = Variant(kindOf(330));
    filter.VDCID = Variant(kindOf(330));
    // The answer must be queued before the window opens, because the question comes up while list
    // is still running.
    dialogs.answers.enqueue(Answer::No);
    list([&](QWidget* form) { click(form, "Btn_Ins"); });
    dialogs.answers.enqueue(Answer::Yes);
    list([&](QWidget* form) { click(form, "Btn_Ins"); });
    // Only this question is counted, as the dialogs record other messages too.
    int asked = 0;
    for (const auto& m : dialogs.messages)
        asked += m.text == QStringLiteral("Хотите импортировать позиции договора?") ? 1 : 0;
    EXPECT_EQ(asked, 2);
    // Both new documents are counted together: the refused one brings 0 lines and the accepted one
    // 2. The contract's own lines stay out, being of type 101.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.DocAction a join dbo.DocHeader h on h.RowGuid = "
                                   "a.MasterID where h.TypeDoc = 330 and h.DocDate = current_date")),
              2);
    // The counts 1 and 2 add up to 3, which shows that each line was copied once; one line taken
    // twice would give 2 or 4.
    EXPECT_EQ(
        count(QStringLiteral("select sum(CountAction)::integer from dbo.DocAction a join dbo.DocHeader h on "
                             "h.RowGuid = a.MasterID where h.TypeDoc = 330 and h.DocDate = current_date")),
        3);
}

TEST_F(TolvaneChoice, EmbeddedWindowIsPlacedOnlyWithAParent) {
    QWidget host;
    host.resize(800, 600);
    // Without a parent handle the coordinates are not applied to any host: the window stays hidden
    // and free-standing until the caller shows or deletes it.
    QWidget* loose = getDocIdFrm(0, 7, 10, 10, 500, 400, &ds, &filter, &srm);
    ASSERT_TRUE(loose);
    EXPECT_FALSE(loose->isVisible());
    EXPECT_EQ(loose->parentWidget(), nullptr);
    delW(loose);
    QWidget* inside = getDocIdFrm(handleOf(&host), 7, 10, 20, 510, 420, &ds, &filter, &srm);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->parentWidget(), &host);
    // The four numbers are left, top, right and bottom, not a width and height: 510 - 10 gives 500
    // and 420 - 20 gives 400.
    EXPECT_EQ(inside->geometry(), QRect(10, 20, 500, 400));
    // isHidden is asked because the host was never shown: isVisible would be false for any child,
    // hidden on purpose or not.
    EXPECT_TRUE(inside->findChild<QToolButton*>(QStringLiteral("Btn_Exit"))->isHidden());
    EXPECT_EQ(inside->findChild<QLabel*>(QStringLiteral("L_Title"))->text(),
              QStringLiteral("Выбор документа"));
    // Freed while the host still lives, which takes it off the host's list of children; deleted
    // later it would already be gone with the host. A null window is then accepted as well.
    delW(inside);
    delW(nullptr);
}

} // namespace
