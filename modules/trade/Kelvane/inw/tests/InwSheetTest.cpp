// The stocktaking and re-sort sheets driven through their menus, as the goods window's user drives them.
#include "../InwDraw.h"
#include "InwFixture.h"
#include "platform/ModuleLoader.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::test;
using zelm::kelvane::InwRows;
using zelm::kelvane::modeNegative;
using zelm::kelvane::modeResort;
using zelm::kelvane::modeStocktaking;

namespace {

const QString calculate = QStringLiteral("Расчет ведомости инвентаризации");
const QString post = QStringLiteral("Записать результат инвентаризации в обороты");
const QString unpost = QStringLiteral("Удалить обороты инвентаризации");
const QString deleteSheet = QStringLiteral("Удалить ведомость инвентаризации");

// A surplus and a shortage counted, computed, posted into the ledger and taken out again.
TEST_F(InwTest, SurplusAndShortageArePostedIntoTheLedgerAndTakenOut) {
    clickMenu(modeStocktaking, calculate);
    EXPECT_EQ(notices, (QList<int>{0, 1}));
    ASSERT_EQ(sheet->sheet().recordCount(), 2);
    EXPECT_EQ(column("Un_2"), (QStringList{"X", "Y"}));
    EXPECT_EQ(column("San_I"), (QStringList{"8", "1"}));
    EXPECT_EQ(column("San_S"), (QStringList{"10", ""}));
    // X: 2 short at 30; Y: 1 over at 10.
    EXPECT_EQ(column("San_R_N"), (QStringList{"2", ""}));
    EXPECT_EQ(column("Pul_R_N"), (QStringList{"60.00", ""}));
    EXPECT_EQ(column("San_R_I"), (QStringList{"", "1"}));
    EXPECT_EQ(column("Pul_R_I"), (QStringList{"", "10.00"}));

    clickMenu(modeStocktaking, post);
    EXPECT_EQ(postings(393), 4); // two entries of two rows each
    EXPECT_EQ(count("select count(*) from dbo.UnAct u join dbo.DocInw i on i.Rowguid = u.SourceID "
                    "where u.TypeDoc = 393 and i.Un_1_ID = $1::uuid",
                    {Variant(stockW)}),
              4);
    // The ledger: the goods account of W now holds what was counted.
    EXPECT_EQ(value("select dbo.V_San(null, $1::uuid, $2::uuid, null, null, '2024-02-10', 31)::int",
                    {Variant(stockW), Variant(goodsX)})
                  .toInt(),
              8);
    EXPECT_EQ(value("select dbo.V_San(null, $1::uuid, $2::uuid, null, null, '2024-02-10', 31)::int",
                    {Variant(stockW), Variant(goodsY)})
                  .toInt(),
              1);
    EXPECT_EQ(
        count(
            "select count(*) from dbo.UnAct u where u.TypeDoc = 393 and u.Side = 1 and u.UnitID = "
            "(select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and Code = '94') and u.Pul_D_A = 60"),
        1);
    EXPECT_TRUE(sheet->sheet().field("Flg").asBool());

    // A posted sheet is not deleted: the server says why and the rows stay.
    clickMenu(modeStocktaking, deleteSheet);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().text.contains("записана в обороты"))
        << dialogs.messages.last().text.toStdString();
    EXPECT_EQ(sheet->sheet().recordCount(), 2);

    clickMenu(modeStocktaking, unpost);
    EXPECT_EQ(postings(393), 0);
    EXPECT_EQ(value("select dbo.V_San(null, $1::uuid, $2::uuid, null, null, '2024-02-10', 31)::int",
                    {Variant(stockW), Variant(goodsX)})
                  .toInt(),
              10);
    clickMenu(modeStocktaking, deleteSheet);
    EXPECT_EQ(sheet->sheet().recordCount(), 0);
    EXPECT_EQ(count("select count(*) from dbo.DocInw"), 0);
}

