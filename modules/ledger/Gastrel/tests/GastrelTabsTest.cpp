// The ledger window's other tabs against the small company: the posting journal with its filters, check
// lists and options, the journal-orders by day and by month with their documents, the chess sheet, the
// workbooks and the menus.
#include "GastrelFixture.h"

#include "../GlkJurnal.h"
#include "../GlkOrder.h"
#include "../GlkShahmat.h"
#include "controls/mGrid.h"
#include "controls/mGridBands.h"
#include "platform/ModuleLoader.h"
#include "platform/Window.h"
#include "runtime/TModuleForm.h"
#include "runtime/ZelmLibValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace zelm::test {

namespace {

void click(QWidget* form, const char* button) {
    // Buttons are found by object name. The assertion leaves only this helper when the button is
    // missing, so the calling test is marked failed but runs on.
    auto* b = form->findChild<QToolButton*>(QString::fromLatin1(button));
    ASSERT_TRUE(b) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& text) {
    // Walks the whole tree and returns the first node whose first column equals the text, so a
    // title used twice yields the earlier node.
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

} // namespace

TEST_F(GastrelTest, PostingJournalOfAPeriodFilteredByAccountAndItsCheckLists) {
    // The steps below build on each other: D1 stays inactive after the reload, and the postings
    // added on the way remain, so the later counts depend on the earlier steps.
    auto form = openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->pages()->count(), 4);
    EXPECT_EQ(form->pages()->tabText(1), QStringLiteral("Журнал проводок"));
    form->pages()->setCurrentIndex(1);
    gastrel::TabJurnal* j = form->jurnal();
    j->setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    click(j, "Btn_Load_Act");
    EXPECT_EQ(j->act().recordCount(), 8); // D1 two single rows, D2 one pair, D3 two pairs
    // The host's reload asks the journal again on this tab.
    exec(QStringLiteral("update dbo.Doc01 set Closed = false where Rowguid = $1::uuid"),
         {Variant(ids[QStringLiteral("D1")])});
    sendNotice(form.get(), notice::Reload, 2);
    EXPECT_EQ(j->act().recordCount(), 8); // an opening balance keeps its postings when deactivated
    // With the filter on 41 the receipt and the cost side of the sale remain. Ten pieces came in
    // for 300, so the four sold leave at 30 each, 120 in all.
    j->findChild<QLineEdit*>(QStringLiteral("C_Unit"))->setText(QStringLiteral("41"));
    click(j, "Btn_Load_Act");
    EXPECT_EQ(rows(j->act(), {QStringLiteral("Unit"), QStringLiteral("Cor"), QStringLiteral("Pul_D_A"),
                              QStringLiteral("Pul_C_A"), QStringLiteral("San")}),
              QStringLiteral("41 60 300 0 10\n41 90.2 0 120 4"));
    // The check lists ignore the filters: a posting whose document does not exist, and the postings of an
    // unbalanced document (the other documents balance, the opening balances aside).
    for (const auto& [source, account, number] :
         {std::tuple{Variant::null(), QStringLiteral("50"), 7},
          std::tuple{Variant(ids[QStringLiteral("D2")]), QStringLiteral("80"), 8}})
        value(QStringLiteral(
                  "select dbo.SetAct(1, coalesce($1::uuid, gen_random_uuid()), '2024-01-01', $2::uuid, $4, "
                  "'2024-01-25', null, $3::uuid, null, null, null, $3::uuid, null, null, null, null, 5, "
                  "0, 0, 0, 0, 100)"),
              {source, Variant(kind(100)), Variant(ids[account]), Variant(number)});
    // The null source above was replaced by a random id, so the posting of 5 on account 50 names a
    // document that does not exist. The account filter still holds 41, yet the row of 50 must
    // appear.
    j->loadCheck(gastrel::TabJurnal::Check::WithoutSource);
    EXPECT_EQ(rows(j->act(), {QStringLiteral("Unit"), QStringLiteral("Pul_D_A")}), QStringLiteral("50 5"));
    // D2 no longer balances: its postings are listed, the opening-balance row that unbalances it not.
    j->loadCheck(gastrel::TabJurnal::Check::Unbalanced);
    // The extra debit of 5 on account 80 carries D2's id, so D2 now has 305 in debit against 300
    // in credit. Account 60 shows 0 because its 300 stands on the credit side.
    EXPECT_EQ(rows(j->act(), {QStringLiteral("Unit"), QStringLiteral("Pul_D_A")}),
              QStringLiteral("41 300\n60 0"));
    j->loadCheck(gastrel::TabJurnal::Check::NotActive);
    EXPECT_EQ(j->act().recordCount(), 4); // with the two opening-balance rows

