// The trade window's tabs opened as the host opens them, driven with clicks on the test database.
#include "BrunexFixture.h"

#include "../BuyersJournal.h"
#include "../Receipts.h"
#include "../SalesJournal.h"
#include "../Shifts.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/Window.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace zelm;
using namespace zelm::test;

namespace {

// The rows of a grid as "field=value ..." lines for the fields asked, in the grid's order.
QStringList lines(const TmGrid& grid, const QStringList& fields) {
    // Each line opens with the trimmed goods code, then the values at four decimals, so 126.923076
    // reads 126.9231. A null becomes an empty cell, not 0.0000, which keeps the two apart in a
    // comparison.
    QStringList out;
    for (int row : grid.shownRows()) {
        QStringList cells;
        for (const QString& f : fields) {
            const Variant v = grid.value(row, f);
            cells << (v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 4));
        }
        out << grid.value(row, "Код").toString().trimmed() + QLatin1Char(':') + cells.join(' ');
    }
    return out;
}

void setPeriod(QWidget* sheet, const char* from, const char* to, const QDate& d1, const QDate& d2) {
    // from and to are the object names of the sheet's date edits, not dates, and both must exist
    // there. The tests load the sheet afterwards, so the new period applies to that load.
    sheet->findChild<QDateEdit*>(from)->setDate(d1);
    sheet->findChild<QDateEdit*>(to)->setDate(d2);
}

} // namespace

