// Tarnell loaded as the goods-selection wrapper loads it: searching, narrowing to a stock, choosing.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

using GoodsSelFn = void(TextBuffer*, db::Dataset*, RecDll*, VarSrm*);

// Loads the module and calls its exported GoodsSel, so the tests drive the picker's own window
// with key and mouse events. SetUp() prepares goods, balances and the request; pick() opens the
// picker and hands its form to the test's function, which acts on it and ends it. shown counts the
// windows opened during one test.
class TarnellTest : public test::FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        goodsSel = module.function<GoodsSelFn>("GoodsSel");
        ASSERT_NE(goodsSel, nullptr);

        const QString account = object("ACCOUNT", "41.1");
        stock = object("STOCK", "S1");
        tea = object("GOODS", "1001", "Çaý «Ak»; O'Brien");
        object("GOODS", "1002", "Kofe 100%");
        greenTea = object("GOODS", "1003", "Чай зелёный");
        object("GOODS", "2001", "Şeker_ak");
        // Not of class GOODS: code 1004 would turn up in the lists if the class condition were
        // missing.
        object("STOCK", "1004", "Not goods");
        // The last month kept is also the month of the balances and of the request, so the search
        // looks at 2024-03-01.
        exec("update dbo.SaldoHorizon set LastMonth = '2024-03-01'");
        // Two of the four goods, 1001 and 1003, get a balance of 2 at the stock; the other two
        // have no row there.
        for (const QString& goods : {tea, greenTea})
            exec("insert into dbo.UnSaldo (Date_Up, UnitID, Un_1_ID, Un_2_ID, San_D_E) "
                 "values ('2024-03-01', $1, $2, $3, 2)",
                 {Variant(account), Variant(stock), Variant(goods)});

        rec.Code = Variant("");
        rec.MessageID = 0;
        rec.Date_Up = Variant::fromDate({2024, 3, 1});
        rec.StockID = Variant(stock);
    }

    // Opens the picker; the hook acts on it and may read what it lists.
    QString pick(const std::function<void(QWidget*)>& act) {
        ScopedModalHook hook([&](QWidget* form) {
            ++shown;
            act(form);
        });
        TextBuffer result;
        // Old text in the buffer shows that GoodsSel overwrites it even when nothing is chosen.
        writeText(&result, "stale");
        goodsSel(&result, &ds, &rec, &srm);
        return readText(&result);
    }
    // The code column is found by its caption, so the check does not depend on the order of the
    // columns.
    static QStringList codes(QWidget* form) {
        auto* grid = form->findChild<QTableView*>("Grid");
        QStringList found;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (grid->model()->headerData(c, Qt::Horizontal).toString() == "Код")
                    found << grid->model()->index(r, c).data().toString();
        return found;
    }
    static void searchFor(QWidget* form, const QString& text) {
        auto* search = form->findChild<QLineEdit*>("C_Search");
        search->clear();
        // Key by key, as typed; QTest's own helper knows only ASCII.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Return starts the search; typing alone leaves the list as it was.
        QTest::keyClick(search, Qt::Key_Return);
    }
    // Return in the grid emits activated, which makes the picker choose its current row, the first
    // one found.
    static void chooseCurrent(QWidget* form) {
        QTest::keyClick(form->findChild<QTableView*>("Grid"), Qt::Key_Return);
    }

    Module module{QStringLiteral("Tarnell.dll")};
    GoodsSelFn* goodsSel = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    RecDll rec;
    QString stock, tea, greenTea;
    int shown = 0;
};

} // namespace

// The picker opens on the stock's goods, the typed word leaves 1003, and the choice comes back
// twice: its code as the result, its code and RowGuid in the record.
TEST_F(TarnellTest, StockGoodsSearchedAndChosen) {
    QStringList first, searched;
    const QString answer = pick([&](QWidget* form) {
        first = codes(form);
        searchFor(form, "зелёный");
        searched = codes(form);
        chooseCurrent(form);
    });
    EXPECT_EQ(first, (QStringList{"1001", "1003"}));
    EXPECT_EQ(searched, (QStringList{"1003"}));
    EXPECT_EQ(answer, "1003");
    EXPECT_EQ(rec.Code.toString(), "1003");
    EXPECT_EQ(rec.RowGuid.toString(), greenTea);
}

TEST_F(TarnellTest, AllGoodsAndLiteralSearchWords) {
    struct Case {
        QString words;
        QStringList codes;
    };
    // The codes differ if wildcards are not escaped: 100% would match 1001 to 1003 by code, and
    // _ak would also find the «Ak» in the title of 1001. For "ak 1001", 2001 has the first word in
    // its title but the second nowhere, so it drops out.
    const Case cases[] = {
        {"", {"1001", "1002", "1003", "2001"}},
        {"100%", {"1002"}},               // % is a character, not a wildcard
        {"_ak", {"2001"}},                // so is _
        {"  O'Brien   «Ak»; ", {"1001"}}, // every word, in any order, quotes and all
        {"ak 1001", {"1001"}},            // code and title words together, any letter case
        {"x'; drop table dbo.Object; --", {}},
    };
    const QString answer = pick([&](QWidget* form) {
        auto* onlyStock = form->findChild<QCheckBox*>("C_OnlyStock");
        // A failed ASSERT leaves just this lambda, not the whole test.
        ASSERT_TRUE(onlyStock->isVisible());
        // A checkbox does not react over its full width, so the click is aimed near the left edge,
        // at the box itself.
        QTest::mouseClick(onlyStock, Qt::LeftButton, {}, QPoint(5, onlyStock->height() / 2));
        EXPECT_FALSE(onlyStock->isChecked());
        for (const Case& c : cases) {
            searchFor(form, c.words);
            EXPECT_EQ(codes(form), c.codes) << c.words.toStdString();
        }
        QTest::keyClick(form, Qt::Key_Escape);
    });
    EXPECT_EQ(answer, "");
    EXPECT_TRUE(rec.RowGuid.isEmpty());
    // The count still works and gives four: the words with "drop table" were bound as values and
    // never run as a statement.
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'GOODS'"), 4);
}

// A blank stock and one that is no identifier must act alike: four goods listed and no switch.
TEST_F(TarnellTest, NoUsableStockOffersAllGoods) {
    for (const Variant& stockId : {Variant(), Variant("junk")}) {
        rec.StockID = stockId;
        QStringList listed;
        // Starts as true so that the check below fails if the hook never runs.
        bool switchShown = true;
        pick([&](QWidget* form) {
            listed = codes(form);
            switchShown = form->findChild<QCheckBox*>("C_OnlyStock")->isVisible();
            // The grid does not handle Esc, so the key passes up to the form, which cancels.
            QTest::keyClick(form->findChild<QTableView*>("Grid"), Qt::Key_Escape);
        });
        EXPECT_EQ(listed.size(), 4);
        EXPECT_FALSE(switchShown);
    }
    // Without a record the picker cannot start: the result is the empty text, and shown stays at
    // the two windows of the loop.
    TextBuffer result;
    goodsSel(&result, &ds, nullptr, &srm);
    EXPECT_EQ(result.bytes[0], 0);
    EXPECT_EQ(shown, 2);
}
