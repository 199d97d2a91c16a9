// The goods window opened as the host opens it, driven with keys and clicks on the test database.
#include "outside/common/TypeText.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/TModuleForm.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::test;

namespace {

// Prepares goods and movements by SQL, opens the module's modal form through its Doc_Prg export
// and compares what the grids show with the figures posted. The body of a test runs as a lambda
// inside open(), while Doc_Prg is still waiting on the form, so SQL executed there changes data
// behind an open window and shows up at the next load. The form works on the fixture's conn
// through srm and ds, which is why SetUp fills srm before a test calls open().
class KelvaneTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        srm.Ado = &conn;
        // The working date fixes the month to February 2024. The postings are dated from 3 to 6
        // February to fall into it, and the balance checks ask for 2024-02-01.
        srm.Date_Cur = Variant::fromDate(QDate(2024, 2, 10)).toDouble();
        // The owner of the common settings: setFlag() and the tests write their values under this
        // id.
        srm.VarID = value("select dbo.VarID()");
        srm.Login = value("select session_user::text");
        a41 = value("select dbo.ObjectID('ACCOUNT', '41')").toString();
        a60 = value("select dbo.ObjectID('ACCOUNT', '60')").toString();
        stock = object("STOCK", "W1", "Склад один");
        supplier = object("CONTRAGENT", "S1", "Поставщик");
    }
    // A receipt of qty goods at price into the stock: 41 / 60.
    void receive(const QString& goods, double qty, double price,
                 const QString& at = QStringLiteral("2024-02-03"), const QString& into = {}) {
        // The amount is derived, so 10 at 30 posts 300. An empty into means the stock W1 made in
        // SetUp, and the batch is null, so tests that need batches call Post_Entry themselves.
        exec("select dbo.Post_Entry(null, null, null, 310, 1, $1::timestamp, $2::uuid, $3::uuid, $4::uuid, "
             "null, "
             "$5::uuid, $6::uuid, null, null, $7::numeric, $8::numeric, $9::numeric)",
             {Variant(at), Variant(a41), Variant(into.isEmpty() ? stock : into), Variant(goods), Variant(a60),
              Variant(supplier), Variant(qty * price), Variant(qty), Variant(price)});
    }
    void open(const std::function<void(QWidget*)>& act) {
        // Without this flag a form that did not open would leave the checks in act unrun and the
        // test green.
        bool shown = false;
        // Installed before the call because Doc_Prg returns after the modal form is closed; act
        // therefore runs from within it.
        ScopedModalHook hook([&](QWidget* form) {
            shown = true;
            act(form);
            // Closing ends the modal loop and lets Doc_Prg return; the check covers an act that
            // has closed the form itself.
            if (form->isVisible())
                form->close();
        });
        auto* fn = module.function<exports::FormModule>("Doc_Prg");
        ASSERT_TRUE(fn);
        fn(nullptr, 3, 3, nullptr, 0, 0, 1000, 700, &ds, &srm);
        EXPECT_TRUE(shown);
    }
    // The shown texts of a column of a grid over every data row.
    static QStringList column(QWidget* form, const char* grid, const QString& caption) {
        // The object name belongs to a surrounding widget, and the tree view with the data is
        // looked up inside it.
        auto* view = form->findChild<QWidget*>(QString::fromLatin1(grid))->findChild<QTreeView*>();
        QAbstractItemModel* m = view->model();
        // A caption that is not there gives an empty list, the same as a grid without rows. Tests
        // use this both ways: to see that nothing is loaded and that a stock has no column.
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption)
                col = c;
        QStringList texts;
        if (col < 0)
            return texts;
        // A std::function, since the lambda has to call itself. Rows with children are group
        // headings: they are descended into and left out of the texts, so a grouped grid reads
        // like a flat one.
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < m->rowCount(parent); ++r) {
                // Children are asked of column 0, where Qt models by convention hang them; the
                // text is then taken from the wanted column.
                const QModelIndex i = m->index(r, 0, parent);
                if (m->hasChildren(i))
                    walk(i);
                else
                    texts << m->index(r, col, parent).data().toString();
            }
        };
        walk({});
        return texts;
    }
    // A press on the left part of the load button reloads the mode.
    static void reload(QWidget* form) {
        auto* b = form->findChild<QToolButton*>(QStringLiteral("Btn_Card"));
        // Five pixels from the left edge lies on the button proper; the arrow that opens the mode
        // menu is at the right edge, where chooseMode() clicks.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
    }
    static void chooseMode(QWidget* form, const QString& item) {
        auto* b = form->findChild<QToolButton*>(QStringLiteral("Btn_Card"));
        // The menu is recognised by an action with exactly this text, so a trailing space counts,
        // as in "Картотека ".
        QMenu* menu = nullptr;
        for (QMenu* m : form->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->text() == item)
                    menu = m;
        ASSERT_TRUE(menu) << item.toStdString();
        // Queued before the click, because the press on the arrow stays in the menu's own event
        // loop until the menu closes; code placed after the click would come too late. The timer
        // fires in that loop, triggers the action and closes the menu.
        QTimer::singleShot(0, [menu, item] {
            for (QAction* a : menu->actions())
                if (a->text() == item)
                    a->trigger();
            // Triggering an action from code does not hide the popup, so it is closed by hand to
            // let the click return.
            menu->close();
        });
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 3, b->height() / 2));
        // Lets events still queued by the mode change run before the caller reads a grid.
        QCoreApplication::processEvents();
    }

    // Clicks a tree node found by its title.
    static QTreeWidgetItem* clickNode(QWidget* form, const QString& title) {
        auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
        // An item under a collapsed parent has no rectangle, and the click would miss it.
        tree->expandAll();
        // Titles may repeat, for instance a group under several stocks; the first match is
        // clicked. To reach one under a given stock, walk that stock's children instead.
        QList<QTreeWidgetItem*> found = tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty())
            return nullptr;
        tree->scrollToItem(found.first());
        // Sent to the viewport, since visualItemRect() gives coordinates of the viewport and not
        // of the tree with its header.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        return found.first();
    }
    // Selects the rows of a grid whose column holds the texts, with Ctrl+clicks.
    static void selectRows(QWidget* form, const char* grid, const QString& caption,
                           const QStringList& texts) {
        auto* view = form->findChild<QWidget*>(QString::fromLatin1(grid))->findChild<QTreeView*>();
        QAbstractItemModel* m = view->model();
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption)
                col = c;
        // A missing column would otherwise select nothing and let the following command run on an
        // old selection.
        ASSERT_GE(col, 0);
        // The first click goes without Ctrl and replaces an earlier selection; the later ones add
        // to it. Unlike column(), only top-level rows are searched, and a text that is not found
        // is passed over silently.
        bool first = true;
        for (const QString& t : texts)
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, col).data().toString() == t) {
                    const QRect rect = view->visualRect(m->index(r, col));
                    QTest::mouseClick(view->viewport(), Qt::LeftButton,
                                      first ? Qt::NoModifier : Qt::ControlModifier, rect.center());
                    first = false;
                }
    }
    // Goods rows dropped on a tree node.
    static void dropOn(QWidget* form, QTreeWidgetItem* target) {
        auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
        QMimeData data;
        // The payload names no goods: the format marks the drag as goods rows, and what moves is
        // the selection in the grid, so selectRows() has to come first.
        data.setData(QStringLiteral("application/x-zelm-goods-rows"), "1");
        const QPoint at = tree->visualItemRect(target).center();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() is synchronous: the drop, its question included, is finished when this
        // helper returns. The answer must therefore be queued before the call, and the database
        // can be checked right after it.
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &drop);
    }
    static void trigger(QWidget* form, const QString& item) {
        // Fires the action without opening its menu, and returns at the first match so that a
        // like-named action in another menu does not run as well.
        for (QMenu* m : form->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->text() == item) {
                    a->trigger();
                    return;
                }
        ADD_FAILURE() << "no menu item " << item.toStdString();
    }
    void setFlag(const char* name) {
        // An upsert, so a flag may already exist. The form can be open by then; the new value
        // takes effect when the form next reads it.
        exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, $2, true) "
             "on conflict (MasterID, FieldName) do update set LVL = true",
             {srm.VarID, Variant(QString::fromLatin1(name))});
    }
    // Whatever still names the goods.
    long references(const QString& goods) {
        // Adds up the rows of seven tables, the goods' own object among them, so 0 means that none
        // of them holds the id any more.
        return count(
            "select (select count(*) from dbo.UnAct where $1::uuid in (Un_1_ID, Un_2_ID, Un_3_ID, Cor_1_ID, "
            "Cor_2_ID, Cor_3_ID)) + (select count(*) from dbo.UnSaldo where Un_2_ID = $1::uuid) + (select "
            "count(*) from dbo.Aso where MasterID = $1::uuid) + (select count(*) from dbo.AsoBC where "
            "GoodsID "
            "= $1::uuid) + (select count(*) from dbo.VarRvl where RVL = $1::uuid) + (select count(*) from "
            "dbo.Object where RowGuid = $1::uuid) + (select count(*) from dbo.DocInw where Un_2_ID = "
            "$1::uuid)",
            {Variant(goods)});
    }

    Module module{QStringLiteral("Kelvane.dll")};
    // Taking the address of conn here is sound because the members of the base class are built
    // before those of this class and destroyed after them.
    db::Dataset ds{&conn};
    VarSrm srm;
    QString a41, a60, stock, supplier;
};