    j->loadCheck(gastrel::TabJurnal::Check::Inactive);
    EXPECT_EQ(j->act().recordCount(), 2); // D1's opening rows, now that D1 is not active
    // A posting that names no document at all: asked, No keeps it, Yes deletes it.
    value(QStringLiteral(
              "select dbo.SetAct(1, null, '2024-01-01', $1::uuid, 9, '2024-01-26', null, $2::uuid, null, "
              "null, null, $2::uuid, null, null, null, null, 3, 0, 0, 0, 0, 100)"),
          {Variant(kind(100)), Variant(ids[QStringLiteral("50")])});
    // Account 50 now has three January rows: the opening 1000, the 5 with an unknown source and
    // the 3 with no source. The cash documents fall in February.
    j->findChild<QLineEdit*>(QStringLiteral("C_Unit"))->setText(QStringLiteral("50"));
    click(j, "Btn_Load_Act");
    ASSERT_EQ(j->act().recordCount(), 3);
    TmGrid* grid = j->findChild<TmGrid*>(QStringLiteral("Grid_Act"));
    // The double click works on the current record, so the dataset is moved to the posting whose
    // SourceID is null. The posting of 5 does not match, since its source is a random id and not
    // null.
    for (int r = 0; r < 3; ++r)
        if (j->act().fieldAt(r, j->act().fieldIndex(QStringLiteral("SourceID"))).asVariant().isNull())
            j->act().moveTo(r);
    // The answer has to be queued before the double click, because the question is asked and
    // answered inside that call.
    dialogs.answers.enqueue(Answer::No);
    j->V_ActDblClick();
    EXPECT_EQ(
        dialogs.messages.last().text,
        QStringLiteral("Проводка не может быть просмотрена. Не указан источник. Хотите удалить проводку?"));
    EXPECT_EQ(j->act().recordCount(), 3);
    dialogs.answers.enqueue(Answer::Yes);
    j->V_ActDblClick();
    EXPECT_EQ(j->act().recordCount(), 2);
    // Asks the table itself, since a shorter list alone would not prove the deletion. Number 9
    // with type 100 belongs only to the posting inserted above.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.UnAct where DocNum = 9 and TypeDoc = 100")), 0);
    (void)grid;
}

