// A colour scheme on a grid, checked on the painted pixels: contents, selected row, group rows, footer and
// column headers.
#include "controls/GridColor.h"
#include "GridFixture.h"
#include "controls/TColor.h"
#include "controls/mGridFooter.h"
#include "runtime/F_mBtn.h"

#include <QApplication>
#include <cstdlib>

namespace zelm::test {
namespace {

// The values hold blue in the high byte and red in the low one: 0x800000 is navy, not maroon.
// ColorToQColor() puts them in Qt's order before a comparison.
constexpr TColor paleGreen = 0xE0FFE0;
constexpr TColor navy = 0x800000;
constexpr TColor pink = 0xC0C0FF;
constexpr TColor paleYellow = 0x80FFFF;
constexpr TColor lavender = 0xFFC0C0;

// Each area gets its own font size (12, 9, 11 and 10), so a size applied to the wrong area fails a
// check. Style 1 is expected as bold and style 2 as italic.
mColor gridScheme() {
    mColor c;
    c.FonColor = paleGreen;
    c.FonFontName = QStringLiteral("Cambria");
    c.FonFontSize = 12;
    c.FonFontColor = 0x000080;
    c.FonFontStyle = 1;
    c.TitleColor = lavender;
    c.TitleFontName = QStringLiteral("Cambria");
    c.TitleFontSize = 9;
    c.TitleFontStyle = 2;
    c.GroupColor = pink;
    c.GroupFontSize = 11;
    c.FooterColor = paleYellow;
    c.FooterFontSize = 10;
    c.SelRowColor = navy;
    c.SelRowFontColor = 0xFFFFFF;
    return c;
}

// The tolerance is inclusive and applies to each channel separately, not to their sum.
bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class GridColor : public GridFixture {
protected:
    // A pixel of the row's cell in the code column, right of its short text.
    QColor rowPixel(const QModelIndex& index) {
        // visualRect() answers in viewport coordinates, so the picture has to be of the viewport
        // and not of the whole view, whose header would shift the rows.
        const QRect r = grid.view()->visualRect(index);
        return grid.view()->viewport()->grab().toImage().pixelColor(r.right() - 3, r.center().y());
    }
};

TEST_F(GridColor, ContentsSelectedRowAndHeadersTakeTheScheme) {
    grid.addColumn("code", "Код", 80);
    grid.addColumn("title", "Наименование", 160);
    ApplyGridColor(&grid, gridScheme());
    grid.show();
    // Row 0 becomes the current, selected row, which leaves row 1 to show the plain contents
    // colour.
    ds.moveTo(0);
    QApplication::processEvents();

    const QAbstractItemModel* m = model();
    EXPECT_EQ(rowPixel(m->index(1, 0)), ColorToQColor(paleGreen));
    // The style draws the selection a shade off its colour.
    EXPECT_TRUE(near(rowPixel(m->index(0, 0)), ColorToQColor(navy), 3))
        << rowPixel(m->index(0, 0)).name().toStdString();
    EXPECT_EQ(grid.view()->font().pointSize(), 12);
    EXPECT_TRUE(grid.view()->font().bold());
    EXPECT_EQ(grid.view()->palette().color(QPalette::Text), ColorToQColor(0x000080));
    // The inactive palette group counts too: a grid without the focus must still draw its selected
    // text white.
    EXPECT_EQ(grid.view()->palette().color(QPalette::Inactive, QPalette::HighlightedText), QColor(Qt::white));

    EXPECT_EQ(header()->font().pointSize(), 9);
    EXPECT_TRUE(header()->font().italic());
    EXPECT_EQ(header()->font().family(), "Cambria");
    // The style shades a header section: a gradient a little lighter than its colour.
    const QImage h = header()->grab().toImage();
    const QColor section = h.pixelColor(header()->sectionSize(0) - 6, h.height() / 2);
    EXPECT_TRUE(near(section, ColorToQColor(lavender), 24)) << section.name().toStdString();
}

TEST_F(GridColor, GroupRowsAndFooterTakeTheirColours) {
    grid.addColumn("code", "Код", 80);
    TmGridColumn* grp = grid.addColumn("grp", "Группа", 100);
    grid.addColumn("pul", "Сумма", 90)->setFooter(TSummaryKind::skSum, "0.00");
    grp->setGroupIndex(0);
    grid.setFooterVisible(true);
    ApplyGridColor(&grid, gridScheme());
    grid.show();
    ds.moveTo(0);
    QApplication::processEvents();

    const QImage rows = grid.view()->viewport()->grab().toImage();
    // With a grouping column the top-level rows are groups, so index 2 is the third group and not
    // the third record.
    const QRect group = grid.view()->visualRect(model()->index(2, 0));
    EXPECT_EQ(rows.pixelColor(rows.width() - 3, group.center().y()), ColorToQColor(pink));
    EXPECT_EQ(grid.groupStyle().font.pointSize(), 11);

    auto* footer = grid.findChild<GridFooter*>();
    ASSERT_NE(footer, nullptr);
    const QImage f = footer->grab().toImage();
    // Two pixels below the top and near the right edge, the point shows the background rather than
    // a sum's digits.
    EXPECT_EQ(f.pixelColor(f.width() - 3, 2), ColorToQColor(paleYellow));
    EXPECT_EQ(grid.footerStyle().font.pointSize(), 10);
}

TEST_F(GridColor, TheValuesWithoutASchemeAndNoGrid) {
    mColor defaults;
    db::Query q(conn);
    // A Null scheme fills in the standard values, and the expectations below are those: size 11,
    // white contents, grey groups and a blue selection.
    LoadColorScheme(q, Variant::null(), defaults);
    ApplyGridColor(&grid, defaults);
    EXPECT_EQ(grid.view()->font().pointSize(), 11);
    EXPECT_EQ(grid.view()->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(grid.groupStyle().color, QColor(0xEB, 0xEB, 0xEB));
    EXPECT_EQ(grid.view()->palette().color(QPalette::Highlight), QColor(0, 0, 0xFF));
    // Nothing is expected after this call: with no grid it has to return without touching one, and
    // a crash would be the failure.
    ApplyGridColor(nullptr, defaults);
}

} // namespace
} // namespace zelm::test