TEST_F(KelvaneTest, TheCardFileListsTheBalancesOfTheWorkingMonthAndTheirTotal) {
    const QString x = object("GOODS", "X1", "Гвозди");
    const QString y = object("GOODS", "Y1", "Шурупы");
    receive(x, 10, 30);
    receive(y, 4, 25);
    open([&](QWidget* form) {
        // Nothing is read until the user asks.
        EXPECT_TRUE(column(form, "V_Card", "Наименование").isEmpty());
        // The label stands in for the list until the first load and disappears with it.
        auto* notLoaded = form->findChild<QWidget*>(QStringLiteral("L_NotLoaded"));
        ASSERT_TRUE(notLoaded);
        EXPECT_TRUE(notLoaded->isVisible());
        reload(form);
        EXPECT_FALSE(notLoaded->isVisible());
        EXPECT_EQ(column(form, "V_Card", "Наименование"), (QStringList{"Гвозди", "Шурупы"}));
        EXPECT_EQ(column(form, "V_Card", "К-во"), (QStringList{"10", "4"}));
        EXPECT_EQ(column(form, "V_Card", "Сумма"), (QStringList{"300.00", "100.00"}));
        // The list's total is the closing debit of the goods account in the trial balance.
        auto* view = form->findChild<QWidget*>(QStringLiteral("V_Card"))->findChild<QTreeView*>();
        // 300 + 100 = 400, to be met by the closing debit of account 41, which the server computes
        // apart from the grid.
        double total = 0;
        for (const QString& t : column(form, "V_Card", "Сумма"))
            total += t.toDouble();
        EXPECT_DOUBLE_EQ(
            total, value("select Pul_D_E from dbo.TrialBalance('2024-02-01') where Unit = '41'").toDouble());
        ASSERT_TRUE(view);
        // Counted in boxes of four: the box and piece columns show up at the next press of the button.
        setFlag("GOODSINBOX");
        // Only X gets a box size: 10 pieces in boxes of 4 make 2 boxes and 2 pieces. Y has none,
        // so its whole quantity 4 stands in the box column and the piece column stays empty.
        exec("insert into dbo.VarFvl (MasterID, FieldName, FVL) values ($1::uuid, 'BLOCKCOUNT', 4)",
             {Variant(x)});
        reload(form);
        EXPECT_EQ(column(form, "V_Card", "Кор."), (QStringList{"2", "4"}));
        EXPECT_EQ(column(form, "V_Card", "шт."), (QStringList{"2", ""}));
    });
}