// The journal looks titles up once per object its postings name: every title equals the one the server's
// title routines give the posting, in the journal's forms and in the check lists' plain ones.
TEST_F(GastrelTest, PostingJournalTitlesAreThoseOfEachPostingsObjects) {
    // Gives the goods X a unit of measure, so that both measure columns have something to show on
    // the rows that name X.
    const QString piece = object(QStringLiteral("MEASURE"), QStringLiteral("PC"), QStringLiteral("шт"));
    exec(QStringLiteral(
             "insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'MEASURE', $2::uuid)"),
         {Variant(ids[QStringLiteral("X")]), Variant(piece)});
    // The object's code 840 is what a posting stores as its currency number. The journal's form of
    // the title goes from that number to this object and then to its VALUTECODE, so 840 reads as
    // USD.
    const QString dollar =
        object(QStringLiteral("RATEMONEY"), QStringLiteral("840"), QStringLiteral("Доллар"));
    exec(QStringLiteral(
             "insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'VALUTECODE', 'USD')"),
         {Variant(dollar)});
    // The shift's title is its Ord as text, here 17, which is looked for among the titles further
    // down.
    const QString shift =
        value(QStringLiteral(
                  "insert into dbo.Doc350 (DocDate, Ord) values ('2024-01-25', 17) returning Rowguid::text"))
            .toString();
    const QString cost = object(QStringLiteral("CHZ"), QStringLiteral("C1"), QStringLiteral("Затраты C1"));
    // A pair whose debit side names a document under a stock (no title) and whose credit side names one
    // under a buyer (its document title); till receipts name their shift, other kinds an object. Their
    // source is no document, so the check list of such postings shows them with the plain titles.
    const QString stock = ids[QStringLiteral("W")];
    // One random id serves both entries. It matches no document, and it also lets the reference
    // query pick exactly these rows later.
    const QString source = value(QStringLiteral("select gen_random_uuid()::text")).toString();
    // The first entry has type 331 and points to the shift; the second has type 101 and points to
    // an ordinary object, the stock. Together they cover both branches of the Title_Qiv rule.
    for (const auto& [type, qiv, number] : {std::tuple{331, shift, 21}, std::tuple{101, stock, 22}}) {
        // Mode 3 writes a pair of rows: debit 41 with W and D2, credit 62 with B and D3, for 7 in
        // currency 840. The call returns the Ord of a written row, which leads to the entry below.
        const Variant ord = value(
            QStringLiteral(
                "select dbo.SetAct(3, $10::uuid, '2024-01-01', $1::uuid, $7, '2024-01-25', null, $2::uuid, "
                "$3::uuid, $4::uuid, null, $5::uuid, $6::uuid, $8::uuid, null, null, 7, 0, 840, 0, 0, "
                "$9)"),
            {Variant(kind(13)), Variant(ids[QStringLiteral("41")]), Variant(stock),
             Variant(ids[QStringLiteral("D2")]), Variant(ids[QStringLiteral("62")]),
             Variant(ids[QStringLiteral("B")]), Variant(number), Variant(ids[QStringLiteral("D3")]),
             Variant(type), Variant(source)});
        // SetAct is not given these two references, so they are set afterwards. The update goes by
        // EntryID and not by Ord, so that both rows of the pair receive them.
        exec(QStringLiteral("update dbo.UnAct set QivID = $2::uuid, ChzID = $3::uuid where EntryID = "
                            "(select EntryID from dbo.UnAct where Ord = $1::bigint)"),
             {ord, Variant(qiv), Variant(cost)});
    }
    const QStringList titles{QStringLiteral("Title_Vdc"),   QStringLiteral("Title_Un_1"),
                             QStringLiteral("Title_Cor_1"), QStringLiteral("Title_Un_2"),
                             QStringLiteral("Title_Cor_2"), QStringLiteral("Title_Qiv"),
                             QStringLiteral("Title_Chz"),   QStringLiteral("Un_Measure"),
                             QStringLiteral("Cor_Measure"), QStringLiteral("Valute")};
    // Builds the reference rows with the server's title functions called for each posting. With
    // own set it follows the journal's rules, otherwise the plain rules of the check lists; where
    // narrows the postings and must use $1, because one parameter is always bound.
    auto expected = [&](bool own, const QString& where) {
        const QString second =
            own ? QStringLiteral("case when dbo.ClassID(u.Un_1_ID) = 'CONTRAGENT' then "
                                 "dbo.DocTitle(u.Un_2_ID) else dbo.ObjectTitle(1, u.Un_2_ID) end")
                : QStringLiteral("dbo.ObjectTitle(1, u.Un_2_ID)");
        // The correspondent's expression is made from the account's by replacing the column
        // prefix, u.Un_2_ID becoming u.Cor_2_ID, so both sides are sure to follow the same rule.
        QString cor = second;
        cor.replace(QStringLiteral("Un_"), QStringLiteral("Cor_"));
        const QString qiv =
            own ? QStringLiteral("case when u.TypeDoc in (331, 311) then (select left(z.Ord::text, "
                                 "50) from dbo.Doc350 z where z.Rowguid = u.QivID) else "
                                 "dbo.ObjectTitle(1, u.QivID) end")
                : QStringLiteral("dbo.ObjectTitle(1, u.QivID)");
        // The journal's form treats a missing currency as 0 and looks up its letter code; the
        // plain form prints the stored number.
        const QString valute = own ? QStringLiteral("dbo.GetMvl(dbo.ObjectID('RATEMONEY', coalesce(u.Valute, "
                                                    "0)::text), 'VALUTECODE')")
                                   : QStringLiteral("u.Valute::text");
        db::Dataset reference(&conn);
        reference.setSql(
            QStringLiteral("select dbo.ObjectTitle(1, u.VdcID) as Title_Vdc, dbo.ObjectTitle(1, "
                           "u.Un_1_ID) as Title_Un_1, dbo.ObjectTitle(1, u.Cor_1_ID) as Title_Cor_1, ") +
            second + QStringLiteral(" as Title_Un_2, ") + cor + QStringLiteral(" as Title_Cor_2, ") + qiv +
            QStringLiteral(" as Title_Qiv, dbo.ObjectTitle(1, u.ChzID) as Title_Chz, "
                           "dbo.GetRvlTitle(1, u.Un_2_ID, 'MEASURE') as Un_Measure, "
                           "dbo.GetRvlTitle(1, u.Cor_2_ID, 'MEASURE') as Cor_Measure, ") +
            valute +
            QStringLiteral(" as Valute from dbo.UnAct u where u.DocDate >= '2024-01-01' and "
                           "u.DocDate < '2024-02-01'") +
            where + QStringLiteral(" order by u.DocDate, u.DocNum, u.Ord"));
        // The rows are compared as one text, position by position, so the sort order of this query
        // has to match the order in which the journal lists its postings.
        reference.setParams({Variant(source)});
        EXPECT_TRUE(reference.open());
        return rows(reference, titles);
    };
    auto form = openForm();
    ASSERT_TRUE(form);
    gastrel::TabJurnal* j = form->jurnal();
    j->setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    click(j, "Btn_Load_Act");
    // The eight postings of the company's January documents and two pairs of two rows make twelve.
    ASSERT_EQ(j->act().recordCount(), 12);
    // The condition holds for all rows; it is there only so that the query uses the parameter that
    // is bound to it.
    const QString own = expected(true, QStringLiteral(" and $1::uuid is not null"));
    EXPECT_EQ(rows(j->act(), titles), own);
    // The cases the forms differ in are there: a buyer's document, a shift, a currency code, a measure.
    for (const char* text : {"№", " 17 ", " USD", " шт"})
        EXPECT_TRUE(own.contains(QString::fromUtf8(text))) << text;
    j->loadCheck(gastrel::TabJurnal::Check::WithoutSource);
    // Only the two entries with the random source qualify, two rows each.
    ASSERT_EQ(j->act().recordCount(), 4);
    const QString plain = expected(false, QStringLiteral(" and u.SourceID = $1::uuid"));
    EXPECT_EQ(rows(j->act(), titles), plain);
    // The plain form keeps the currency as the number 840, where the journal's own form shows USD.
    EXPECT_TRUE(plain.contains(QStringLiteral(" 840"))) << plain.toStdString();
}