// A sale paid in part at the till and once more later, a receipt, two returns; an unclosed sale, one of
// payment form 5, one out of the period and one of a service object are never listed.
TEST_F(BrunexTest, TheSalesJournalTotalsEachGoodsAndPriceByDocumentKind) {
    // The header puts 100 of 260 as paid, while the postings below credit only 60. The two
    // disagree, so the expected figures show which source a column goes by.
    const QString a = header(330, "2024-03-05", "B", "260", Variant("100"));
    row(a, "X", 4, "200", 50);
    row(a, "Y", 2, "60", 30);
    posting(a, a, "2024-03-05", "260", "0");
    // A source other than the sale itself makes this a separate, later payment; it brings the debt
    // from 260 down to 200.
    posting(a, value("select gen_random_uuid()::text").toString(), "2024-03-07", "0", "60");
    const QString r = header(331, "2024-03-06", "", "50", Variant("50"));
    row(r, "X", 1, "50", 50);
    row(header(311, "2024-03-06", "", "50"), "X", 1, "50", 50);
    row(header(313, "2024-03-08", "B", "30"), "Y", 1, "30", 30);
    // This row and the two after it hold 10 units of X at the listed price, so if one slipped
    // through, X would show 15 sold instead of 5.
    row(header(330, "2024-03-09", "B", "500", Variant::null(), false), "X", 10, "500", 50);
    row(header(330, "2024-03-09", "B", "500", Variant::null(), true, Variant(5)), "X", 10, "500", 50);
    row(header(330, "2024-02-28", "B", "500"), "X", 10, "500", 50);
    row(header(330, "2024-03-09", "B", "10"), "Z", 1, "10", 10);

    auto form = openForm();
    ASSERT_TRUE(form);
    auto* sheet = static_cast<brunex::TSheet_Rating*>(form->sheet("Sheet_2005"));
    ASSERT_TRUE(sheet);
    // The sales journal is the page in front on opening, so its buttons can be clicked at once.
    // Tests of the other tabs bring theirs forward first.
    EXPECT_EQ(form->PageControl->currentWidget(), sheet);
    setPeriod(sheet, "Date_Rating_1", "Date_Rating_2", QDate(2024, 3, 1), QDate(2024, 3, 31));
    const QStringList fields = {"Цена",         "КолПродажа", "КолВозврат", "СуммаОплата",    "СуммаКредит",
                                "СуммаВозврат", "Pul",        "Pul_Sum",    "GoodsSumCredit", "GoodsSumPay"};
    // Each document sum is spread over its rows by their share. X is 200 of the 260 sale, so
    // СуммаОплата is 100 * 200 / 260 = 76.9231 and СуммаКредит 160 * 200 / 260 = 123.0769, both
    // from the header. GoodsSumCredit is 200 * 200 / 260 = 153.8462, from the debt left in the
    // postings, and GoodsSumPay is the rest, 46.1538. Filter 0 adds the receipt's 50 to the paid
    // figures, giving 126.9231 and 96.1538.
    const struct {
        int filter;
        QStringList expected;
    } cases[] = {
        {0,
         {"X:50.0000 5.0000 1.0000 126.9231 123.0769 50.0000 250.0000 250.0000 153.8462 96.1538",
          "Y:30.0000 2.0000 1.0000 23.0769 36.9231 30.0000 60.0000 60.0000 46.1538 13.8462"}},
        {1,
         {"X:50.0000 4.0000 0.0000 76.9231 123.0769 0.0000 200.0000 200.0000 153.8462 46.1538",
          "Y:30.0000 2.0000 1.0000 23.0769 36.9231 30.0000 60.0000 60.0000 46.1538 13.8462"}},
        {2, {"X:50.0000 1.0000 1.0000 50.0000 0.0000 50.0000 50.0000 50.0000 0.0000 50.0000"}},
    };
    // Filter 1 keeps kinds 330 and 313, filter 2 kinds 331 and 311, and filter 0 all four, so the
    // figures of filter 0 are those of the other two added up.
    for (const auto& c : cases) {
        sheet->C_TypeDoc->setCurrentIndex(c.filter);
        QTest::mouseClick(sheet->Btn_Rating, Qt::LeftButton);
        EXPECT_EQ(lines(*sheet->V_Rating, fields), c.expected) << "filter " << c.filter;
    }
    // The footer sums every row; the client breakdown splits the buyer's sale from the anonymous receipts.
    sheet->C_TypeDoc->setCurrentIndex(0);
    QTest::mouseClick(sheet->Ch_Client_Rating, Qt::LeftButton);
    QTest::mouseClick(sheet->Btn_Rating, Qt::LeftButton);
    const TmGrid& grid = *sheet->V_Rating;
    EXPECT_TRUE(grid.columnByName("V_Rating_Client")->visible());
    // X splits into B's sale and the documents without a buyer, while Y stays one row as both its
    // documents are B's, which makes three. The sum is 250 + 60 = 310, and the credit column adds
    // up to the 200 still owed on the sale.
    EXPECT_EQ(grid.shownRows().size(), 3);
    EXPECT_EQ(grid.footerText(grid.columnByName("V_Rating_Sum")), "310.00");
    EXPECT_EQ(grid.footerText(grid.columnByName("V_Rating_GoodsSumCredit")), "200.00");
    // In boxes: X comes two to a box, Y has no boxes.
    exec("insert into dbo.VarFvl (MasterID, FieldName, FVL) values ($1::uuid, 'BLOCKCOUNT', 2)",
         {Variant(ids["X"])});
    QTest::mouseClick(sheet->Ch_Client_Rating, Qt::LeftButton);
    QTest::mouseClick(sheet->Ch_Box, Qt::LeftButton);
    QTest::mouseClick(sheet->Btn_Rating, Qt::LeftButton);
    EXPECT_TRUE(grid.columnByName("V_Rating_San_1")->visible());
    // X sells 5 at two to a box: 2 boxes and 1 left over. Without a BLOCKCOUNT, Y's 2 units all
    // land in San_1 and San_2 stays 0.
    EXPECT_EQ(lines(grid, {"КолПродажа", "San_1", "San_2"}),
              (QStringList{"X:5.0000 2.0000 1.0000", "Y:2.0000 2.0000 0.0000"}));
    // The routine that answers one goods row of a document agrees with the journal's own reckoning.
    EXPECT_EQ(value("select dbo.GoodsSumCredit(0, $1::uuid, $2::uuid, '2024-03-31')::text",
                    {Variant(ids["X"]), Variant(a)})
                  .toString(),
              "153.8462");
}

namespace {

QString shown(const TmGrid& grid, int row, const char* column) {
    return grid.displayText(row, grid.columnByName(QString::fromLatin1(column)));
}

// Returns a row number that fits value and displayText, or -1 when no shown row has the id; braces
// and letter case don't matter.
int rowOf(const TmGrid& grid, const QString& field, const QString& id) {
    for (int row : grid.shownRows())
        if (sameId(grid.value(row, field).toString(), id))
            return row;
    return -1;
}

} // namespace