TEST_F(KelvaneTest, DetailShowsEachBatchAndTheGroupedListSumsThemPerPrice) {
    const QString x = object("GOODS", "X1", "Гвозди");
    const QString b1 =
        value("insert into dbo.Aso (MasterID, Code) values ($1::uuid, 'P-1') returning Rowguid", {Variant(x)})
            .toString();
    const QString b2 =
        value("insert into dbo.Aso (MasterID, Code) values ($1::uuid, 'P-2') returning Rowguid", {Variant(x)})
            .toString();
    // Both batches get 2 at 30, an equal price, so the grouped list must fold them into one row of
    // 4 and 120.00, and the detailed one must show 2 and 2.
    for (const QString& b : {b1, b2})
        exec("select dbo.Post_Entry(null, null, null, 310, 1, '2024-02-03', $1::uuid, $2::uuid, $3::uuid, "
             "$4::uuid, "
             "$5::uuid, $6::uuid, null, null, 60, 2, 30)",
             {Variant(a41), Variant(stock), Variant(x), Variant(b), Variant(a60), Variant(supplier)});
    open([&](QWidget* form) {
        auto* detail = form->findChild<QCheckBox*>(QStringLiteral("Ch_Series"));
        reload(form);
        EXPECT_EQ(column(form, "V_Card", "К-во"), QStringList{"4"});
        EXPECT_EQ(column(form, "V_Card", "Сумма"), QStringList{"120.00"});
        // Checking the box keeps the choice; the next load reads it.
        QTest::mouseClick(detail, Qt::LeftButton);
        reload(form);
        EXPECT_EQ(column(form, "V_Card", "Партия"), (QStringList{"P-1", "P-2"}));
        EXPECT_EQ(column(form, "V_Card", "К-во"), (QStringList{"2", "2"}));
        // Unchecks the box again, as the choice is kept beyond this load.
        QTest::mouseClick(detail, Qt::LeftButton);
    });
}