TEST_F(GastrelTest, OptionsBoxShowsColumnsAndTheirBandFollowsTheFourThatCount) {
    auto form = openForm();
    ASSERT_TRUE(form);
    form->pages()->setCurrentIndex(1);
    gastrel::TabJurnal* j = form->jurnal();
    // The box is held by a QPointer in the state shared by the library's forms, so the test can
    // see both its creation and its disappearance there.
    click(j, "Btn_Option");
    ASSERT_TRUE(gastrel::moduleState().OptionsBox);
    EXPECT_TRUE(gastrel::moduleState().OptionsBox->isVisible());
    TmGrid* grid = j->findChild<TmGrid*>(QStringLiteral("Grid_Act"));
    TmGridBand* cor = grid->bandByName(QStringLiteral("Аналитика кор.счета"));
    TmGridBand* params = grid->bandByName(QStringLiteral("Параметры"));
    // The starting state matters, because each tick below toggles: the correspondent's columns
    // begin shown and the parameters begin hidden.
    EXPECT_TRUE(cor->visible());
    EXPECT_FALSE(params->visible());
    auto box = [&](const char* name) {
        return j->P_Default->findChild<QCheckBox*>(QString::fromLatin1(name));
    };
    // The box's check boxes take the space key as a person ticks them from the keyboard.
    auto tick = [&](const char* name) {
        box(name)->setFocus();
        QTest::keyClick(box(name), Qt::Key_Space);
    };
    // This hides the first correspondent column, but the band has to stay while another of its
    // counted columns is still shown.
    tick("Ch_Cor_1");
    EXPECT_TRUE(cor->visible());
    tick("Ch_Cor_2");
    EXPECT_FALSE(box("Ch_Cor_1")->isChecked());
    EXPECT_FALSE(box("Ch_Cor_2")->isChecked());
    EXPECT_FALSE(grid->columnByName(QStringLiteral("V_Act_Title_Cor_1"))->visible());
    EXPECT_FALSE(cor->visible()); // none of its four counted columns is shown
    // The opposite direction: one shown column is enough to bring back a band that was hidden.
    tick("Ch_TypeDoc");
    EXPECT_TRUE(params->visible());
    EXPECT_TRUE(grid->columnByName(QStringLiteral("V_Act_TypeDoc"))->visible());
    // The box lost the focus: the panel goes back and the next press makes a new box.
    sendNotice(form.get(), notice::FrameFocusLost, 1);
    // The QPointer turns null once the box is destroyed. The panel is still read after that, so it
    // must outlive the box that displayed it.
    EXPECT_FALSE(gastrel::moduleState().OptionsBox);
    EXPECT_FALSE(j->P_Default->isVisible());
    click(j, "Btn_Option");
    EXPECT_TRUE(gastrel::moduleState().OptionsBox);
}

TEST_F(GastrelTest, JournalOrderOfTheCashAccountByDayAndByMonthWithItsDocuments) {
    auto form = openForm();
    ASSERT_TRUE(form);
    form->pages()->setCurrentIndex(2);
    gastrel::TabOrder* o = form->order();
    // The mode is chosen before the node is looked up, because the account is searched for in the
    // tree as this mode leaves it.
    o->setMode(1);
    QTreeWidgetItem* cash = findNode(o->tree(), QStringLiteral("Касса"));
    ASSERT_TRUE(cash);
    o->tree()->setCurrentItem(cash);
    // The cash account has no analytics to choose, so the field for them must be hidden. The check
    // is made relative to the tab, which leaves the visibility of the windows above it out of the
    // question.
    EXPECT_FALSE(o->findChild<QLineEdit*>(QStringLiteral("C_An_1"))->isVisibleTo(o));
    // February opens with the 1000 that D1 put on account 50. D4 adds 150 on the 3rd, giving 1150,
    // and D5 takes 300 on the 15th, leaving 850; these are the running balances expected in
    // Pul_D_E.
    o->setPeriod(QDate(2024, 2, 1), QDate(2024, 2, 29));
    click(o, "Btn_Load_Jurnal");
    // Loading should raise no message; if one appears, its text goes into the failure, so the
    // reason can be read without a debugger.
    for (const auto& m : dialogs.messages)
        ADD_FAILURE() << m.text.toStdString();
    // The day before the period carries the opening; then the days with turnovers.
    EXPECT_EQ(
        rows(o->jur(), {QStringLiteral("DD"), QStringLiteral("D_2"), QStringLiteral("Pul_D"),
                        QStringLiteral("C_2"), QStringLiteral("Pul_C"), QStringLiteral("Pul_D_E")}),
        QStringLiteral("2024-01-31 0 0 0 0 1000\n2024-02-03 150 150 0 0 1150\n2024-02-15 0 0 300 300 850"));
    // The correspondents' columns are made on loading. The caption holds the group before the bar
    // and the correspondent after it: debits of 50 come from 62 and credits go to 60.
    TmGrid* grid = o->grid();
    EXPECT_EQ(grid->columnByField(QStringLiteral("D_2"))->caption(),
              QStringLiteral("в дебет счета 50 с кредита счетов|62"));
    EXPECT_EQ(grid->columnByField(QStringLiteral("C_2"))->caption(),
              QStringLiteral("c кредита счета 50 в дебет счетов|60"));
    // The opening row has no turnover, so it adds nothing to the footer and the only debit is D4's
    // 150.
    EXPECT_EQ(grid->footerValue(grid->columnByField(QStringLiteral("Pul_D"))).toDouble(), 150);
    // The documents of a day.
    ASSERT_TRUE(grid->rowDetail(1));
    // Row 0 holds the opening balance, so row 1 is 3 February. Its detail has the single posting
    // of D4, 150 against account 62.
    db::Dataset* docs = o->detail(1);
    ASSERT_TRUE(docs);
    EXPECT_EQ(rows(*docs, {QStringLiteral("Cor"), QStringLiteral("Pul_D_A"), QStringLiteral("Pul_C_A")}),
              QStringLiteral("62 150 0"));

    // By month from mid-February: January carries its closing balance.
    o->setDays(false);
    // The period starts on the 15th, yet February must still show the 150 received on the 3rd: by
    // month, a started month counts as a whole, and 1000 + 150 - 300 gives 850.
    o->setPeriod(QDate(2024, 2, 15), QDate(2024, 2, 29));
    click(o, "Btn_Load_Jurnal");
    EXPECT_EQ(rows(o->jur(), {QStringLiteral("TitleDate"), QStringLiteral("Pul_D"), QStringLiteral("Pul_C"),
                              QStringLiteral("Pul_D_E")}),
              QStringLiteral("Январь-2024 0 0 1000\nФевраль-2024 150 300 850"));
}