// The receipts, shift and planning tabs follow the user's roles 2001 to 2003, all of them for the one
// edition that sees everything; the journals are always there.
TEST_F(BrunexTest, TabsFollowTheUsersRoles) {
    // The role inserted further down is selected from the user's USERS row; without that row the
    // insert would write nothing and the tab would stay hidden.
    exec("insert into dbo.Object (ClassID, Code, Title) select 'USERS', session_user, 'Я' "
         "where not exists (select 1 from dbo.Object where ClassID = 'USERS' and Code = session_user::text)");
    exec("delete from dbo.Object_Msk where MasterID = 'ROLESUSER' and CodeMsk in ('2001', '2002', '2003')");
    {
        auto form = openForm();
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->sheetVisible("Sheet_2005"));
        EXPECT_TRUE(form->sheetVisible("Sheet_2006"));
        EXPECT_FALSE(form->sheetVisible("Sheet_2001"));
        EXPECT_FALSE(form->sheetVisible("Sheet_2002"));
    }
    exec("insert into dbo.Object_Msk (MasterID, CodeID, MskID, CodeMsk) select 'ROLESUSER', u.RowGuid, "
         "dbo.ObjectID('ROLES', '2002'), '2002' from dbo.Object u where u.ClassID = 'USERS' and u.Code = "
         "session_user::text");
    {
        auto form = openForm();
        EXPECT_FALSE(form->sheetVisible("Sheet_2001"));
        EXPECT_TRUE(form->sheetVisible("Sheet_2002"));
    }
    // This UID is the edition that sees everything: Sheet_2001 shows though only role 2002 has
    // been granted. Later tests set it to reach their tabs without granting roles.
    srm.UID = Variant("Solvi");
    auto form = openForm();
    EXPECT_TRUE(form->sheetVisible("Sheet_2001"));
    EXPECT_TRUE(form->sheetVisible("Sheet_2002"));
}

// Each receipt row's share of the revenue: change, credit only with a buyer, money in and out, returns; a
// revenue of exactly 0 is an empty cell; the right quarter of the load button offers the unclosed ones.
TEST_F(BrunexTest, ReceiptsShowEachRowsRevenue) {
    const QString paidMore = header(331, "2024-03-10 09:00", "", "100", Variant("120"));
    // 150 of the 200 is unpaid. With buyer B it counts as credit and the revenue is 50; the same
    // sums without a buyer on the next line give no credit and the full 200.
    const QString credit = header(331, "2024-03-10 10:00", "B", "200", Variant("50"));
    const QString anonymous = header(331, "2024-03-10 10:30", "", "200", Variant("50"));
    // Wholly on credit, so the revenue is 0 and its cell must be blank.
    const QString noRevenue = header(331, "2024-03-10 11:00", "B", "70", Variant("0"));
    const QString back = header(311, "2024-03-10 12:00", "", "40");
    const QString open = header(331, "2024-03-10 13:00", "", "10", Variant("10"), false);
    const QString s = shift("2024-03-10", "T1");
    const QString in = cashDocument(351, s, "2024-03-10 08:00", "100");
    const QString out = cashDocument(352, s, "2024-03-10 20:00", "60");

    srm.UID = Variant("Solvi");
    auto form = openForm();
    ASSERT_TRUE(form);
    auto* sheet = static_cast<brunex::TSheet_Cashers*>(form->sheet("Sheet_2001"));
    form->PageControl->setCurrentWidget(sheet);
    // Both ends are the same day, and documents from 08:00 to 20:00 must all be in, so the end
    // date covers its whole day.
    setPeriod(sheet, "Date_Check_1", "Date_Check_2", QDate(2024, 3, 10), QDate(2024, 3, 10));
    // A click near the left edge loads; the one near the right edge further down opens the P_Load
    // menu instead and leaves the eight rows alone.
    QTest::mouseClick(sheet->Btn_Load, Qt::LeftButton, {}, QPoint(5, 5));
    const TmGrid& grid = *sheet->V_Cashers;
    ASSERT_EQ(grid.shownRows().size(), 8);
    const struct {
        QString id;
        QStringList texts; // Сдачи, Продажа в кредит, Приход, Расход, Возврат, Выручка
    } cases[] = {
        {paidMore, {"20.00", "", "", "", "", "100.00"}}, {credit, {"", "150.00", "", "", "", "50.00"}},
        {anonymous, {"", "", "", "", "", "200.00"}},     {noRevenue, {"", "70.00", "", "", "", ""}},
        {back, {"", "", "", "", "40.00", "-40.00"}},     {open, {"", "", "", "", "", "10.00"}},
        {in, {"", "", "100.00", "", "", "100.00"}},      {out, {"", "", "", "60.00", "", "-60.00"}},
    };
    for (const auto& c : cases) {
        const int row = rowOf(grid, "Rowguid", c.id);
        ASSERT_GE(row, 0);
        QStringList texts;
        for (const char* col : {"V_Cashers_S_Sum", "V_Cashers_Sum_Credit", "V_Cashers_Sum_Come",
                                "V_Cashers_Sum_Out", "V_Cashers_Sum_Buy", "V_Cashers_Sum_Total"})
            texts << shown(grid, row, col);
        EXPECT_EQ(texts, c.texts) << grid.value(row, "Title_Vdc").toString().toStdString();
    }
    // 100 + 50 + 200 + 0 - 40 + 10 + 100 - 60 = 360, so the unclosed receipt counts here too.
    EXPECT_EQ(grid.footerText(grid.columnByName("V_Cashers_Sum_Total")), "360.00");

    QTest::mouseClick(sheet->Btn_Load, Qt::LeftButton, {}, QPoint(sheet->Btn_Load->width() - 3, 5));
    EXPECT_TRUE(sheet->P_Load->isVisible());
    sheet->P_Load->hide();
    EXPECT_EQ(grid.shownRows().size(), 8);
    sheet->Load(true);
    ASSERT_EQ(grid.shownRows().size(), 1);
    EXPECT_TRUE(sameId(grid.value(grid.shownRows()[0], "Rowguid").toString(), open));
}