TEST_F(KelvaneTest, ValidityDatesListBatchesDueWithinTheirWarningDaysAndConsignmentNarrowsTheDetail) {
    setFlag("GOODSDATEVALID");
    // Ten days is the common warning period under the settings' id; Z gets its own forty below,
    // which takes precedence for that goods.
    exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'INFORMDAY', 10)", {srm.VarID});
    const QString x = object("GOODS", "X1", "Йогурт");
    const QString y = object("GOODS", "Y1", "Сыр");
    const QString z = object("GOODS", "Z1", "Масло");
    exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'INFORMDAY', 40)",
         {Variant(z)});
    struct Batch {
        QString goods;
        const char* code;
        int days; // validity from today
        bool consigned;
    };
    // PX is due in 5 days, within the common 10, and is listed. PY at 30 is beyond 10 and is not.
    // PZ is also at 30 but within its own 40, so it is listed.
    const Batch batches[] = {{x, "PX", 5, false}, {y, "PY", 30, true}, {z, "PZ", 30, false}};
    for (const Batch& b : batches) {
        // Validity counts from the server's current date, not from the working date in srm:
        // measured from February 2024 none of these batches would be due. A consigned batch is one
        // with HuxID set, here to the supplier.
        const QString id = value("insert into dbo.Aso (MasterID, Code, DateID, HuxID) values ($1::uuid, $2, "
                                 "current_date + $3::int, $4::uuid) returning Rowguid",
                                 {Variant(b.goods), Variant(QString::fromLatin1(b.code)), Variant(b.days),
                                  b.consigned ? Variant(supplier) : Variant::null()})
                               .toString();
        exec("select dbo.Post_Entry(null, null, null, 310, 1, '2024-02-03', $1::uuid, $2::uuid, $3::uuid, "
             "$4::uuid, "
             "$5::uuid, $6::uuid, null, null, 60, 2, 30)",
             {Variant(a41), Variant(stock), Variant(b.goods), Variant(id), Variant(a60), Variant(supplier)});
    }
    open([&](QWidget* form) {
        // Due within the settings' ten days, or the goods' own forty.
        chooseMode(form, "Сроки годности");
        EXPECT_EQ(column(form, "V_Card", "Наименование"), (QStringList{"Йогурт", "Масло"}));
        // The menu text ends in a space, and the match is exact.
        chooseMode(form, "Картотека ");
        auto* detail = form->findChild<QCheckBox*>(QStringLiteral("Ch_Series"));
        auto* consignment = form->findChild<QCheckBox*>(QStringLiteral("L_Pay_4"));
        consignment->setChecked(true);
        reload(form);
        // The grouped list ignores the box; the detailed one keeps the consigned batch alone.
        EXPECT_EQ(column(form, "V_Card", "Наименование").size(), 3);
        QTest::mouseClick(detail, Qt::LeftButton);
        reload(form);
        EXPECT_EQ(column(form, "V_Card", "Партия"), QStringList{"PY"});
        // One entry, whatever its text, shows that the detailed list has a supplier column.
        EXPECT_EQ(column(form, "V_Card", "Поставщик").size(), 1);
        QTest::mouseClick(detail, Qt::LeftButton);
    });
}

TEST_F(KelvaneTest, TheTreeFiltersByStockAndADroppedGoodsMovesIntoTheGroupInOneChange) {
    // Set before the form opens, so that the tree shows goods groups below the stocks.
    setFlag("ISGROUP");
    const QString other = object("STOCK", "W2", "Склад два");
    const QString x = object("GOODS", "X1", "Гвозди");
    const QString y = object("GOODS", "Y1", "Шурупы");
    const QString group = object("GROUPGOODS", "G1", "Крепёж");
    receive(x, 10, 30);
    receive(y, 4, 25, "2024-02-03", other);
    ScriptedDialogs dialogs;
    open([&](QWidget* form) {
        ASSERT_TRUE(clickNode(form, "Склад два"));
        EXPECT_EQ(column(form, "V_Card", "Наименование"), QStringList{"Шурупы"});
        QTreeWidgetItem* stockOne = clickNode(form, "Склад один");
        ASSERT_TRUE(stockOne);
        EXPECT_EQ(column(form, "V_Card", "Наименование"), QStringList{"Гвозди"});
        // Looked up among the children of this stock and not by title over the whole tree, so the
        // drop lands on the intended branch.
        QTreeWidgetItem* target = nullptr;
        for (int i = 0; i < stockOne->childCount(); ++i)
            if (stockOne->child(i)->text(0) == "Крепёж")
                target = stockOne->child(i);
        ASSERT_TRUE(target);
        selectRows(form, "V_Card", "Наименование", {"Гвозди"});
        // The refusal is tried first: with No the goods must still have no group, which could not
        // be seen once the Yes below has gone through.
        dialogs.answers.enqueue(Answer::No);
        dropOn(form, target);
        EXPECT_TRUE(value("select dbo.GetRvl($1::uuid, 'GROUP')", {Variant(x)}).isBlank());
        dialogs.answers.enqueue(Answer::Yes);
        dropOn(form, target);
        // The server's text form of a uuid is lower case without braces, so the id held by the
        // test is brought to the same form.
        EXPECT_EQ(value("select dbo.GetRvl($1::uuid, 'GROUP')::text", {Variant(x)}).toString().toLower(),
                  QString(group).remove('{').remove('}').toLower());
        // One question per drop, the refused one included.
        ASSERT_EQ(dialogs.messages.size(), 2);
        EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Вы уверены что хотите изменить группу?"));
        // The group's node now lists the goods.
        clickNode(form, "Крепёж");
        EXPECT_EQ(column(form, "V_Card", "Наименование"), QStringList{"Гвозди"});
        // Outside the card file and the dictionary the group stays as it is.
        chooseMode(form, "Отрицательные");
        // No answer is queued here: outside the two permitted modes the drop ends with a message.
        dropOn(form, target);
        EXPECT_EQ(dialogs.messages.last().text,
                  QStringLiteral("Изменение группы допускается тлько в режиме КАРТОТЕКА и СПРАВОЧНИКИ"));
    });
    // Ledger_Check returns a row for each disagreement it finds; moving goods between groups must
    // leave it empty.
    EXPECT_EQ(count("select count(*) from dbo.Ledger_Check()"), 0);
}