TEST_F(GastrelTest, JournalsModeNeedsAnAccountAndTakesItsCorrespondentsFromTheMasks) {
    // The journal object is created before the form, so that it is there when the tree is filled.
    // It has neither an account nor correspondents yet.
    const QString journal =
        object(QStringLiteral("JURNAL"), QStringLiteral("99"), QStringLiteral("Журнал-ордер 1"));
    auto form = openForm();
    ASSERT_TRUE(form);
    gastrel::TabOrder* o = form->order();
    o->Btn_Load_OrderClick();
    o->tree()->setCurrentItem(findNode(o->tree(), QStringLiteral("Журнал-ордер 1")));
    // Earlier messages are dropped, so the count of one below belongs to this click alone.
    dialogs.messages.clear();
    click(o, "Btn_Load_Jurnal");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Для журнал ордера не указан счет"));
    // The refusal was caused by the missing ACCOUNT reference; this links the journal to account
    // 50.
    exec(QStringLiteral(
             "insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'ACCOUNT', $2::uuid)"),
         {Variant(journal), Variant(ids[QStringLiteral("50")])});
    // A LISTCRT member names an account credited against the journal's account, so 62 becomes a
    // column on the debit side of 50.
    exec(QStringLiteral("insert into dbo.Object_Msk (MasterID, CodeID, MskID, CodeMsk, Ord) values "
                        "('LISTCRT', $1::uuid, $2::uuid, '62', 1)"),
         {Variant(journal), Variant(ids[QStringLiteral("62")])});
    o->setPeriod(QDate(2024, 2, 1), QDate(2024, 2, 29));
    // Qt reports no change when the current item is set to itself. Clearing it first makes the
    // second selection a real change, made after the new links were written.
    o->tree()->setCurrentItem(nullptr);
    o->tree()->setCurrentItem(findNode(o->tree(), QStringLiteral("Журнал-ордер 1")));
    click(o, "Btn_Load_Jurnal");
    TmGrid* grid = o->grid();
    EXPECT_TRUE(grid->columnByField(QStringLiteral("D_2")));
    // Without members on the other side both the credit columns and the credit total are left out,
    // while the closing credit balance stays.
    EXPECT_FALSE(grid->columnByField(QStringLiteral("C_2"))); // no LISTDBT members
    EXPECT_FALSE(grid->columnByField(QStringLiteral("Pul_C")));
    EXPECT_TRUE(grid->columnByField(QStringLiteral("Pul_C_E")));
}

TEST_F(GastrelTest, ChessSheetHoldsEachAccountsTurnoverAgainstEveryOther) {
    auto form = openForm();
    ASSERT_TRUE(form);
    gastrel::TabShahmat* s = form->shahmat();
    // January holds D1 to D3 only, so the payments of February must not appear in the sheet.
    s->setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    click(s, "Btn_Shah");
    // Columns in account order: 41 50 60 62 80 90.1 90.2.
    EXPECT_EQ(rows(s->shah(), {QStringLiteral("Unit"), QStringLiteral("A_1"), QStringLiteral("A_3"),
                               QStringLiteral("A_7"), QStringLiteral("A_Sum")})
                  .section(u'\n', 0, 1),
              QStringLiteral("41 0 300 0 300\n50 0 0 0 1000"));
    EXPECT_EQ(rows(s->shah(), {QStringLiteral("Unit"), QStringLiteral("A_2")}).section(u'\n', 1, 1),
              QStringLiteral("50 1000")); // the opening balance posts the account against itself
    TmGrid* grid = s->grid();
    EXPECT_EQ(grid->columnByField(QStringLiteral("A_Sum"))->caption(), QStringLiteral("Итого по дебету"));
    // Turning the sheet over swaps the roles of rows and columns but cannot change the grand
    // total: 1000 + 300 + 200 + 120 = 1620.
    s->setDebit(false);
    click(s, "Btn_Shah");
    EXPECT_EQ(grid->columnByField(QStringLiteral("A_Sum"))->caption(), QStringLiteral("Итого по кредиту"));
    EXPECT_EQ(grid->footerValue(grid->columnByField(QStringLiteral("A_Sum"))).toDouble(), 1620);
    // A period without postings: the account and total columns only.
    s->setPeriod(QDate(2023, 1, 1), QDate(2023, 1, 31));
    click(s, "Btn_Shah");
    // The correspondents' columns of the previous load must be gone, so an empty period leaves no
    // stale ones behind.
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(s->shah().recordCount(), 0);
}

