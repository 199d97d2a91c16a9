/*
 * Drives a grid as a user does, with clicks, keys and a drag, and checks sorting, filtering,
 * searching, grouping, bands, row details, footers, copying and the stored layout. The fixture
 * lays five columns over the goods dataset and waits until the window is exposed, because clicks
 * are aimed at real header positions. Row order is compared as a list of codes read through the
 * model, which works under grouping and filters too. View rows and dataset rows part ways once the
 * grid is sorted: indexes come from the model, while grid.value() and rowDetail() take dataset
 * rows.
 */
#include "GridFixture.h"
#include "controls/U_cxGrid.h"
#include "controls/mGridBands.h"
#include "controls/mGridFooter.h"
#include "controls/mGridGroupPanel.h"
#include "controls/mGridHeader.h"
#include "controls/mGridModel.h"
#include "controls/mMonth.h"
#include "platform/IniFile.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace zelm;
using zelm::test::GridFixture;

namespace {

// Saved as pictures to look at when ZELM_SCREENSHOT_DIR names a folder.
void keep(const QImage& image, const char* name) {
    const QString dir = qEnvironmentVariable("ZELM_SCREENSHOT_DIR");
    // The result of the save is ignored, so a folder that can't be written doesn't fail a test.
    if (!dir.isEmpty())
        image.save(dir + u'/' + QString::fromUtf8(name));
}

class GridFeatures : public GridFixture {
protected:
    void SetUp() override {
        // Set before the columns exist, so that expected texts such as "1234.80" have a point
        // whatever the machine's settings.
        QLocale::setDefault(QLocale::c());
        GridFixture::SetUp();
        code = grid.addColumn("code", "Код", 60);
        title = grid.addColumn("title", "Наименование", 120);
        grp = grid.addColumn("grp", "Группа", 90);
        pul = grid.addColumn("pul", "Сумма", 80);
        san = grid.addColumn("san", "К-во", 60);
        grid.resize(700, 400);
        grid.show();
        // A failed ASSERT here keeps the test body from running against a header that has no
        // positions yet.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The codes of the rows as the view shows them, top to bottom, groups walked through.
    QStringList shownCodes() const {
        QStringList codes;
        const auto* m = static_cast<GridModel*>(model());
        // A std::function, because the lambda calls itself by name to go down a level. Taking each
        // row before its children gives the order from top to bottom.
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < m->rowCount(parent); ++r) {
                const QModelIndex i = m->index(r, 0, parent);
                // Group rows and detail rows have no dataset row and give a negative number; they
                // add no code, but their children are still walked.
                if (m->datasetRow(i) >= 0)
                    codes << grid.value(m->datasetRow(i), "code").toString();
                walk(i);
            }
        };
        walk({});
        return codes;
    }
    // A column's place in the grid serves as the model's column and the header's logical section
    // alike, so one number fits all three.
    int logical(const TmGridColumn* c) const {
        for (int i = 0; i < grid.columnCount(); ++i)
            if (grid.column(i) == c)
                return i;
        return -1;
    }
    QPoint titleCentre(const TmGridColumn* c) const {
        // Ten pixels in from the section's left edge, not its middle: far enough from the border
        // that the press isn't taken for a resize.
        return QPoint(header()->sectionViewportPosition(logical(c)) + 10, header()->height() / 2);
    }
    void clickTitle(const TmGridColumn* c, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, mods, titleCentre(c));
    }

    TmGridColumn *code, *title, *grp, *pul, *san;
};

