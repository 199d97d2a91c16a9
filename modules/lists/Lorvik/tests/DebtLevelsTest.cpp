// The debt levels of the counterparty list opened as the host opens the list, driven with keys and clicks
// on the fixture of DebtFixture.h.
#include "DebtFixture.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace zelm;
using namespace zelm::test;

namespace {

// Drives the window that Doc_Prg of Lorvik.dll opens and checks what its debt grids show. A test
// hands open() a function; the modal hook runs it on the shown form, so clicks and expectations
// happen while the window stands open, and the form is closed afterwards. The helpers find widgets
// by object name and columns by caption, and turn grids into lines of text to compare. The module
// works on the fixture's connection, so it reads the postings made in SetUp. A level is chosen by
// its tab and then loaded or searched before its rows are compared.
class DebtLevelsTest : public DebtFixture {
protected:
    void SetUp() override {
        // The base goes first: it reads today from the database, and Date_Cur below is made from
        // it.
        DebtFixture::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        ASSERT_TRUE(folder.isValid());
        srm.Ado = &conn;
        srm.Date_Cur = Variant::fromDate(today).toDouble();
        // Zelm.ini is kept in this folder, which lives as long as one test, so a layout saved by
        // one test cannot reach another.
        srm.ExePath = Variant(folder.path());
    }
    void open(const std::function<void(QWidget*)>& act) {
        bool shown = false;
        ScopedModalHook hook([&](QWidget* form) {
            shown = true;
            act(form);
            // act may have closed the form already; otherwise it is closed here so that the modal
            // call returns.
            if (form->isVisible())
                form->close();
        });
        auto* fn = module.function<exports::FormModule>("Doc_Prg");
        ASSERT_TRUE(fn);
        fn(nullptr, 3, 12, nullptr, 0, 0, 1000, 700, &ds, &srm);
        // The expectations sit inside act, so without this check a window that did not open would
        // let the test pass.
        EXPECT_TRUE(shown);
    }
    static void level(QWidget* form, const QString& caption) {
        auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("Grid"));
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        // A caption that matches no tab clicks nothing and is caught here. ASSERT leaves level()
        // and not the test, which goes on with the current tab.
        ASSERT_EQ(bar->tabText(tabs->currentIndex()), caption);
    }
    static void load(QWidget* form) {
        QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("Btn_Load")), Qt::LeftButton);
    }
    // The view of a grid (the module's own grid type is not shared with the test program).
    static QTreeView* view(QWidget* form, const QString& name) {
        auto* grid = form->findChild<QWidget*>(name);
        // Direct children only, so that a tree view nested deeper in the grid is not taken for the
        // grid's own.
        return grid ? grid->findChild<QTreeView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }
    static QTreeView* totals(QWidget* form) { return view(form, QStringLiteral("V_DBT")); }
    static int column(QTreeView* view, const QString& caption) {
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == caption)
                return c;
        return -1;
    }
    // The shown rows, their cells under the captions joined by "|".
    static QStringList rows(QTreeView* view, const QStringList& captions) {
        QStringList out;
        // A missing grid gives no rows, so the caller's comparison fails with a readable
        // difference.
        if (!view)
            return out;
        QAbstractItemModel* m = view->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (const QString& caption : captions)
                cells << m->index(r, column(view, caption)).data().toString();
            out << cells.join(u'|');
        }
        return out;
    }
    // The code, seven buckets and the total make nine cells. An empty bucket leaves two bars
    // together: "77102|||7.00" means nothing up to 14 days and 7.00 at 15 to 21.
    static QStringList rows(QWidget* form) {
        return rows(totals(form), {"Код", "<=7 дней", "8-14 дней", "15-21 дней", "22-30 дней", "31-60 дней",
                                   "61-90 дней", "> 90 дней", "Всего"});
    }

    // Declared first and so destroyed last, after ds and srm, whose addresses Doc_Prg is given.
    Module module{QStringLiteral("Lorvik.dll")};
    db::Dataset ds{&conn};
    VarSrm srm;
    QTemporaryDir folder;
};