TEST_F(GastrelTest, TrialBalanceAndCorrespondenceWorkbooks) {
    auto form = openForm();
    ASSERT_TRUE(form);
    // The workbooks are made from what the window has loaded, so the trial balance comes first.
    click(form.get(), "Btn_Load");
    std::vector<std::pair<QString, QString>> cells;
    // Takes the place of the spreadsheet program and copies the non-empty text and number cells of
    // the first twelve rows and eight columns. Sheet positions count from 0 and addresses from 1,
    // so position 4, 0 is stored as A5.
    form->ShowBook = [&](xlsx::Workbook& book) {
        const xlsx::Sheet& sheet = book.sheet(0);
        // The same callback receives two workbooks in turn; without clearing, cells of the first
        // would answer for the second.
        cells.clear();
        for (int r = 1; r <= 12; ++r)
            for (int c = 1; c <= 8; ++c) {
                const xlsx::Value v = sheet.value(r - 1, c - 1);
                if (const auto* t = std::get_if<QString>(&v))
                    cells.push_back({xlsx::columnName(c - 1) + QString::number(r), *t});
                else if (const auto* d = std::get_if<double>(&v))
                    cells.push_back({xlsx::columnName(c - 1) + QString::number(r), QString::number(*d)});
            }
        return true;
    };
    form->P_Grid_Swod_IClick();
    // Gives an empty string for a cell that is blank or outside the copied area, so a missing
    // value fails the comparison instead of stopping the test.
    auto at = [&](const QString& address) {
        for (const auto& [a, v] : cells)
            if (a == address)
                return v;
        return QString();
    };
    EXPECT_EQ(at(QStringLiteral("A1")), QStringLiteral("Обороты по счетам"));
    EXPECT_EQ(at(QStringLiteral("C3")), QStringLiteral("Нач.остаток"));
    // Accounts start in row 5, so seven of them fill rows 5 to 11 and the totals fall in row 12.
    EXPECT_EQ(at(QStringLiteral("A5")), QStringLiteral("41"));
    EXPECT_EQ(at(QStringLiteral("E5")), QStringLiteral("300"));
    EXPECT_EQ(at(QStringLiteral("E12")), QStringLiteral("1620")); // totals right after the seventh account
    EXPECT_EQ(at(QStringLiteral("F12")), QStringLiteral("1620"));

    // The trial balance stands on its first account, 41, so the correspondence is that of 41.
    click(form.get(), "Btn_Load_Cor");
    form->P_Grid_Cor_IClick();

    // The two correspondents, 60 and 90.2, take rows 4 and 5, and the totals follow in row 6. The
    // 300 is the debit against 60 and the 120 is the credit total.
    EXPECT_EQ(at(QStringLiteral("A4")), QStringLiteral("41"));
    EXPECT_EQ(at(QStringLiteral("B4")), QStringLiteral("60"));
    EXPECT_EQ(at(QStringLiteral("D4")), QStringLiteral("300"));
    EXPECT_EQ(at(QStringLiteral("C6")), QStringLiteral("Итого"));
    EXPECT_EQ(at(QStringLiteral("E6")), QStringLiteral("120"));

    // The turnover sheet of the buyers' analytics, written to a file that is whole.
    form->swod().moveTo(3);
    // Record 3, counted from 0, is account 62. Moving there has to fill the tree with the buyers'
    // objects, of which the first top-level node is chosen.
    form->findChild<QTreeWidget*>(QStringLiteral("Tree"))
        ->setCurrentItem(form->findChild<QTreeWidget*>(QStringLiteral("Tree"))->topLevelItem(0));
    bool saved = false;
    const QString path = QDir::temp().filePath(QStringLiteral("gastrel_turnover.xlsx"));
    // The checks inside this callback run only if the workbook arrives, and the saved flag proves
    // that it did. The file is written to the temporary folder and removed at the end.
    form->ShowBook = [&](xlsx::Workbook& book) {
        const xlsx::Sheet& sheet = book.sheet(0);
        EXPECT_EQ(std::get<QString>(sheet.value(0, 0)), QStringLiteral("Оборотно сальдовая ведомость"));
        EXPECT_EQ(std::get<QString>(sheet.value(2, 0)), QStringLiteral("Cчет 62 Расчёты с покупателями"));
        EXPECT_EQ(std::get<QString>(sheet.value(5, 0)), QStringLiteral("'B")); // header rows 4 and 5
        saved = book.save(path);
        return saved;
    };
    form->Btn_XLSClick();
    EXPECT_TRUE(saved);
    EXPECT_GT(QFileInfo(path).size(), 0);
    QFile::remove(path);
}

TEST_F(GastrelTest, MenusOfTheButtonsAndTheBalancingItem) {
    auto form = openForm();
    ASSERT_TRUE(form);
    QStringList items;
    for (QAction* a : form->functionMenu().actions())
        items << a->text();
    // The text and the order of the items are both fixed here, and the balancing item is then
    // taken by its position, 3 counted from 0.
    EXPECT_EQ(items.join(u';'),
              QStringLiteral("Расчет оборотов;Установка остатков;Перенос остатков  по счету;"
                             "Балансировка ;Удалить пустые строки"));
    QAction* balancing = form->functionMenu().actions()[3];
    EXPECT_FALSE(balancing->isVisible());
    // Account 41 received goods for 300 and gave up 120, which leaves the 180 that the balancing
    // item depends on; before loading there is no balance to judge.
    click(form.get(), "Btn_Load");
    EXPECT_TRUE(balancing->isVisible()); // 41 closes 180 / 0
    EXPECT_EQ(form->balanceMenu().actions().size(), 3);
    // Removing empty rows and carrying an account forward change nothing on a consistent ledger.
    const long before = count(QStringLiteral("select count(*) from dbo.UnSaldo"));
    // The ledger has no empty balance rows and its balances already agree, so the number of rows
    // must be the same after both actions.
    form->N1Click();
    form->I_AccountSaldo_ALLClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.UnSaldo")), before);
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Перенос остатков завершен"));
}