// Shifts with their revenue, card payments and cash; a recalculation of the selected ones writes what
// was handed in, all in one go, and is refused while the server's own recalculation runs.
TEST_F(BrunexTest, ShiftsAreRecalculatedTogether) {
    exec("insert into dbo.Object (ClassID, Code, Title) values ('TYPETERMINAL', '2', 'Мобильный')");
    const QString s1 = shift("2024-03-09", "T1", Variant("100"));
    const QString s2 = shift("2024-03-10", "T1");
    const QString s3 = shift("2024-03-10", "T2");
    EXPECT_EQ(
        value("select Ord::text from dbo.Doc350 where Rowguid = $1::uuid", {Variant(s2)}).toString(),
        value("select (Ord + 1)::text from dbo.Doc350 where Rowguid = $1::uuid", {Variant(s1)}).toString());
    // Revenue of s1 is 500 - 50 = 450; the 200 handed in lowers only the cash, 100 + 450 - 200 =
    // 350. That 350 is the opening cash of s2, which ends at 350 + 300 = 650.
    till(s1, "2024-03-09", 331, "500");
    till(s1, "2024-03-09", 311, "-50");
    till(s1, "2024-03-09", 352, "-200");
    cashDocument(352, s1, "2024-03-09 20:00", "200");
    till(s2, "2024-03-10", 331, "300");
    replica(true);
    // Inserted directly because header sets neither the shift in ContractID nor Sum_3. Its 80 and
    // the 20 of the payment form 2 document below make the 100 in V_350_SumCard, and they leave
    // the cash figures of s2 as they are.
    exec("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, ContractID, DocSum, Sum_3, Closed) "
         "values "
         "($1::uuid, 331, '2024-03-10 11:00', '2024-03-01', $2::uuid, 80, 80, true)",
         {Variant(kind(331)), Variant(s2)});
    replica(false);
    cashDocument(351, s2, "2024-03-10 12:00", "20", 2);

    srm.UID = Variant("Solvi");
    auto form = openForm();
    ASSERT_TRUE(form);
    auto* sheet = static_cast<brunex::TSheet_Smena*>(form->sheet("Sheet_2002"));
    form->PageControl->setCurrentWidget(sheet);
    setPeriod(sheet, "Date_Smena_1", "Date_Smena_2", QDate(2024, 3, 9), QDate(2024, 3, 10));
    QTest::mouseClick(sheet->Btn_Smena_Load, Qt::LeftButton);
    TmGrid& grid = *sheet->V_350;
    ASSERT_EQ(grid.shownRows().size(), 3);
    // Looks the row up by id on each call, so it still works after a reload has moved rows. The
    // texts come in column order; index 3 is K_0, what was handed in.
    auto texts = [&](const QString& id) {
        QStringList out;
        for (const char* col : {"V_350_S_0", "V_350_SumCard", "V_350_Y_0", "V_350_K_0", "V_350_E_0"})
            out << shown(grid, rowOf(grid, "RowGuid", id), col);
        return out;
    };
    EXPECT_EQ(texts(s1), (QStringList{"100.00", "", "450.00", "", "350.00"}));
    EXPECT_EQ(texts(s2), (QStringList{"350.00", "100.00", "300.00", "", "650.00"}));

    // The server's job runs: nothing is recalculated.
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.VarID(), 'JOBRECALCKASSA', "
         "'KassaJob') "
         "on conflict do nothing");
    // The insert does nothing when the setting is already there, so this update makes sure it
    // names KassaJob.
    exec("update dbo.VarMvl set MVL = 'KassaJob' where MasterID = dbo.VarID() and FieldName = "
         "'JOBRECALCKASSA'");
    // Status 1 makes the recalculation refuse; the update to 4 further down lets it through.
    exec("insert into dbo.JobState (JobName, Status, Pid) values ('KassaJob', 1, pg_backend_pid())");
    selectRows(&grid, "RowGuid", {s1, s2});
    EXPECT_EQ(sheet->selectedShifts().size(), 2);
    sheet->Recalculate("SetDoc350");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              "Выполняется регламентная процедура на сервере.\n\nПовторите операцию немного позже");
    EXPECT_EQ(texts(s1)[3], "");

    exec("update dbo.JobState set Status = 4 where JobName = 'KassaJob'");
    QTest::mouseClick(sheet->Btn_Calc_Smena, Qt::LeftButton);
    ASSERT_TRUE(sheet->P_CalcSmena->isVisible());
    QAction* calc = sheet->P_CalcSmena->findChild<QAction*>("N_CalcSmena");
    QTest::mouseClick(sheet->P_CalcSmena, Qt::LeftButton, {},
                      sheet->P_CalcSmena->actionGeometry(calc).center());
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text, "Расчет закончен");
    // K_0 takes the 200 of the 352 document. s2 was selected with nothing handed in and gets 0,
    // while s3 wasn't selected and stays null.
    EXPECT_EQ(texts(s1)[3], "200.00");
    EXPECT_EQ(value("select K_0::text from dbo.Doc350 where Rowguid = $1::uuid", {Variant(s2)}).toString(),
              "0.0000");
    EXPECT_TRUE(value("select K_0 is null from dbo.Doc350 where Rowguid = $1::uuid", {Variant(s3)}).toBool());

    // A failing shift leaves the others as they were.
    exec("update dbo.Doc350 set K_0 = null");
    sheet->Load();
    selectRows(&grid, "RowGuid", {s1, s3});
    // s3 goes from the table but stays in the grid's selection, so its recalculation must fail.
    // K_0 of s1 still being null afterwards shows that the work done on s1 is not kept.
    exec("delete from dbo.Doc350 where Rowguid = $1::uuid", {Variant(s3)});
    dialogs.messages.clear();
    sheet->Recalculate("SetDoc350");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Смена")) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(value("select K_0 is null from dbo.Doc350 where Rowguid = $1::uuid", {Variant(s1)}).toBool());

    // Terminal type and deletion of the selected shifts; one with documents stays.
    const QString s4 = shift("2024-03-10", "T2");
    sheet->Load();
    selectRows(&grid, "RowGuid", {s1, s2});
    sheet->SetTerminalType("2");
    EXPECT_EQ(shown(grid, rowOf(grid, "RowGuid", s1), "V_350_TypeTerminal"), "Мобильный");
    EXPECT_EQ(shown(grid, rowOf(grid, "RowGuid", s2), "V_350_TypeTerminal"), "Мобильный");
    EXPECT_EQ(shown(grid, rowOf(grid, "RowGuid", s4), "V_350_TypeTerminal"), "");
    selectRows(&grid, "RowGuid", {s4});
    // The answer is queued first, because the question comes up and is answered during the click.
    dialogs.answers.enqueue(Answer::Yes);
    QTest::mouseClick(sheet->Btn_Del_Smena, Qt::LeftButton);
    EXPECT_EQ(grid.shownRows().size(), 2);
    selectRows(&grid, "RowGuid", {s1});
    dialogs.answers.enqueue(Answer::Yes);
    dialogs.messages.clear();
    QTest::mouseClick(sheet->Btn_Del_Smena, Qt::LeftButton);
    // The first message is the question, the second the refusal: s1 has the 352 document made
    // above.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text, "Смену нельзя удалить: к ней относятся документы");
    EXPECT_EQ(grid.shownRows().size(), 2);
}

