// What the list's select does beyond returning a document: a shift takes the chosen document, an order's
// relation takes its unpaid part, a pending relation row is filled first; and what opened documents ask.
#include "TolvaneFixture.h"

#include "controls/mGrid.h"
#include "platform/Window.h"

#include <QDateEdit>

using namespace zelm;
using namespace zelm::test;
using Fixture = zelm::test::TolvaneTest;

namespace {

// The fixture adds two AGENT objects to the base data. Documents are made out to agent, while
// cashier is put only on the shift, so the first test can tell whose counterparty a document ended
// up with.
class TolvaneSelect : public TolvaneTest {
protected:
    void SetUp() override {
        TolvaneTest::SetUp();
        agent = object(QStringLiteral("AGENT"), QStringLiteral("S1"), QStringLiteral("Покупатель"));
        cashier = object(QStringLiteral("AGENT"), QStringLiteral("S2"), QStringLiteral("Кассир"));
    }
    // Opens rel on the relation rows of one master, for tests whose choice is written into the
    // caller's query. It returns void because ASSERT_TRUE can only be used in such a function.
    void openRelations(const QString& master) {
        rel.setSql(QStringLiteral("select * from dbo.Wendrix where MasterID = $1::uuid"));
        rel.setParams({Variant(master)});
        rel.setUpdateTable(QStringLiteral("Wendrix"), {QStringLiteral("RowGuid")});
        // A row posted without MasterID gets the master here, otherwise it would not match the
        // query's where clause and would be gone after a refresh. A MasterID already set is kept.
        // The id is captured by value because the handler outlives this call.
        rel.events().beforePost = [master](db::Dataset& d) {
            if (d.field(QStringLiteral("MasterID")).isNull())
                d.field(QStringLiteral("MasterID")).setValue(Variant(master));
            return true;
        };
        ASSERT_TRUE(rel.open());
    }
    QString agent, cashier;
};

TEST_F(TolvaneSelect, AShiftTakesTheChosenDocumentAndAClosedOneStaysClosed) {
    const QString shift = value(QStringLiteral("insert into dbo.Doc350 (VDCID, DocDate, AgentID, Ord) values "
                                               "($1::uuid, '2024-05-10', $2::uuid, 3) returning RowGuid"),
                                {Variant(kindOf(350)), Variant(cashier)})
                              .toString();
    // The receipt starts with the date 9 May and agent as its counterparty, both different from
    // the shift's, so the check at the end can only pass if the select changed them.
    const QString receipt = header(331, QDate(2024, 5, 9), agent, 15);
    rel.setSql(QStringLiteral("select * from dbo.Doc350 where RowGuid = $1::uuid"));
    rel.setParams({Variant(shift)});
    ASSERT_TRUE(rel.open());
    // DocID and VDCID describe the caller, here the shift of kind 350; DocVdcID and DocDate say
    // which documents to list, here kind 331 of 9 May.
    filter.DocID = Variant(shift);
    filter.VDCID = Variant(kindOf(350));
    filter.Save = true;
    filter.DocVdcID = Variant(kindOf(331));
    filter.DocDate = Variant::fromDate(QDate(2024, 5, 9));
    bool open = false;
    list([&](QWidget* form) {
        TolvaneTest::click(form, "Btn_Select");
        // Visibility is read inside the callback, straight after the click, as the window is done
        // with once list returns.
        open = form->isVisible();
    });
    EXPECT_TRUE(open); // the window stays for the next document
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Смена установлена"));
    // One count checks the whole takeover: the receipt points to the shift through ContractID, has
    // the cashier instead of agent, and moved from 9 to 10 May.
    EXPECT_EQ(count(QStringLiteral(
                        "select count(*) from dbo.DocHeader where RowGuid = $1::uuid and ContractID = "
                        "$2::uuid and ContragentID = $3::uuid and DocDate = '2024-05-10' and not Closed"),
                    {Variant(receipt), Variant(shift), Variant(cashier)}),
              1);
}

TEST_F(TolvaneSelect, AnOrdersRelationTakesItsUnpaidPartAndAPendingRowIsFilledFirst) {
    const QString master = header(330, QDate(2024, 5, 20), agent, 10);
    const QString order = header(60, QDate(2024, 5, 3), agent, 250);
    openRelations(master);
    // The expected sum comes from the same server function that knows the payments, not from the
    // literal 250. It is read before the choice, so the new relation cannot influence it.
    const double unpaid =
        value(QStringLiteral(
                  "select dbo.V_Pul(0, null, $1::uuid, $2::uuid, null, 0, '2024-05-03', 41)::float8"),
              {Variant(agent), Variant(order)})
            .toDouble();
    // The caller has begun a row of its own: the choice goes into it.
    rel.append();
    filter.DocID = Variant(master);
    filter.Save = true;
    filter.VDCID = Variant(kindOf(330));
    filter.DocVdcID = Variant(kindOf(60));
    filter.DocDate = Variant::fromDate(QDate(2024, 5, 3));
    list([&](QWidget* form) {
        // Only the order fits kind 60 and 3 May; the master is of kind 330 and dated 20 May.
        EXPECT_EQ(Fixture::rows(form), 1);
        TolvaneTest::click(form, "Btn_Select");
    });
    rel.refresh();
    // One row means the appended row itself was filled. A choice that added its own row beside it
    // would give two.
    ASSERT_EQ(rel.recordCount(), 1);
    // Ids are compared in lower case, since the two sides may spell the same GUID in different
    // case.
    EXPECT_EQ(rel.field(QStringLiteral("DocID")).asString().toLower(), order.toLower());
    EXPECT_DOUBLE_EQ(rel.field(QStringLiteral("SumRel")).asDouble(), unpaid);
}

// The window is driven by notices alone. The third argument of sendNotice makes the difference: 1
// rereads the list, 2 makes a new document, so the row count goes 0, 1, 2.
TEST_F(TolvaneSelect, OpenedDocumentsRereadTheListOrAskForANewOne) {
    filter.DocVdcID = Variant(kindOf(310));
    filter.VDCID = Variant(kindOf(330));
    filter.DocDate = Variant::fromDate(QDate::currentDate());
    int before = 0, reread = 0, added = 0;
    list([&](QWidget* form) {
        before = Fixture::rows(form);
        // Inserted behind the window's back: the list can show it only after a reread. It carries
        // today's date to fall under the filter's DocDate.
        header(310, QDate::currentDate(), agent, 5);
        sendNotice(form, 1, 1);
        reread = Fixture::rows(form);
        sendNotice(form, 1, 2);
        added = Fixture::rows(form);
    });
    EXPECT_EQ(before, 0);
    EXPECT_EQ(reread, 1);
    EXPECT_EQ(added, 2);
}

TEST_F(TolvaneSelect, SalesStillOpenForACashCallersCounterpartyWhateverTheirDate) {
    // A type-13 caller of the counterparty: the sales its monthly balance still holds open.
    const QString cash = doc01(13, QDate(2024, 5, 12), agent, 20);
    const QString open = header(330, QDate(2024, 2, 3), agent, 70);
    // A second sale of the same counterparty, nearer in date to the cash document but without a
    // balance row, so it must stay out of the list.
    header(330, QDate(2024, 5, 4), agent, 30);
    const QString account =
        value(QStringLiteral("select RowGuid from dbo.Object where ClassID = 'ACCOUNT' limit 1")).toString();
    // The balance row of 1 May ties agent to the February sale with 70, the sale's full sum. This
    // row, not the sale's date, is what brings it into the list.
    exec(QStringLiteral("insert into dbo.UnSaldo (Date_Up, UnitID, Un_1_ID, Un_2_ID, Pul_C_E) values "
                        "('2024-05-01', $1::uuid, $2::uuid, $3::uuid, 70)"),
         {Variant(account), Variant(agent), Variant(open)});
    filter.ContrID = Variant(agent);
    filter.TypeDoc = Variant("13");
    filter.DocID = Variant(cash);
    filter.VDCID = Variant(kindOf(311));
    QStringList ids;
    list([&](QWidget* form) {
        // Column 1 of the tree holds the document type. Moving the current item to 330 has to come
        // before the rows are read, as they belong to the chosen kind.
        QTreeWidget* t = tree(form);
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(1) == QLatin1String("330"))
                t->setCurrentItem(t->topLevelItem(i));
        for (int r = 0; r < Fixture::rows(form); ++r)
            ids << Fixture::grid(form)->value(r, QStringLiteral("Rowguid")).toString().toLower();
    });
    // Comparing whole lists checks the number of rows as well as the id.
    EXPECT_EQ(ids, QStringList{open.toLower()});
}

TEST_F(TolvaneSelect, TheSizeIsKeptOnlyOnceTheWindowShows) {
    // Counts the stored width of 1000 for one user, so the answer is 0 or 1 by whether the size
    // was written. The height is covered by the last window below.
    const QString width =
        QStringLiteral("select count(*) from dbo.VarIvl where MasterID = $1::uuid and FieldName = "
                       "'TOLVANESELECTWIDTH' and IVL = 1000");
    // A window never shown writes nothing, however it is sized.
    QWidget* hidden = getDocIdFrm(0, 0, 0, 0, 0, 0, &ds, &filter, &srm);
    ASSERT_TRUE(hidden);
    hidden->resize(1000, 600);
    delW(hidden);
    EXPECT_EQ(count(width, {userId}), 0);
    // The same resize in a window that list really shows does get written.
    list([&](QWidget* form) { form->resize(1000, 600); });
    EXPECT_EQ(count(width, {userId}), 1);
    QSize size;
    // This window is not resized by the test, so its 1000 by 600 can only come from what the
    // previous one stored.
    list([&](QWidget* form) { size = form->size(); });
    EXPECT_EQ(size, QSize(1000, 600));
}

} // namespace