// A plain click makes its column the only sort key, ascending, and a repeated click reverses it.
// With Shift the column joins the keys already there.
TEST_F(GridFeatures, TitleClicksSortShiftAddsAColumnAndASecondClickTurnsTheOrder) {
    clickTitle(pul);
    EXPECT_EQ(shownCodes(), QStringList({"E5", "C3", "A1", "B2", "D4"}));
    clickTitle(pul);
    EXPECT_EQ(shownCodes(), QStringList({"D4", "B2", "A1", "C3", "E5"}));
    EXPECT_EQ(pul->sortOrder(), Qt::DescendingOrder);
    // Group first (Null first), then by the title within it.
    clickTitle(grp);
    clickTitle(title, Qt::ShiftModifier);
    EXPECT_EQ(grid.sortColumns(), QList<TmGridColumn*>({grp, title}));
    // The plain click on the group title dropped the sum from the sort, and -1 marks a column that
    // takes no part.
    EXPECT_EQ(pul->sortIndex(), -1);
    EXPECT_EQ(shownCodes(), QStringList({"E5", "A1", "B2", "C3", "D4"}));
    // Shift on a column already in the sort reverses that key alone: the groups keep their order,
    // while A1, B2 becomes B2, A1 and C3, D4 becomes D4, C3.
    clickTitle(title, Qt::ShiftModifier);
    EXPECT_EQ(shownCodes(), QStringList({"E5", "B2", "A1", "D4", "C3"}));
    // The dataset's current row follows the view's.
    grid.view()->setCurrentIndex(model()->index(1, 0));
    // currentRow() is a row of the dataset, so the check goes through the code: view row 1 shows
    // B2 in this order.
    EXPECT_EQ(grid.value(ds.currentRow(), "code").toString(), QStringLiteral("B2"));
    // Nulls sort first: san of C3 is Null.
    clickTitle(san);
    EXPECT_EQ(shownCodes().first(), QStringLiteral("C3"));
    // Without options a title click does nothing, and the sort by san from before stays.
    grid.setOptions({});
    clickTitle(code);
    EXPECT_EQ(grid.sortColumns(), QList<TmGridColumn*>({san}));
}

TEST_F(GridFeatures, ADatasetThatPagesReadsTheRestBeforeItSorts) {
    tester.reset(); // it would read on by itself
    exec("insert into goods select g, 'X' || g, 'Товар', null, -1, null, 0, null from generate_series(6, "
         "400) g");
    db::Dataset paged(&conn);
    paged.setSql("select * from goods");
    // Pages hold 20 rows and are keyed by id, so most of the 400 rows are still unread when the
    // title is clicked.
    paged.setPaging({"id"}, 20);
    ASSERT_TRUE(paged.open());
    grid.setDataset(&paged);
    EXPECT_FALSE(paged.hasAllRows());
    clickTitle(pul);
    clickTitle(pul);
    EXPECT_TRUE(paged.hasAllRows());
    EXPECT_EQ(shownCodes().mid(0, 5), QStringList({"D4", "B2", "A1", "C3", "E5"}));
    // The 5 goods of the fixture and the 395 inserted here, numbers 6 to 400.
    EXPECT_EQ(shownCodes().size(), 400);
}