TEST_F(KelvaneTest, TwoGoodsMergedLeaveNoTraceOfTheSourceAndTheLedgerConsistent) {
    const QString x = object("GOODS", "X1", "Гвозди");
    const QString y = object("GOODS", "X2", "Гвозди мелкие");
    // The quantities add up to 10 + 5 + 1 = 16. The source also brings a second price, 20, so
    // balances at different prices have to be merged.
    receive(x, 10, 30);
    receive(y, 5, 30);
    receive(y, 1, 20);
    ScriptedDialogs dialogs;
    open([&](QWidget* form) {
        chooseMode(form, "Справочник");
        EXPECT_EQ(column(form, "V_Domain", "Наименование"), (QStringList{"Гвозди", "Гвозди мелкие"}));
        // One row is not enough.
        selectRows(form, "V_Domain", "Код", {"X1"});
        trigger(form, "Объединить товары");
        EXPECT_EQ(dialogs.messages.last().text,
                  QStringLiteral("Для объединения карточек товара нужно выбрать 2 и более строк."));
        // The first click carries no Ctrl, so X1, still selected from the step above, stays
        // selected and is not toggled off. X1 is the one that survives the merge.
        selectRows(form, "V_Domain", "Код", {"X1", "X2"});
        dialogs.answers.enqueue(Answer::Yes);
        trigger(form, "Объединить товары");
        EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Операция объединения  завершена."));
        reload(form);
        EXPECT_EQ(column(form, "V_Domain", "Наименование"), QStringList{"Гвозди"});
        EXPECT_EQ(column(form, "V_Domain", "К-во"), QStringList{"16"});
    });
    EXPECT_EQ(references(y), 0);
    // The code of the vanished goods lives on as a barcode of the one that stays.
    EXPECT_EQ(
        count("select count(*) from dbo.AsoBC where GoodsID = $1::uuid and BarCode = 'X2'", {Variant(x)}), 1);
    // Summed, because the balance of one goods may be spread over several rows; the total must
    // still be 16 after the merge.
    EXPECT_EQ(
        value("select sum(San_D_E) from dbo.UnSaldo where Un_2_ID = $1::uuid and Date_Up = '2024-02-01'",
              {Variant(x)})
            .toDouble(),
        16);
    EXPECT_EQ(count("select count(*) from dbo.Ledger_Check()"), 0);
}

TEST_F(KelvaneTest, GoodsByStocksHasAColumnPerStockHoldingGoods) {
    const QString other = object("STOCK", "W2", "Склад два");
    // Holds no goods, so it must not get a column of its own.
    object("STOCK", "W3", "Пустой склад");
    const QString x = object("GOODS", "X1", "Гвозди");
    // Rows are split by price. At 30 there are 10 in the first stock and 3 in the second, 13
    // together; at 40 there are 2 in the second alone, so the first stock's cell is empty and not
    // 0.
    receive(x, 10, 30);
    receive(x, 3, 30, "2024-02-04", other);
    receive(x, 2, 40, "2024-02-04", other);
    open([&](QWidget* form) {
        chooseMode(form, "Товары по складам");
        EXPECT_EQ(column(form, "V_Stock", "Склад один"), (QStringList{"10", ""}));
        EXPECT_EQ(column(form, "V_Stock", "Склад два"), (QStringList{"3", "2"}));
        // Empty here means that the column itself is missing: had it existed, column() would have
        // returned a text for both rows.
        EXPECT_TRUE(column(form, "V_Stock", "Пустой склад").isEmpty());
        EXPECT_EQ(column(form, "V_Stock", "Итого кол-во"), (QStringList{"13", "2"}));
        EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("Panel_Stock"))->isVisible());
    });
}