// Sales to a buyer with what was paid on each and the debt left, per document and summed per buyer.
TEST_F(BrunexTest, TheBuyersJournalShowsPaymentsAndDebts) {
    // Ten units of X come in from S first, so the sales of 4 and 2 have stock to draw on.
    activeDocument(310, "2024-03-01", "S", "X", 10, "300", 30);
    const QString first = activeDocument(330, "2024-03-05", "B", "X", 4, "200", 50);
    activeDocument(330, "2024-03-06", "B", "X", 2, "100", 50);
    // Paid inside the period: 200 - 150 leaves 50. The April payment must change neither figure.
    payment(first, "2024-03-07", "150");
    payment(first, "2024-04-02", "50"); // after the period

    auto form = openForm();
    ASSERT_TRUE(form);
    auto* sheet = static_cast<brunex::TSheet_62*>(form->sheet("Sheet_2006"));
    form->PageControl->setCurrentWidget(sheet);
    setPeriod(sheet, "Date_62_1", "Date_62_2", QDate(2024, 3, 1), QDate(2024, 3, 31));
    QTest::mouseClick(sheet->Btn_Load_62, Qt::LeftButton);
    const TmGrid& docs = *sheet->V_62_D;
    ASSERT_EQ(docs.shownRows().size(), 2);
    QStringList rows;
    for (int row : docs.shownRows())
        rows << QStringList{shown(docs, row, "V_62_D_Hux"), shown(docs, row, "V_62_D_DocSum"),
                            shown(docs, row, "V_62_D_SumPay"), shown(docs, row, "V_62_D_Pul_D_E")}
                    .join(' ');
    // Nothing was paid on the second sale, so its SumPay is empty and join leaves two spaces in a
    // row.
    EXPECT_EQ(rows, (QStringList{"Покупатель B 200.00 150.00 50.00", "Покупатель B 100.00  100.00"}));

    // A double click opens the sale in the module its kind names, as the journal opens it.
    QStringList opened;
    {
        // The hook notes the title and closes the window at once, so the double click can return.
        ScopedModalHook hook([&](QWidget* w) {
            opened << w->windowTitle();
            w->close();
        });
        QTreeView* view = docs.view();
        const QRect r = view->visualRect(view->model()->index(0, 3));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
    EXPECT_EQ(opened.size(), 1) << dialogs.messages.size();

    QTest::mouseClick(sheet->Ch_Swod_62, Qt::LeftButton);
    ASSERT_TRUE(sheet->summaryActive());
    const TmGrid& buyers = *sheet->V_62_S;
    ASSERT_EQ(buyers.shownRows().size(), 1);
    const int row = buyers.shownRows()[0];
    // Two sales, 4 + 2 = 6 units, 200 + 100 = 300 in all, 150 paid and 50 + 100 = 150 still owed.
    EXPECT_EQ((QStringList{shown(buyers, row, "V_62_S_DocCount"), shown(buyers, row, "V_62_S_CountAction"),
                           shown(buyers, row, "V_62_S_DocSum"), shown(buyers, row, "V_62_S_SumPay"),
                           shown(buyers, row, "V_62_S_Pul_D_E")}),
              (QStringList{"2", "6", "300.00", "150.00", "150.00"}));
}

// The settings the window reads when it shows: one currency only hides both currency boxes; without a
// currency cash account the shifts' "Сдано $" goes. The host's export request writes the receipts, and
// nothing on the sales journal.
TEST_F(BrunexTest, TheWindowFollowsTheSettingsAndTheHostsExport) {
    srm.UID = Variant("Solvi");
    {
        auto form = openForm();
        ASSERT_TRUE(form);
        // isHidden tells whether the box itself was hidden; isVisible would also be false just
        // because its tab isn't in front.
        EXPECT_FALSE(form->findChild<QComboBox*>("C_Valute_1")->isHidden());
        EXPECT_FALSE(form->findChild<QComboBox*>("C_Valute")->isHidden());
        auto* shifts = static_cast<brunex::TSheet_Smena*>(form->sheet("Sheet_2002"));
        EXPECT_TRUE(shifts->V_350->columnByName("V_350_K_2")->visible());
    }
    WriteLvl(Q_Var, srm.VarID, Variant("VALUTESINGLE"), true);
    exec("delete from dbo.Object_Msk where MasterID = 'LIST' and CodeID = dbo.ObjectID('ACCOUNTTEMA', "
         "'A_50_V')");
    auto form = openForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->findChild<QComboBox*>("C_Valute_1")->isHidden());
    EXPECT_TRUE(form->findChild<QComboBox*>("C_Valute")->isHidden());
    auto* shifts = static_cast<brunex::TSheet_Smena*>(form->sheet("Sheet_2002"));
    EXPECT_FALSE(shifts->V_350->columnByName("V_350_K_2")->visible());

    header(331, "2024-03-10 09:00", "", "100", Variant("100"));
    QTemporaryDir dir;
    const QString sales = dir.filePath("sales.xlsx"), receipts = dir.filePath("receipts.xlsx");
    auto exportTo = [&](const QString& path) {
        ScopedModalHook hook([&](QWidget* w) {
            if (auto* files = qobject_cast<QFileDialog*>(w)) {
                files->selectFile(path);
                static_cast<QDialog*>(files)->accept();
            }
        });
        sendNotice(handleOf(form.get()), notice::Work, 3);
    };
    exportTo(sales);
    EXPECT_FALSE(QFileInfo::exists(sales));
    auto* sheet = static_cast<brunex::TSheet_Cashers*>(form->sheet("Sheet_2001"));
    form->PageControl->setCurrentWidget(sheet);
    setPeriod(sheet, "Date_Check_1", "Date_Check_2", QDate(2024, 3, 10), QDate(2024, 3, 10));
    sheet->Load();
    exportTo(receipts);
    EXPECT_TRUE(QFileInfo::exists(receipts));
}