TEST_F(GridFeatures, TheTitlesFilterButtonOffersTheColumnsValuesAndACondition) {
    grid.setOptions(grid.options() | TGridOption::goFiltering);
    // The button's place is asked of the header, and it must not be empty once filtering is
    // switched on.
    const QRect button = static_cast<GridHeader*>(header())->filterButton(logical(grp));
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, button.center());
    auto* popup = grid.findChild<QWidget*>("FilterPopup");
    ASSERT_TRUE(popup);
    auto* list = popup->findChild<QListWidget*>("FilterValues");
    QStringList offered;
    for (int i = 0; i < list->count(); ++i)
        offered << list->item(i)->text();
    // The entry for empty values comes first, then each distinct value once in order, which makes
    // item 2 "Химия".
    EXPECT_EQ(offered, QStringList({"(Пустые)", "Скобяные", "Химия"}));
    list->item(2)->setCheckState(Qt::Checked);
    // The spy is set after the value is ticked, so the single signal it counts belongs to the
    // apply button.
    QSignalSpy told(&grid, &TmGrid::filterChanged);
    QTest::mouseClick(popup->findChild<QPushButton*>("FilterApply"), Qt::LeftButton);
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(shownCodes(), QStringList({"C3", "D4"}));
    EXPECT_EQ(grp->filterValues(), QStringList({"Химия"}));

    // A condition on another column narrows further; numbers compare by value.
    struct Case {
        const char* condition;
        QStringList codes;
    };
    // The filter on the group stays in force, so each condition chooses between C3 (0.3) and D4
    // (1234.5). A bare "1234" still finds D4, so without an operator part of the text is enough.
    // An empty condition lifts this column's filter and both rows return.
    const Case cases[] = {
        {">100", {"D4"}}, {"<=0.3", {"C3"}}, {"<>0.3", {"D4"}}, {"1234", {"D4"}}, {"", {"C3", "D4"}}};
    for (const Case& c : cases) {
        pul->setFilter({}, QString::fromUtf8(c.condition));
        EXPECT_EQ(shownCodes(), c.codes) << c.condition;
    }
    // The condition replaces the ticked values of the same column, and it matches part of the text
    // without regard to case.
    grp->setFilter({}, QStringLiteral("скоб"));
    EXPECT_EQ(shownCodes(), QStringList({"A1", "B2"}));
    // Filters and sorting go together; the footer counts what the dataset holds.
    clickTitle(pul);
    clickTitle(pul);
    EXPECT_EQ(shownCodes(), QStringList({"B2", "A1"}));
    // A row being added is shown though it fails the filters; posted, the next filtering treats it as any.
    grid.clearFilters();
    grp->setFilter({QStringLiteral("Химия")});
    ASSERT_TRUE(ds.append());
    // The two rows of the filtered group and the row being added.
    EXPECT_EQ(shownCodes().size(), 3);
    ds.field("id").setValue(Variant(6));
    ds.field("code").setValue(Variant(QStringLiteral("F6")));
    ASSERT_TRUE(ds.post());
    // Clearing and setting the filter again forces a new pass. F6 has no group, so it drops out,
    // though the full count of 6 below shows that it was posted.
    grid.clearFilters();
    grp->setFilter({QStringLiteral("Химия")});
    EXPECT_EQ(shownCodes(), QStringList({"D4", "C3"})); // still by the sum, descending
    grid.clearFilters();
    EXPECT_EQ(shownCodes().size(), 6);
}