TEST_F(KelvaneTest, TheSearchBoxTriesCodeThenBatchThenBarcodeThenWords) {
    const QString x = object("GOODS", "X1", "Гвозди строительные");
    const QString y = object("GOODS", "Y1", "Шурупы");
    exec("insert into dbo.AsoBC (GoodsID, BarCode) values ($1::uuid, '4600001')", {Variant(y)});
    receive(x, 10, 30);
    receive(y, 4, 25);
    ScriptedDialogs dialogs;
    open([&](QWidget* form) {
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("C_Search"));
        // Setting the text alone starts nothing; the search runs on Return, which needs the focus
        // in the box.
        auto search = [&](const QString& text) {
            box->setFocus();
            box->setText(text);
            QTest::keyClick(box, Qt::Key_Return);
        };
        // Lower case on purpose: the code is Y1, and it must be found regardless of case.
        search("y1");
        EXPECT_EQ(column(form, "V_Card", "Наименование"), QStringList{"Шурупы"});
        search("4600001");
        EXPECT_EQ(column(form, "V_Card", "Наименование"), QStringList{"Шурупы"});
        // Fragments of words in the opposite order to the title: each has to occur, but neither
        // order nor whole words matter.
        search("строит гвозд");
        EXPECT_EQ(column(form, "V_Card", "Наименование"), QStringList{"Гвозди строительные"});
        search("нет такого");
        EXPECT_TRUE(column(form, "V_Card", "Наименование").isEmpty());
        // In the card file a fruitless search just leaves the list empty; the message belongs to
        // the dictionary, tried next.
        EXPECT_TRUE(dialogs.messages.isEmpty());
        chooseMode(form, "Справочник");
        search("нет такого");
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("  Поиск не дал результатов  "));
        // Typed quotes and wildcards stay text.
        search("x'; delete from dbo.Object; --");
        EXPECT_GT(count("select count(*) from dbo.Object"), 2);
    });
}

TEST_F(KelvaneTest, NegativeBalancesAndAPressOnTheArrowThatOnlyOpensTheMenu) {
    const QString x = object("GOODS", "X1", "Гвозди");
    const QString y = object("GOODS", "Y1", "Шурупы");
    receive(x, 10, 30);
    receive(y, 2, 25);
    // More sold than received.
    exec(
        "select dbo.Post_Entry(null, null, null, 330, 2, '2024-02-05', $1::uuid, null, null, null, $2::uuid, "
        "$3::uuid, $4::uuid, null, 75, 3, 25)",
        {Variant(value("select dbo.ObjectID('ACCOUNT', '90.2')").toString()), Variant(a41), Variant(stock),
         Variant(y)});
    open([&](QWidget* form) {
        chooseMode(form, "Отрицательные");
        EXPECT_EQ(column(form, "V_Card", "Наименование"), QStringList{"Шурупы"});
        // 2 received less the 3 posted out leaves -1.
        EXPECT_EQ(column(form, "V_Card", "К-во"), QStringList{"-1"});
        auto* b = form->findChild<QToolButton*>(QStringLiteral("Btn_Card"));
        EXPECT_EQ(b->text(), QStringLiteral("Отрицательные"));
        // Brings the balance to -1 + 2 = 1 behind the open form. From now on a fresh load would
        // drop the row, which is how the test can tell whether the list was read again.
        exec("select dbo.Post_Entry(null, null, null, 310, 3, '2024-02-06', $1::uuid, $2::uuid, $3::uuid, "
             "null, "
             "$4::uuid, $5::uuid, null, null, 50, 2, 25)",
             {Variant(a41), Variant(stock), Variant(y), Variant(a60), Variant(supplier)});
        QMenu* menu = nullptr;
        for (QMenu* m : form->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->text() == "Справочник")
                    menu = m;
        ASSERT_TRUE(menu);
        // Closes the menu without choosing. It is queued ahead of the click for the same reason as
        // in chooseMode(): the click does not return while the menu is open.
        QTimer::singleShot(0, [menu] { menu->close(); });
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 2, b->height() / 2));
        // The list was not read again.
        EXPECT_EQ(column(form, "V_Card", "Наименование"), QStringList{"Шурупы"});
        // The control step: a press on the left part does read again, and the balance of 1 is no
        // longer negative.
        reload(form);
        EXPECT_TRUE(column(form, "V_Card", "Наименование").isEmpty());
    });
}