TEST_F(DebtLevelsTest, BuyersAndSuppliersLoadWithTheFilterAndShowTheDocumentsUnderARow) {
    open([&](QWidget* form) {
        auto* group = form->findChild<QLineEdit*>(QStringLiteral("C_Group"));
        ASSERT_TRUE(group);
        // The supplier is in DBTG too, so the text can stay in the box for the load of the second
        // level below.
        QTest::keyClicks(group, QStringLiteral("DBTG"));
        level(form, QStringLiteral("Покупатели"));
        load(form);
        QTreeView* grid = totals(form);
        ASSERT_TRUE(grid && grid->isVisible());
        // Zero buckets are empty cells.
        // By title: "Покупатель Два" before "Покупатель Один".
        EXPECT_EQ(rows(form), (QStringList{"77102|||7.00|15.00|60.00|80.00||162.00",
                                           "77101|100.00|190.00|30.00|||200.00|70.00|590.00"}));
        // Right on a row opens its documents, oldest first.
        grid->setFocus();
        // Row 1 is 77101, the buyer with documents in most of the buckets.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QTest::keyClick(grid, Qt::Key_Right);
        QTreeView* docs = view(form, QStringLiteral("V_DbtDoc"));
        ASSERT_TRUE(docs);
        // Shown under the row, across the view.
        EXPECT_TRUE(docs->isVisible());
        EXPECT_GT(docs->width(), 300);
        const QStringList shown = rows(docs, {"Дата", "№", "Срок  кредита", "Сумма", "Оплачено"});
        // Six of the buyer's seven documents: the one of 91 days ago is paid in full. The size is
        // asserted first because the rows are then read by index.
        ASSERT_EQ(shown.size(), 6);
        // A negative argument gives a day ahead: a document eight days old with ten days of credit
        // falls due on day(-2). The numbers are the age plus 7000.
        const auto day = [&](int daysAgo) {
            return today.addDays(-daysAgo).toString(QStringLiteral("dd.MM.yyyy"));
        };
        EXPECT_EQ(shown[0], day(95) + "|7095|" + day(85) + "|70.00|0.00");
        EXPECT_EQ(shown[4], day(8) + "|7008|" + day(-2) + "|200.00|50.00");

        // Another level shows nothing until it is loaded.
        level(form, QStringLiteral("Поставщики"));
        EXPECT_TRUE(rows(form).isEmpty());
        load(form);
        // The 50 owed on no document go to the first bucket, 400 less 100 paid is twenty days old,
        // and 90 is a hundred days old: 440 together.
        EXPECT_EQ(rows(form), QStringList{"77201|50.00||300.00||||90.00|440.00"});
    });
}

TEST_F(DebtLevelsTest, EnterInTheSearchBoxSearchesTheActiveLevel) {
    open([&](QWidget* form) {
        level(form, QStringLiteral("Покупатели"));
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("C_Search"));
        ASSERT_TRUE(box);
        QTest::keyClicks(box, QStringLiteral("77101"));
        QTest::keyClick(box, Qt::Key_Return);
        const QStringList found = rows(form);
        ASSERT_EQ(found.size(), 1);
        // The balance owed on no document counts after a search.
        EXPECT_TRUE(found[0].startsWith(u"77101|")) << found[0].toStdString();
        // 590 on documents and 25 on none. The buckets are not compared, because a search ages to
        // the end of the month and they shift with the day the test runs.
        EXPECT_TRUE(found[0].endsWith(u"|615.00")) << found[0].toStdString();
    });
}

TEST_F(DebtLevelsTest, EachLevelKeepsItsOwnLayout) {
    open([&](QWidget* form) {
        level(form, QStringLiteral("Поставщики"));
        load(form);
        const auto width = [&] {
            QTreeView* grid = totals(form);
            return grid->header()->sectionSize(column(grid, QStringLiteral("Наименование")));
        };
        const int defaultWidth = width();
        QTreeView* grid = totals(form);
        grid->header()->resizeSection(column(grid, QStringLiteral("Наименование")), defaultWidth + 77);
        // The file is read while the window is still open, so the width has to be written on
        // resizing and not on closing.
        const IniFile ini(folder.path() + QStringLiteral("/Zelm.ini"));
        EXPECT_EQ(ini.readInteger(QStringLiteral("LORVIK_CRT"), QStringLiteral("V_DBT_Title_Width")),
                  defaultWidth + 77);
        level(form, QStringLiteral("Покупатели"));
        load(form);
        // The buyers' grid keeps the default width although the suppliers' was widened; going back
        // must bring the 77 pixels again.
        EXPECT_EQ(width(), defaultWidth);
        level(form, QStringLiteral("Поставщики"));
        load(form);
        EXPECT_EQ(width(), defaultWidth + 77);
    });
}

TEST_F(DebtLevelsTest, TheCardOpenedFromADebtRowWalksTheDebtRows) {
    open([&](QWidget* form) {
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("C_Group")), QStringLiteral("DBTG"));
        level(form, QStringLiteral("Покупатели"));
        load(form);
        QTreeView* grid = totals(form);
        ASSERT_EQ(grid->model()->rowCount(), 2);
        const auto currentCode = [&] {
            return grid->model()
                ->index(grid->currentIndex().row(), column(grid, QStringLiteral("Код")))
                .data()
                .toString();
        };
        QStringList seen;
        // This inner hook takes the card while the outer one is still inside act. The notices go
        // to the list form, as a card would send them, and the current row is noted after each.
        ScopedModalHook cardHook([&](QWidget* card) {
            seen << currentCode();
            // Next, next again on the last row, then previous.
            for (int action : {5, 5, 4, 5})
                sendNotice(form, 2, action), seen << currentCode();
            card->close();
        });
        const QRect first = grid->visualRect(grid->model()->index(0, column(grid, QStringLiteral("Код"))));
        ASSERT_TRUE(first.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, first.center());
        // One code on opening and one for each of the four notices. The second "next" finds no row
        // after 77101 and stays there.
        EXPECT_EQ(seen, (QStringList{"77102", "77101", "77101", "77102", "77101"}));
    });
}

} // namespace