// Without a stock no run starts and nothing is written.
TEST_F(InwTest, WithoutAStockNothingRuns) {
    stock = Variant::null();
    for (const QString& item : {calculate, post, unpost, deleteSheet})
        clickMenu(modeStocktaking, item);
    EXPECT_EQ(dialogs.messages.size(), 4);
    for (const auto& m : dialogs.messages)
        EXPECT_EQ(m.text, "Не указан склад");
    EXPECT_EQ(count("select count(*) from dbo.DocInw"), 0);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(sheet->InwLoad(modeStocktaking));
    EXPECT_EQ(dialogs.messages.last().text, "  Не указан склад ");
}

// Orbisk itself starts nothing without a stock, a day or a known action: the deletion of a sheet given no
// stock would otherwise reach every stock's sheet.
TEST_F(InwTest, OrbiskRefusesARunWithoutStockDayOrAction) {
    clickMenu(modeStocktaking, calculate);
    const long rows = count("select count(*) from dbo.DocInw");
    ASSERT_GT(rows, 0);
    Module orbisk{QStringLiteral("Orbisk")};
    ASSERT_TRUE(orbisk.isLoaded()) << orbisk.errorText().toStdString();
    using DlgProgressFn = void(db::Dataset*, Variant, std::int32_t, std::int32_t, VarSrm*);
    auto* progress = orbisk.function<DlgProgressFn>("Dlg_Progress");
    ASSERT_TRUE(progress);
    db::Dataset ds(&conn);
    dialogs.messages.clear();
    progress(&ds, Variant::null(), 20240210, 3, &srm);
    progress(&ds, Variant(stockW), 0, 3, &srm);
    progress(&ds, Variant(stockW), 20240210, 9, &srm);
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[0].text, "Не указан склад");
    EXPECT_EQ(dialogs.messages[1].text, "Не указана дата инвентаризации");
    EXPECT_EQ(dialogs.messages[2].text, "Неизвестное действие с ведомостью инвентаризации");
    EXPECT_EQ(count("select count(*) from dbo.DocInw"), rows);
}

// The grouped sheet sums the batches of a goods and prices the sums; its rows open no row dialog. The
// detailed sheet lists the batches; "Загрузить результативные" and "Загрузить не посчитанные" narrow it.
TEST_F(InwTest, GroupedDetailedResultAndUncountedSheets) {
    exec("insert into dbo.DocInw (DocDate, Un_1_ID, Un_2_ID, Un_2, Un_3, San_I, Pul_I, San_S, Pul_S, Price, "
         "A_Inw) "
         "values ('2024-02-10', $1::uuid, $2::uuid, 'X', 'B1', 2, 60, 3, 90, 30, 0),"
         " ('2024-02-10', $1::uuid, $2::uuid, 'X', 'B2', 4, 160, 4, 160, 40, 0),"
         " ('2024-02-10', $1::uuid, $3::uuid, 'Z', null, 0, 0, 5, 50, 10, 0)",
         {Variant(stockW), Variant(goodsX), Variant(object("GOODS", "Z", "Товар Z"))});
    ASSERT_TRUE(sheet->InwLoad(modeStocktaking));
    EXPECT_EQ(column("Un_3"), (QStringList{"B1", "B2", ""}));
    detail = false;
    ASSERT_TRUE(sheet->InwLoad(modeStocktaking));
    EXPECT_EQ(column("Un_2"), (QStringList{"X", "Z"}));
    EXPECT_EQ(column("San_I"), (QStringList{"6", ""}));
    EXPECT_EQ(column("Price"), (QStringList{"36.67", "10.00"}));
    EXPECT_FALSE(sheet->grid()->columnByField("Un_3")->visible());
    // "Редактировать" finds no row of its own here.
    sheet->grid()->view()->setCurrentIndex(sheet->grid()->view()->model()->index(0, 0));
    {
        int opened = 0;
        ScopedModalHook hook([&](QWidget* w) {
            ++opened;
            w->close();
        });
        sheet->editRow();
        EXPECT_EQ(opened, 0);
    }
    detail = true;
    // Result rows: X/B1 (1 short) and Z (5 short); Z has no stocktaking document, X has.
    clickMenu(modeStocktaking, QStringLiteral("Загрузить результативные"));
    EXPECT_EQ(column("Un_2"), (QStringList{"X", "Z"}));
    clickMenu(modeStocktaking, QStringLiteral("Загрузить не посчитанные"));
    EXPECT_EQ(column("Un_2"), (QStringList{"Z"}));
    // The search text narrows by code start or title.
    ASSERT_TRUE(sheet->InwLoad(modeStocktaking, QStringLiteral("товар z")));
    EXPECT_EQ(column("Un_2"), (QStringList{"Z"}));
    ASSERT_TRUE(sheet->InwLoad(modeStocktaking, QStringLiteral("%")));
    EXPECT_TRUE(column("Un_2").isEmpty());
}