// A goods made through the wizard shows in the dictionary with its card opened; a goods without
// movements goes, one with movements stays with the server's reason; a balance whose amount disagrees
// with its card is listed until the carry-forward counts it again.
TEST_F(KelvaneTest, TheDictionaryMakesAndDeletesGoodsAndCarriesADamagedBalanceForward) {
    const QString x = object("GOODS", "X1", "Гвозди");
    receive(x, 10, 30);
    ScriptedDialogs dialogs;
    // Collects the names of the windows that open inside the form, in their order of appearance.
    QStringList inner;
    open([&](QWidget* form) {
        chooseMode(form, "Справочник");
        EXPECT_EQ(column(form, "V_Domain", "Наименование"), QStringList{"Гвозди"});
        {
            // Serves both inner windows. In the wizard it types the title and presses Return; the
            // card that follows has no title box looked up and is just closed.
            ScopedModalHook hook([&](QWidget* w) {
                inner << w->objectName();
                auto* title = w->objectName() == u"TDlg_Wizard"
                                  ? w->findChild<QLineEdit*>(QStringLiteral("C_Title"))
                                  : nullptr;
                if (title) {
                    test::typeText(title, QStringLiteral("Болты"));
                    QTest::keyClick(title, Qt::Key_Return);
                }
                // Return may already have ended the wizard, so just a window still open is closed;
                // one left open would hold up the click on Btn_Ins.
                if (w->isVisible())
                    w->close();
            });
            QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("Btn_Ins")), Qt::LeftButton);
        }
        // The wizard, then the card of the new goods.
        ASSERT_EQ(inner.size(), 2);
        EXPECT_EQ(inner[0], QStringLiteral("TDlg_Wizard"));
        EXPECT_EQ(column(form, "V_Domain", "Наименование"), (QStringList{"Болты", "Гвозди"}));
        EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'GOODS' and Title = 'Болты'"), 1);
        // Taken after the wizard has added its goods, as the base for both deletions below.
        const long goods = count("select count(*) from dbo.Object where ClassID = 'GOODS'");

        auto* del = form->findChild<QToolButton*>(QStringLiteral("Btn_Del"));
        // The selection mixes a goods that may go with one that has movements, so the refusal of
        // the second must hold back the first too.
        selectRows(form, "V_Domain", "Наименование", {"Болты", "Гвозди"});
        QTest::mouseClick(del, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("нельзя удалить")))
            << dialogs.messages[0].text.toStdString();
        // Nothing went: the two are one change.
        EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'GOODS'"), goods);
        selectRows(form, "V_Domain", "Наименование", {"Болты"});
        QTest::mouseClick(del, Qt::LeftButton);
        EXPECT_EQ(column(form, "V_Domain", "Наименование"), QStringList{"Гвозди"});
        EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'GOODS'"), goods - 1);

        // Damages the amount and leaves the quantity, so the balance reads 300 + 7 = 307 and no
        // longer agrees with its card.
        exec("update dbo.UnSaldo set Pul_D_E = Pul_D_E + 7 where Un_2_ID = $1::uuid", {Variant(x)});
        auto* uncorrect = form->findChild<QCheckBox*>(QStringLiteral("Ch_UnCorrect"));
        // The click refills the list by itself; no press on the load button is needed.
        uncorrect->click();
        EXPECT_EQ(column(form, "V_Domain", "Наименование"), QStringList{"Гвозди"});
        EXPECT_EQ(column(form, "V_Domain", "Сумма продажи"), QStringList{"307.00"});
        EXPECT_TRUE(form->findChild<QToolButton*>(QStringLiteral("Btn_CalcInw"))->isVisible());
        dialogs.messages.clear();
        trigger(form, "Перенос остатков за весь период");
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Расчет закончен"));
        // Counted again from the movements, the balance is back in agreement and drops out of the
        // list of damaged ones.
        EXPECT_TRUE(column(form, "V_Domain", "Наименование").isEmpty());
        uncorrect->click();
    });
    // Also confirms that the 7 added by hand has left no trace in the ledger.
    EXPECT_EQ(count("select count(*) from dbo.Ledger_Check()"), 0);
}