TEST_F(GridFeatures, CtrlFFindsTheNextRowWithoutResettingTheModel) {
    // A reset would make the view forget its expanded rows and selection, so the whole search has
    // to get by without one.
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    grid.view()->setFocus();
    grid.view()->setCurrentIndex(model()->index(0, 0));
    QTest::keyClick(grid.view(), Qt::Key_F, Qt::ControlModifier);
    QLineEdit* box = grid.findBox();
    ASSERT_TRUE(box->isVisible());
    // "и" stands in "Химия" (C3, D4) and in "Скобяные"? no: in "Гвозди" (A1) and "Химия".
    for (QChar ch : QStringLiteral("хим")) {
        // The events are built by hand because QTest::keyClick() takes a plain char, which can't
        // carry a Cyrillic letter; the letter travels as the event's text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
    }
    EXPECT_EQ(box->text(), QStringLiteral("хим"));
    // The search isn't limited to the first column: "хим" stands in the group "Химия". Starting
    // from A1, C3 is the first row that has it.
    EXPECT_EQ(grid.value(ds.currentRow(), "code").toString(), QStringLiteral("C3"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(grid.value(ds.currentRow(), "code").toString(), QStringLiteral("D4"));
    // From the last match back to the first.
    QTest::keyClick(box, Qt::Key_F3);
    EXPECT_EQ(grid.value(ds.currentRow(), "code").toString(), QStringLiteral("C3"));
    EXPECT_FALSE(grid.findNext(QStringLiteral("нет такого")));
    EXPECT_EQ(resets.count(), 0);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(GridFeatures, BandsAndBarredCaptionsStandOverTheTitles) {
    TmGridBand* goods = grid.addBand("Band_Goods", "Товар");
    code->setBand(goods);
    title->setBand(goods);
    // The part before the bar is an upper title, shared by neighbouring columns that have the same
    // text there; the part after it stays as the column's own title.
    pul->setCaption("Остаток|Сумма");
    san->setCaption("Остаток|Кол-во");
    EXPECT_EQ(grid.titleLevels(), 2);
    EXPECT_EQ(model()->headerData(logical(pul), Qt::Horizontal).toString(), QStringLiteral("Сумма"));
    auto* bands = grid.findChild<GridBands*>();
    ASSERT_TRUE(bands->isVisible());
    const auto cells = bands->cells(0);
    // ASSERT rather than EXPECT, since the lines below index into the list.
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0].first, QStringLiteral("Товар"));
    // The widths of its columns together: 60 + 120. The cell over the two sums is 80 + 60 = 140.
    EXPECT_EQ(cells[0].second.width(), 180);
    EXPECT_EQ(cells[1].first, QString()); // the group column has no band
    EXPECT_EQ(cells[2].first, QStringLiteral("Остаток"));
    EXPECT_EQ(cells[2].second.width(), 140);
    // A band under a band gives three levels.
    TmGridBand* top = grid.addBand("Band_All", "Все");
    TmGridBand* inner = grid.addBand("Band_Inner", "Внутри", top);
    grp->setBand(inner);
    EXPECT_EQ(grid.titleLevels(), 3);
    // Hiding a band hides its columns; its width scales them.
    goods->setWidth(360);
    EXPECT_EQ(code->width(), 120);
    EXPECT_EQ(title->width(), 240);
    goods->setVisible(false);
    EXPECT_FALSE(grid.visibleColumns().contains(code));
    EXPECT_FALSE(grid.visibleColumns().contains(title));
}

TEST_F(GridFeatures, ATitleDraggedOntoTheGroupPanelGroupsAndAClickThereUngroups) {
    grid.setOptions(grid.options() | TGridOption::goGroupPanel);
    pul->setGroupSummary(TSummaryKind::skSum, "0.00");
    code->setGroupSummary(TSummaryKind::skCount);
    QWidget* panel = grid.groupPanel();
    ASSERT_TRUE(panel->isVisible());
    QWidget* hv = header()->viewport();
    const QPoint from = titleCentre(grp);
    QTest::mousePress(hv, Qt::LeftButton, {}, from);
    // The panel's point is expressed in the header's coordinates, where it lies outside the
    // header. The header took the press, so it also gets the move and the release, as with a real
    // drag.
    const QPoint target = hv->mapFromGlobal(panel->mapToGlobal(QPoint(40, panel->height() / 2)));
    // A move names no button that changed, but must report the left one as held, or it wouldn't
    // count as dragging.
    QMouseEvent move(QEvent::MouseMove, target, hv->mapToGlobal(target), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(hv, &move);
    QTest::mouseRelease(hv, Qt::LeftButton, {}, target);
    EXPECT_EQ(grp->groupIndex(), 0);
    EXPECT_EQ(grid.groupColumns(), QList<TmGridColumn*>({grp}));
    const auto* m = static_cast<GridModel*>(model());
    ASSERT_EQ(m->rowCount(), 3); // Null, Скобяные, Химия
    const QModelIndex himia = m->index(2, 0);
    EXPECT_TRUE(m->isGroup(himia));
    EXPECT_EQ(m->data(himia, GridModel::GroupTextRole).toString(), QStringLiteral("Группа : Химия"));
    // A group's sum stands in the group row under its own column: 0.30 + 1234.50 for C3 and D4.
    // The count under the code column is 2 for the same rows.
    EXPECT_EQ(m->index(2, logical(pul)).data().toString(), QStringLiteral("1234.80"));
    EXPECT_EQ(m->index(2, logical(code)).data().toString(), QStringLiteral("2"));
    // Sorting sorts inside the groups; a descending group column turns the groups round.
    clickTitle(title);
    EXPECT_EQ(shownCodes(), QStringList({"E5", "A1", "B2", "C3", "D4"}));
    // The grouping column comes second in the sort here, yet its direction still orders the
    // groups: Химия, Скобяные, Null. Inside them the titles stay ascending.
    grp->setSort(1, Qt::DescendingOrder);
    EXPECT_EQ(shownCodes(), QStringList({"C3", "D4", "A1", "B2", "E5"}));

    QSignalSpy told(&grid, &TmGrid::groupingChanged);
    const QRect box = static_cast<GridGroupPanel*>(panel)->boxOf(logical(grp));
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseClick(panel, Qt::LeftButton, {}, box.center());
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(grp->groupIndex(), -1);
    // With the grouping gone, the five records are top-level rows again.
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_TRUE(grid.visibleColumns().contains(grp));
}

TEST_F(GridFeatures, ARowsDetailIsLoadedWhenTheRowIsFirstExpanded) {
    exec("create temp table moves (goods int, doc text, qty int)");
    exec("insert into moves values (1, 'Приход 1', 5), (1, 'Расход 2', -2), (3, 'Приход 3', 7)");
    int loads = 0;
    // Called with the master's dataset row and a grid to fill. It has to open a dataset, attach it
    // and add the columns itself.
    grid.setRowDetail([&](int master, TmGrid& detail) {
        ++loads;
        // The detail grid is the parent, so the dataset lives exactly as long as the grid that
        // shows it.
        auto* rows = new db::Dataset(&conn, &detail);
        rows->setSql("select doc, qty from moves where goods = $1 order by doc");
        rows->setParam(1, grid.value(master, "id"));
        ASSERT_TRUE(rows->open());
        detail.setDataset(rows);
        detail.addColumn("doc", "Документ", 120);
        detail.addColumn("qty", "К-во", 60)->setFooter(TSummaryKind::skSum);
        detail.setFooterVisible(true);
    });
    EXPECT_EQ(loads, 0);
    const auto* m = static_cast<GridModel*>(model());
    const QModelIndex first = m->index(0, 0);
    // The row has a child before anything is loaded, which gives the user an expander to click.
    EXPECT_EQ(m->rowCount(first), 1);
    EXPECT_TRUE(m->isDetail(m->index(0, 0, first)));
    // The expander of the first row, as a user clicks it.
    const QRect r = grid.view()->visualRect(first);
    // The expander lies in the indent to the left of the row's own rectangle, hence the negative
    // offset.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, QPoint(r.left() - 10, r.center().y()));
    EXPECT_TRUE(grid.view()->isExpanded(first));
    EXPECT_EQ(loads, 1);
    // With false the call only looks: it returns null when the row has no detail yet. Without that
    // argument it loads one, even for a row that isn't expanded, as happens for row 2 below.
    TmGrid* detail = grid.rowDetail(0, false);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->dataset()->recordCount(), 2);
    // Receipt and issue together: 5 + (-2).
    EXPECT_EQ(detail->footerText(detail->columnByField("qty")), QStringLiteral("3"));
    EXPECT_TRUE(detail->isVisible());
    EXPECT_GE(detail->height(), 100);
    QApplication::processEvents();
    keep(grid.grab().toImage(), "detail.png");
    // Collapsed and expanded again, it is not read twice; another row reads its own.
    grid.view()->collapse(first);
    grid.view()->expand(first);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(grid.rowDetail(2)->dataset()->recordCount(), 1);
    EXPECT_EQ(loads, 2);
    // The view's rows stay those of the dataset.
    EXPECT_EQ(shownCodes(), QStringList({"A1", "B2", "C3", "D4", "E5"}));
    // Sorted, the rows are made again and their details with them; a detail is read again when opened.
    clickTitle(pul);
    clickTitle(pul);
    QApplication::processEvents();
    EXPECT_EQ(shownCodes(), QStringList({"D4", "B2", "A1", "C3", "E5"}));
    EXPECT_EQ(grid.rowDetail(0, false), nullptr);
    // Row 0 is still A1 with its two movements, although D4 now stands first in the view, because
    // the number is a dataset row. The load raises the counter to 3.
    EXPECT_EQ(grid.rowDetail(0)->dataset()->recordCount(), 2);
    EXPECT_EQ(loads, 3);
}

TEST_F(GridFeatures, PivotColumnsAreMadeAtRunTimeWithTheirFooters) {
    exec("create temp table stock (goods int, store text, qty int)");
    exec("insert into stock values (1, 'S1', 3), (1, 'S2', 4), (2, 'S2', 5), (3, 'S3', 1)");
    db::Query stores(conn, "select distinct store from stock order by store");
    ASSERT_TRUE(stores.open());
    QStringList names;
    for (; !stores.eof(); stores.next())
        names << stores.value(0).toString();
    QString sql = "select g.code";
    // One summed column per store, numbered from 1: the first adds sum(case when s.store = $1 then
    // s.qty end) as San_S1. The name is compared as a parameter but has to be spliced into the
    // alias, where a parameter can't stand.
    for (int i = 0; i < names.size(); ++i)
        sql += QStringLiteral(", sum(case when s.store = $%1 then s.qty end) as San_%2")
                   .arg(i + 1)
                   .arg(names[i]);
    sql += " from goods g join stock s on s.goods = g.id group by g.code order by g.code";
    db::Dataset pivot(&conn);
    pivot.setSql(sql);
    std::vector<Variant> params;
    // Same order as the loop above, so that the n-th name meets $n.
    for (const QString& n : names)
        params.emplace_back(n);
    pivot.setParams(params);
    ASSERT_TRUE(pivot.open()) << pivot.lastError().text().toStdString();
    grid.beginUpdate();
    // The old columns go before the dataset changes, as their fields aren't in the new query. The
    // columns kept by the fixture are of no use from here on, so the rest of the test looks them
    // up by field.
    grid.clearColumns();
    grid.setDataset(&pivot);
    grid.addColumn("code", "Код", 60);
    // PostgreSQL folds the unquoted alias to lower case, so San_S2 reaches its field only because
    // the case of field names is ignored.
    for (const QString& n : names)
        grid.addColumn("San_" + n, "Склады|" + n, 70)->setFooter(TSummaryKind::skSum);
    grid.endUpdate();
    grid.setFooterVisible(true);
    EXPECT_EQ(grid.columnCount(), 4);
    // The inner join leaves out goods without stock, so D4 and E5 are missing.
    EXPECT_EQ(model()->rowCount(), 3);
    // 4 of A1 and 5 of B2; C3 has none in this store, and its Null adds nothing.
    EXPECT_EQ(grid.footerText(grid.columnByField("San_S2")), QStringLiteral("9"));
    EXPECT_EQ(grid.titleLevels(), 2);
    clickTitle(grid.columnByField("San_S2"));
    clickTitle(grid.columnByField("San_S2"));
    // Descending by store S2: 5, 4, then the Null of C3, which ascending order would put first.
    EXPECT_EQ(shownCodes(), QStringList({"B2", "A1", "C3"}));
}

TEST_F(GridFeatures, FootersTakeTheirColourFromTheRuleAndCtrlCCopiesTheSelection) {
    pul->setFooter(TSummaryKind::skSum, "0.00");
    san->setFooter(TSummaryKind::skSum);
    grid.setFooterVisible(true);
    // Maroon when the two sums differ, as the trial balance draws them.
    grid.OnFooterColor = [&](const TmGridColumn* c, const Variant& v, QColor& back, QColor& text) {
        if (c != pul)
            return false;
        // Compared in whole hundredths, because sums of doubles that are equal on paper may differ
        // in their last bits.
        const bool differ =
            std::llround(v.toDouble() * 100) != std::llround(grid.footerValue(san).toDouble() * 100);
        if (differ) {
            back = QColor(128, 0, 0);
            text = Qt::white;
        }
        return differ;
    };
    auto* footer = grid.findChild<GridFooter*>();
    QApplication::processEvents();
    const QImage shot = footer->grab().toImage();
    const QRect pulCell = footer->cellRect(logical(pul));
    const QRect sanCell = footer->cellRect(logical(san));
    EXPECT_EQ(shot.pixelColor(pulCell.left() + 4, pulCell.center().y()), QColor(128, 0, 0));
    EXPECT_NE(shot.pixelColor(sanCell.left() + 4, sanCell.center().y()), QColor(128, 0, 0));

    grid.setMultiSelect(true);
    grid.view()->setFocus();
    grid.view()->setCurrentIndex(model()->index(0, 0));
    // Select without Clear adds the fourth row to the current one, so the selection has a gap and
    // the copy must skip the rows in between.
    grid.view()->selectionModel()->select(model()->index(3, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::clipboard()->clear();
    QTest::keyClick(grid.view(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    // One line stands before the two selected rows, which is why they are expected at 1 and 2.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("A1\tГвозди")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("D4\tКраска")));
    grid.setOptions({});
    // Emptied first, or the text of the previous copy would still be there and hide that nothing
    // was copied.
    QApplication::clipboard()->clear();
    QTest::keyClick(grid.view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(GridFeatures, TheLayoutKeepsSortGroupAndBandsAndIgnoresWhatNoLongerExists) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Zelm.ini");
    TmGridBand* band = grid.addBand("Band_Sums", "Итоги");
    pul->setBand(band);
    san->setBand(band);
    // From here on the grid writes its changes of sorting and grouping to the file by itself; the
    // width set on the band below is written by the explicit ViewSaveBand().
    ViewKeepLayout(grid, ini, "TEST");
    clickTitle(pul);
    clickTitle(pul);
    clickTitle(title, Qt::ShiftModifier);
    grid.groupBy(grp);
    band->setWidth(280);
    ViewSaveBand(grid, ini, "TEST", band);
    {
        // The block closes this file object before the second grid reads the same file.
        IniFile file(ini);
        // The fallback -5 is no value the grid would store, so a missing key can't pass for -1,
        // which means unsorted.
        EXPECT_EQ(file.readInteger("TEST", "pul_SortIndex", -5), 0);
        EXPECT_EQ(file.readInteger("TEST", "pul_SortOrder", -5), 1);
        EXPECT_EQ(file.readInteger("TEST", "title_SortIndex", -5), 1);
        EXPECT_EQ(file.readInteger("TEST", "grp_GroupIndex", -5), 0);
        EXPECT_EQ(file.readInteger("TEST", "Band_Sums_Width", -5), 280);
        // Entries of a column and a band the view no longer has, and a sort place left by a column gone.
        file.writeInteger("TEST", "gone_SortIndex", 0);
        file.writeInteger("TEST", "gone_GroupIndex", 1);
        file.writeInteger("TEST", "Band_Gone_Width", 500);
        // Place 3 leaves a gap after pul at 0. Loading has to close it, which the sortIndex() of 1
        // for the title confirms.
        file.writeInteger("TEST", "title_SortIndex", 3);
    }

    TmGrid again;
    again.resize(700, 300);
    again.setDataset(&ds);
    for (const char* f : {"code", "title", "grp", "pul", "san"})
        again.addColumn(f, f, 60);
    // The band is made before loading, because loading only restores what the view has: Band_Gone,
    // with its stored width, must not turn into a second band.
    TmGridBand* sums = again.addBand("Band_Sums", "Итоги");
    again.columnByField("pul")->setBand(sums);
    again.columnByField("san")->setBand(sums);
    ViewLoadColumns(again, ini, "TEST");
    EXPECT_EQ(again.sortColumns(),
              QList<TmGridColumn*>({again.columnByField("pul"), again.columnByField("title")}));
    EXPECT_EQ(again.columnByField("title")->sortIndex(), 1);
    EXPECT_EQ(again.columnByField("pul")->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(again.groupColumns(), QList<TmGridColumn*>({again.columnByField("grp")}));
    // The stored width wins over the 60 + 60 of the columns just added.
    EXPECT_EQ(sums->width(), 280);
    EXPECT_EQ(again.bands().size(), 1);
}

} // namespace

namespace {

TEST_F(GridFeatures, GroupsBandsFiltersAndTheMonthMenuAreDrawn) {
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    auto* month = new TmMonth(&window);
    month->SetDate(QDate(2024, 3, 1));
    box->addWidget(month);
    // The grid is a member of the fixture but becomes a child of a window that lives only in this
    // test, so the last line has to take it back.
    grid.setParent(&window);
    box->addWidget(&grid);
    grid.setOptions(grid.options() | TGridOption::goFiltering | TGridOption::goGroupPanel);
    TmGridBand* goods = grid.addBand("Band_Goods", "Товар");
    code->setBand(goods);
    title->setBand(goods);
    pul->setCaption("Остаток|Сумма");
    san->setCaption("Остаток|К-во");
    pul->setGroupSummary(TSummaryKind::skSum, "0.00");
    pul->setFooter(TSummaryKind::skSum, "0.00");
    grid.setFooterVisible(true);
    grid.groupBy(grp);
    title->setFilter({}, QStringLiteral("а"));
    window.resize(640, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    clickTitle(pul);
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    keep(shot, "grid.png");

    // The band cell over "Код" and "Наименование" is drawn as one header cell: no border inside it.
    auto* bands = grid.findChild<GridBands*>();
    const QRect goodsCell = bands->cells(0).first().second;
    const QImage bandShot = bands->grab().toImage();
    const int y = goodsCell.center().y();
    // The border between the two columns. If the band were drawn section by section, a line would
    // show here and differ from the pixel three to the left.
    const int seam = goodsCell.left() + code->width();
    EXPECT_EQ(bandShot.pixelColor(seam, y - 5), bandShot.pixelColor(seam - 3, y - 5));
    // The group panel shows the grouping column's box.
    const QRect groupBox = static_cast<GridGroupPanel*>(grid.groupPanel())->boxOf(logical(grp));
    EXPECT_FALSE(groupBox.isEmpty());
    // Only the row whose title holds "а" is left.
    EXPECT_EQ(shownCodes(), QStringList({"D4"}));
    keep(header()->grab().toImage(), "header.png");
    {
        // The filter button of a filtering column is filled.
        const QImage h = header()->viewport()->grab().toImage();
        const QRect b = static_cast<GridHeader*>(header())->filterButton(logical(title));
        int dark = 0;
        for (int x = b.left(); x <= b.right(); ++x)
            dark += qGray(h.pixel(x, b.center().y() - 2)) < 120;
        EXPECT_GE(dark, 3);
    }
    EXPECT_EQ(grid.sortColumns(), QList<TmGridColumn*>({pul}));

    month->popUp();
    QMenu* menu = month->PopMonth();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QImage menuShot = menu->grab().toImage();
    keep(menuShot, "month-menu.png");
    // Fourteen entries, and the height check below asks for more than 140 pixels, so the entries
    // can't be drawn collapsed.
    EXPECT_EQ(menu->actions().size(), 14);
    EXPECT_GT(menuShot.height(), 14 * 10);
    menu->hide();
    // Without this the window would delete the grid as its child at the end of the test, and the
    // fixture would destroy it a second time.
    grid.setParent(nullptr);
}

} // namespace