// "Редактировать" opens the row in the stocktaking row dialog; a typed count is computed into the sheet.
TEST_F(InwTest, ARowIsEditedInTheRowDialog) {
    clickMenu(modeStocktaking, calculate);
    ASSERT_EQ(sheet->sheet().recordCount(), 2);
    QTreeView* view = sheet->grid()->view();
    view->setCurrentIndex(view->model()->index(0, 0));
    QStringList opened;
    ScopedModalHook hook([&](QWidget* w) {
        opened << w->objectName();
        w->close();
    });
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(view->currentIndex()).center());
    auto* menu = form->findChild<QMenu*>(QStringLiteral("P_InwRow"));
    ASSERT_TRUE(menu);
    menu->popup(form->mapToGlobal(QPoint(5, 5)));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
    EXPECT_EQ(opened, QStringList{"TDoc_Inw"});
    // A double click opens the goods card.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->currentIndex()).center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->currentIndex()).center());
    EXPECT_EQ(opened.last(), "TForm_Goods");
}

// The window's advanced search in the stocktaking mode: the sheet's rows one by one, whatever the detail
// flag, narrowed by code start (digits), title, the goods' group title and model.
TEST_F(InwTest, AdvancedSearchNarrowsTheSheetByTheGoods) {
    clickMenu(modeStocktaking, calculate);
    const QString group = object("GROUPGOODS", "GR", "Канцтовары");
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'GROUP', $2::uuid)",
         {Variant(goodsY), Variant(group)});
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'MODEL', 'A-4')",
         {Variant(goodsX)});
    detail = false;
    const struct {
        kelvane::InwFilter filter;
        QStringList codes;
    } cases[] = {
        {{}, {"X", "Y"}},           {{.text = "товар y"}, {"Y"}},
        {{.group = "канц"}, {"Y"}}, {{.model = "a-4"}, {"X"}},
        {{.text = "7"}, {}},        {{.text = "'; drop table dbo.DocInw; --"}, {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(sheet->advancedSearch(c.filter));
        EXPECT_EQ(column("Un_2"), c.codes) << c.filter.text.toStdString() << c.filter.group.toStdString();
        EXPECT_TRUE(sheet->grid()->columnByField("Un_3")->visible());
    }
}

TEST(InwDraw, CellColoursFollowTheValues) {
    using kelvane::inwCellColours;
    EXPECT_FALSE(inwCellColours("San_I", Variant(3), true).background.isValid());
    EXPECT_TRUE(inwCellColours("Pul_I", Variant(3), false).background.isValid());
    EXPECT_EQ(inwCellColours("San_S", Variant(-1), true).background, QColor(Qt::red));
    EXPECT_FALSE(inwCellColours("San_S", Variant(1), true).background.isValid());
    EXPECT_EQ(inwCellColours("San_R_N", Variant(5), true).background, QColor(Qt::yellow));
    EXPECT_FALSE(inwCellColours("Pul_R_I", Variant(0), true).background.isValid());
}

// The series re-sort of a stock: a negative batch filled from a positive one of the same goods, posted
// through the clearing account, its postings deleted after a confirmation.
TEST_F(InwTest, SeriesResortIsFormedAndItsPostingsDeleted) {
    const QString b1 =
        value("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'B1', 30) returning Rowguid",
              {Variant(goodsX)})
            .toString();
    const QString b2 =
        value("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'B2', 30) returning Rowguid",
              {Variant(goodsX)})
            .toString();
    // 3 of X moved from batch B1 (which had none) to B2: B1 -3, B2 +3, and the receipt's 10 without a batch.
    const QString a41 =
        value("select dbo.StockAccount($1::uuid, $2::uuid)", {Variant(stockW), Variant(goodsX)}).toString();
    const QString a80 =
        value("select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and Code = '80'").toString();
    exec("select dbo.Post_Entry(null, null, null, 10, 1, '2024-02-05', $1::uuid, $2::uuid, $3::uuid, "
         "$4::uuid, "
         "$5::uuid, null, null, null, 90, 3, 30)",
         {Variant(a41), Variant(stockW), Variant(goodsX), Variant(b2), Variant(a80)});
    exec("select dbo.Post_Entry(null, null, null, 10, 1, '2024-02-05', $5::uuid, null, null, null, "
         "$1::uuid, $2::uuid, $3::uuid, $4::uuid, 90, 3, 30)",
         {Variant(a41), Variant(stockW), Variant(goodsX), Variant(b1), Variant(a80)});

    // The window's tree gives the stock in the server's plain text form.
    stock = Variant(QUuid::fromString(stockW).toString(QUuid::WithoutBraces));
    sheet->InwLoad(modeResort);
    dialogs.answers.enqueue(Answer::No);
    clickMenu(modeResort, QStringLiteral("Расчет пересорта серий"));
    EXPECT_EQ(count("select count(*) from dbo.DocInw where A_Inw = 1"), 0);
    EXPECT_TRUE(dialogs.messages.last().text.contains("\"Склад W\""))
        << dialogs.messages.last().text.toStdString();

    dialogs.answers.enqueue(Answer::Yes);
    clickMenu(modeResort, QStringLiteral("Расчет пересорта серий"));
    EXPECT_EQ(dialogs.messages.last().text, "Формирование авто инвентаризации завершено ");
    EXPECT_GT(count("select count(*) from dbo.DocInw where A_Inw = 1"), 0);
    EXPECT_GT(postings(325), 0);
    EXPECT_EQ(value("select dbo.V_San(null, $1::uuid, $2::uuid, $3::uuid, null, '2024-02-10', 31)::int",
                    {Variant(stockW), Variant(goodsX), Variant(b1)})
                  .toInt(),
              0);
    EXPECT_EQ(sheet->mode(), modeResort);
    EXPECT_GT(sheet->sheet().recordCount(), 0);
    EXPECT_TRUE(sheet->grid()->bandByName("B_Inw")->caption().startsWith("Пересорт на"));

    dialogs.answers.enqueue(Answer::Yes);
    clickMenu(modeResort, QStringLiteral("Удалить обороты пересорта"));
    EXPECT_EQ(dialogs.messages.last().text, "Удаление автоинвентаризации завершено ");
    EXPECT_EQ(postings(325), 0);
}

// The negative balances: each row of the negative list re-sorted in turn; Esc stops the run before the
// next row; a failure is counted and told, not reported as success.
TEST_F(InwTest, NegativeRowsAreResortedUntilEsc) {
    const Variant none1(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    const Variant none2(QStringLiteral("{00000000-0000-0000-0000-000000000002}"));
    negative = {{Variant(stockW), Variant(goodsX)}, {Variant(stockW), none1}, {Variant(stockW), none2}};
    cancel = true;   // pressed before the run: the run resets it
    cancelAfter = 2; // pressed again while the second row runs
    clickMenu(modeNegative, QStringLiteral("Расчет пересорта"));
    EXPECT_EQ(notices, (QList<int>{0, 1}));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().text.startsWith("Расчет закончен. Не рассчитано товаров: 1"))
        << dialogs.messages.last().text.toStdString();

    negative.clear();
    cancelAfter = -1;
    clickMenu(modeNegative, QStringLiteral("Расчет пересорта"));
    EXPECT_EQ(dialogs.messages.last().text, "Расчет закончен");

    clickMenu(modeNegative, QStringLiteral("Перерасчет отрицательных"));
    EXPECT_EQ(dialogs.messages.last().text, "Перерасчет отрицательных остатков завершен");
}

} // namespace