TEST_F(GastrelTest, ThePrintButtonOffersTheRolesReportsAndIsOffWithoutThem) {
    {
        auto form = openForm();
        ASSERT_TRUE(form);
        auto* print = form->findChild<QToolButton*>(QStringLiteral("Btn_Prn_Buh"));
        // Which reports the database gives this role is not known here, so the button is compared
        // with the menu and not with a fixed state.
        EXPECT_EQ(print->isEnabled(), !form->printMenu().isEmpty());
    }
    // Removes the links between roles and reports, so that from here on the menu depends only on
    // what the test adds.
    exec(QStringLiteral("delete from dbo.Object_Msk where MasterID = 'ROLESREPORT'"));
    const QString report =
        object(QStringLiteral("BALANSREPORT"), QStringLiteral("B1"), QStringLiteral("Баланс"));
    // The report is marked active but not linked to a role, to show that being active is not
    // enough for the menu.
    exec(QStringLiteral("insert into dbo.VarLvl (MasterID, FieldName) values ($1::uuid, 'ACTIVE')"),
         {Variant(report)});
    auto form = openForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->printMenu().isEmpty()); // not a report of the role
    EXPECT_FALSE(form->findChild<QToolButton*>(QStringLiteral("Btn_Prn_Buh"))->isEnabled());
    // The code 13 in the link is the role openForm uses by default, which makes the report one of
    // this role's.
    exec(QStringLiteral(
             "insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, Ord) values ('ROLESREPORT', $1::uuid, "
             "'13', 1)"),
         {Variant(report)});
    // The link is checked on a newly opened form; the earlier one was opened before the link
    // existed.
    auto again = openForm();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->printMenu().actions().size(), 1);
    EXPECT_EQ(again->printMenu().actions()[0]->text(), QStringLiteral("Баланс"));
    EXPECT_TRUE(again->findChild<QToolButton*>(QStringLiteral("Btn_Prn_Buh"))->isEnabled());
    again->Report(again->printMenu().actions()[0]); // no report name: nothing happens
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(GastrelBalanceFiles, NamesStayInsideTheChosenFolder) {
    // With no database code the prefix is just the folder and a separator, and the file name
    // follows directly.
    EXPECT_EQ(gastrel::balanceFilePrefix(QStringLiteral("/x/y"), QString()) + QStringLiteral("_Saldo_41_W_1"),
              QStringLiteral("/x/y/_Saldo_41_W_1"));
    // A separator already at the end of the folder is not doubled.
    EXPECT_EQ(gastrel::balanceFilePrefix(QStringLiteral("/x/y/"), QStringLiteral("01")),
              QStringLiteral("/x/y/01"));
    // The two dots and the slash in the code each become an underscore, so the code cannot lead
    // out of the chosen folder.
    EXPECT_EQ(gastrel::balanceFilePrefix(QStringLiteral("/x"), QStringLiteral("../a")),
              QStringLiteral("/x/___a"));
}

TEST_F(GastrelTest, BalancingAMonthPostsTheDifferenceToTheChosenAccount) {
    // An unbalanced single row in January: 50 debit 40 more than credited anywhere.
    value(QStringLiteral(
              "select dbo.SetAct(1, $1::uuid, '2024-01-01', $2::uuid, 1, '2024-01-05', null, $3::uuid, "
              "null, null, null, $3::uuid, null, null, null, null, 40, 0, 0, 0, 0, 100)"),
          {Variant(ids[QStringLiteral("D1")]), Variant(kind(100)), Variant(ids[QStringLiteral("50")])});
    // Account 50 now has 1040 in debit against 1000 in credit on 80, and the other January
    // documents balance in themselves. The function has to write a document for the missing 40 and
    // return its id.
    const Variant doc = value(QStringLiteral("select dbo.Ledger_Balance($1::uuid, '2024-01-01')::text"),
                              {Variant(ids[QStringLiteral("80")])});
    ASSERT_FALSE(IsEmptyVar(doc));
    // The difference was on the debit side, so it is posted to the credit of the chosen account
    // 80.
    EXPECT_EQ(value(QStringLiteral("select Pul_C_A::text from dbo.UnAct where SourceID = $1::uuid"), {doc})
                  .toString(),
              QStringLiteral("40.0000"));
    // The balancing document is dated on the last day of the month, although the function was
    // given the first.
    EXPECT_EQ(
        value(QStringLiteral("select DocDate::date::text from dbo.Doc01 where Rowguid = $1::uuid"), {doc})
            .toString(),
        QStringLiteral("2024-01-31"));
    // Balanced now: nothing more is written.
    EXPECT_TRUE(IsEmptyVar(value(QStringLiteral("select dbo.Ledger_Balance($1::uuid, '2024-01-01')::text"),
                                 {Variant(ids[QStringLiteral("80")])})));
}

} // namespace zelm::test