// Interface type 0 makes the window one of its own, not a part of the parent; Esc anywhere in it stops a
// running row loop.
TEST_F(BrunexTest, TypeZeroIsATopLevelWindowAndEscStopsLoops) {
    Module module("Brunex.dll");
    ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
    auto* docPrg = module.function<exports::FormModule>("Doc_Prg");
    ASSERT_TRUE(docPrg);
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    QWidget* form = docPrg(nullptr, 0, 11, &parent, 0, 0, 800, 600, &ds, &srm);
    ASSERT_TRUE(form);
    // The form has no parent though one was passed, so the parent's destruction won't delete it
    // and the test has to, through DelW.
    EXPECT_EQ(form->parentWidget(), nullptr);
    EXPECT_TRUE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    module.function<void(QObject*)>("DelW")(form);
    // A deferred delete waits for an event loop, and the test body isn't running one, so such
    // events are sent by hand while the module and ds are still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto main = openForm();
    ASSERT_TRUE(main);
    EXPECT_FALSE(main->BreakFlg);
    // The key goes to the tree inside the grid, not to the window, and must still set the window's
    // flag.
    QTest::keyClick(main->findChild<QWidget*>("V_Rating")->findChild<QTreeView*>(), Qt::Key_Escape);
    EXPECT_TRUE(main->BreakFlg);
}