// The options panel keeps its boxes for everybody; the print menu lists the role's active reports; the
// role menu has its button in a modal window; the host's reload and export requests are answered.
TEST_F(KelvaneTest, OptionsPrintAndRoleMenusAndTheHostsRequests) {
    const QString x = object("GOODS", "X1", "Гвозди");
    receive(x, 10, 30);
    const QString report = object("BALANSREPORT", "R1", "Остатки товаров");
    object("BALANSREPORT", "R2", "Без шаблона");
    object("BALANSREPORT", "R3", "Не активный");
    // The three reports are given to the role alike; R3 alone is left without ACTIVE, so that flag
    // is what keeps it off the menu. R2 has no REPORTNAME and is listed all the same.
    for (const char* code : {"R1", "R2", "R3"}) {
        const Variant id = value("select dbo.ObjectID('BALANSREPORT', $1)", {Variant(code)});
        exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('ROLESREPORT', $1::uuid, '03')",
             {id});
        // Wrapped in QByteArray because comparing two char pointers would compare addresses and
        // not text.
        if (QByteArray(code) != "R3")
            exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, 'ACTIVE', true)", {id});
    }
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'REPORTNAME', 'Report_Goods')",
         {Variant(report)});
    QTemporaryDir dir;
    open([&](QWidget* form) {
        auto* option = form->findChild<QToolButton*>(QStringLiteral("Btn_Option"));
        QTest::mouseClick(option, Qt::LeftButton);
        auto* twoUnits = form->findChild<QCheckBox*>(QStringLiteral("L_COUNT_12"));
        auto* save = form->findChild<QToolButton*>(QStringLiteral("Btn_CheckSave"));
        ASSERT_TRUE(twoUnits && save);
        EXPECT_TRUE(twoUnits->isVisible());
        // Save is off until a box changes, on after the click and off again once the change is
        // stored.
        EXPECT_FALSE(save->isEnabled());
        QTest::mouseClick(twoUnits, Qt::LeftButton);
        EXPECT_TRUE(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_FALSE(save->isEnabled());
        // The box L_COUNT_12 is stored under MS_COUNT_12 at the common settings' id, not at the
        // user's.
        EXPECT_TRUE(value("select dbo.GetLvl($1::uuid, 'MS_COUNT_12') = 1", {srm.VarID}).toBool());

        auto* print = form->findChild<QToolButton*>(QStringLiteral("Btn_Prn"));
        EXPECT_TRUE(print->isEnabled());
        // Finds the menu by one report known to be in it and then takes down its whole content, so
        // an extra entry would show as well.
        QStringList reports;
        for (QMenu* m : form->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->text() == "Остатки товаров")
                    for (QAction* b : m->actions())
                        reports << b->text();
        EXPECT_EQ(reports, (QStringList{"Остатки товаров", "Без шаблона"}));

        auto* roles = form->findChild<QToolButton*>(QStringLiteral("Btn_Menu"));
        ASSERT_TRUE(roles);
        EXPECT_TRUE(roles->isVisible());

        // Confirms that nothing has been loaded so far, so the row seen after the notice comes
        // from the notice.
        EXPECT_TRUE(column(form, "V_Card", "Наименование").isEmpty());
        sendNotice(form, notice::Reload, 2);
        EXPECT_EQ(column(form, "V_Card", "Наименование"), QStringList{"Гвозди"});
        const QString file = dir.filePath("goods.xlsx");
        {
            // Answers the file dialog of the export. It must be in place before the notice is
            // sent, since the dialog opens while the notice is being handled.
            ScopedModalHook hook([&](QWidget* w) {
                if (auto* files = qobject_cast<QFileDialog*>(w)) {
                    files->selectFile(file);
                    // Called through QDialog, where accept() is public; QFileDialog declares it
                    // protected.
                    static_cast<QDialog*>(files)->accept();
                }
            });
            sendNotice(form, notice::Work, 3);
        }
        EXPECT_TRUE(QFileInfo::exists(file));
    });
}

// Goods by stocks searched by a code fragment or a word of the title keeps the columns of its build.
TEST_F(KelvaneTest, GoodsByStocksIsSearchedWithItsColumns) {
    const QString other = object("STOCK", "W2", "Склад два");
    const QString x = object("GOODS", "X1", "Гвозди");
    const QString y = object("GOODS", "Y1", "Шурупы");
    receive(x, 10, 30);
    receive(y, 3, 30, "2024-02-04", other);
    open([&](QWidget* form) {
        chooseMode(form, "Товары по складам");
        EXPECT_EQ(column(form, "V_Stock", "Наименование"), (QStringList{"Гвозди", "Шурупы"}));
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("C_Search"));
        box->setFocus();
        // A fragment of the title is enough, as in the card file.
        box->setText(QStringLiteral("Шуруп"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(column(form, "V_Stock", "Наименование"), QStringList{"Шурупы"});
        EXPECT_EQ(column(form, "V_Stock", "Склад два"), QStringList{"3"});
        // A list with one empty text, not an empty list: the column for the first stock is still
        // there although the goods found has nothing in it. A grid rebuilt without that column
        // would give an empty list and fail here.
        EXPECT_EQ(column(form, "V_Stock", "Склад один"), QStringList{""});
    });
}

} // namespace