namespace zelm::test {

TEST_F(GastrelTest, BalancesExportedAndImportedElsewhereGiveTheSameTrialBalance) {
    using SaldoExportFn = int(db::Dataset*, int, Variant, Variant, double, Variant, VarSrm*);
    // The module object stays alive for the whole test, because the function pointer taken from it
    // is called later.
    Module salvorn(QStringLiteral("Salvorn"));
    // The function is found by name alone, so the signature declared above must match the
    // library's exactly; neither the compiler nor the lookup can check it.
    auto* saldoExport = salvorn.function<SaldoExportFn>("SaldoExport");
    ASSERT_TRUE(saldoExport);
    QTemporaryDir dir;
    auto form = openForm();
    ASSERT_TRUE(form);
    click(form.get(), "Btn_Load");
    // Only closing balances are compared. The files carry balances and not the documents behind
    // them, so the turnovers are left out of the comparison.
    const QStringList closing{QStringLiteral("Unit"), QStringLiteral("Pul_D_E"), QStringLiteral("Pul_C_E")};
    const QString january = rows(form->swod(), closing);
    ASSERT_EQ(form->swod().recordCount(), 7);
    QStringList files;
    for (int r = 0; r < form->swod().recordCount(); ++r) {
        // The export is asked for one account at a time, and the account id is read from the
        // current record, so the dataset is moved first.
        form->swod().moveTo(r);
        const QString name = dir.filePath(QStringLiteral("01_Saldo_") + QString::number(r));
        // The name is passed without an extension, while the file is later read with .xml added.
        // The date goes as a day number, 45322 for 31 January 2024, and 0 means success.
        ASSERT_EQ(saldoExport(&ds, 0, form->swod().field(QStringLiteral("UnitID")).asVariant(),
                              Variant::null(), days(QDate(2024, 1, 31)), Variant(name), &srm),
                  0);
        files << name + QStringLiteral(".xml");
    }
    // The other database: the same chart and objects, none of the postings.
    exec(QStringLiteral("update dbo.DocHeader set Closed = false"));
    exec(QStringLiteral("update dbo.Doc01 set Closed = false"));
    // Deactivating is not enough to empty the ledger, since an opening balance keeps its postings;
    // they have to be deleted outright.
    exec(QStringLiteral("delete from dbo.UnAct"));
    ASSERT_EQ(count(QStringLiteral("select count(*) from dbo.UnAct")), 0);

    // A file whose account this database lacks, a cut file and a file of another kind: each refused as a
    // whole, with the reason, and nothing written.
    QFile first(files[0]);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray whole = first.readAll();
    // The file object is local, so it is closed and its bytes are flushed when the helper returns,
    // before an import opens the file.
    auto writeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The replacement works in place, so it is done on a copy; the untouched bytes are needed for
    // the cut file next. The first file belongs to account 41, which becomes 99.9, a code the
    // chart does not have.
    const QString strange =
        writeFile(QStringLiteral("strange.xml"), QByteArray(whole).replace("UNIT=\"41\"", "UNIT=\"99.9\""));
    // Ends 20 bytes after the start of the first SALDO element, so the closing tags are missing
    // and the XML cannot be read to its end.
    const QString cut = writeFile(QStringLiteral("cut.xml"), whole.left(whole.indexOf("<SALDO") + 20));
    // This one is well-formed XML, so it has to be refused for its kind and not for its syntax.
    const QString other =
        writeFile(QStringLiteral("other.xml"),
                  "<?xml version=\"1.0\"?><Zelm><FILEID>{6F9619FF-8B86-D011-B42D-00C04FC964FF}"
                  "</FILEID><FILETYPE>2</FILETYPE></Zelm>");
    const struct {
        QString file;
        QString reason;
    } refusals[] = {{strange, QStringLiteral("В базе нет счетов: 99.9")},
                    {cut, QStringLiteral("Файл остатков не загружен")},
                    {other, QStringLiteral("Выбранный файл не является файлом остатков.")}};
    for (const auto& [file, reason] : refusals) {
        dialogs.messages.clear();
        // The init-capture gives the lambda its own copy; C++17 does not let a structured binding
        // be captured by its name alone.
        form->ImportFiles = [file = file] { return QStringList{file}; };
        // In spite of its name this handler is the import: it takes its files from ImportFiles.
        form->P_AccountXML_SaveClick();
        ASSERT_FALSE(dialogs.messages.isEmpty()) << file.toStdString();
        // The first message carries the reason. The count after it is made for each file, so a
        // partial write is noticed at the file that caused it.
        EXPECT_TRUE(dialogs.messages[0].text.contains(reason)) << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.UnAct")), 0) << file.toStdString();
    }

    dialogs.messages.clear();
    // All seven files go in one import, so the whole balance of January is rebuilt in a single
    // run.
    form->ImportFiles = [&] { return files; };
    form->P_AccountXML_SaveClick();
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Импорт остатков завершен"))
        << dialogs.messages[0].text.toStdString();
    click(form.get(), "Btn_Load");
    // The closing balances rebuilt from the files must equal, account by account, the text taken
    // before the postings were deleted.
    EXPECT_EQ(rows(form->swod(), closing), january);
    // The same file twice would count its balances twice: refused, nothing more written.
    const long postings = count(QStringLiteral("select count(*) from dbo.UnAct"));
    dialogs.messages.clear();
    // One file from the successful import is enough: account 41 already holds its balance, and a
    // second load would double the 180.
    form->ImportFiles = [&] { return QStringList{files[0]}; };
    form->P_AccountXML_SaveClick();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Остатки этого файла уже загружены")));
    // The refusal's reason comes first and the summary last, here with the wording for an import
    // that did not fully succeed.
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Импорт остатков завершен не коррректно"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.UnAct")), postings);
}

} // namespace zelm::test
