/*
 * Tests a set of small widgets mostly by their visible results: pixels of a drawn canvas, measured
 * menu heights, window sizes and selected text. The popup tests instead watch a message path, in
 * which a frame or box that loses activation sends a notice to the window whose handle is in
 * ParentForm. An owner widget records those notices. Events are often sent directly, so the
 * outcome does not depend on the window system.
 */
#include "controls/RyMenus.h"
#include "controls/TImageList.h"
#include "controls/U_Box.h"
#include "controls/mCheck.h"
#include "controls/mDateEdit.h"
#include "controls/mEdit.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace zelm {
namespace {

TEST(TwoStatePicture, DrawsTheOpenStateAsARectangleAndGreenText) {
    TmCheck check;
    EXPECT_EQ(check.size(), QSize(120, 27));
    EXPECT_FALSE(check.Checked);
    const QImage& c = check.canvas();
    // The rectangle: 5 % from the left, 20 % from the top, 10 % wide, 50 % high.
    const QRect box = TmCheck::PercentRect(check.size(), 5, 20, 50, 10);
    EXPECT_EQ(box, QRect(6, 5, 12, 14));
    EXPECT_EQ(c.pixelColor(box.topLeft()), QColor(Qt::black));
    EXPECT_EQ(c.pixelColor(box.center()), QColor(Qt::white));
    bool green = false;
    // The scan starts at x = 30, clear of the rectangle that ends at 17. One clearly green pixel
    // is enough, because the exact glyph shapes depend on the font.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 30; x < c.width(); ++x)
            green = green || (c.pixelColor(x, y).green() > 100 && c.pixelColor(x, y).red() < 60);
    EXPECT_TRUE(green);

    // Draw both sets the Checked state and repaints the canvas, so the colour of the text changes
    // with it.
    check.Draw(true);
    EXPECT_TRUE(check.Checked);
    bool red = false;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 30; x < c.width(); ++x)
            red = red || (check.canvas().pixelColor(x, y).red() > 200 &&
                          check.canvas().pixelColor(x, y).green() < 60);
    EXPECT_TRUE(red);
}

TEST(TwoStatePicture, WithoutTextTheImageIsCentredAndALongTextShrinks) {
    TImageList images;
    QImage square(10, 10, QImage::Format_ARGB32);
    square.fill(Qt::blue);
    images.Add(square);
    TmCheck check;
    check.Images = &images;
    check.ImageTrue = 0;
    check.TextTrue = QString();
    check.Draw(true);
    // The image of 10 by 10 is centred in 120 by 27, so it covers x from 55 to 64 and y from 8 to
    // 17. The two pixels checked are its opposite corners.
    EXPECT_EQ(check.canvas().pixelColor(55, 8), QColor(Qt::blue));
    EXPECT_EQ(check.canvas().pixelColor(64, 17), QColor(Qt::blue));

    TmCheck small;
    small.TextFalse = QStringLiteral("Очень длинный текст состояния, который не помещается");
    small.Draw(false);
    // The font is reduced until the text fits, but not below size 2.
    EXPECT_LT(small.textSize(), 10);
    EXPECT_GE(small.textSize(), 2);
}

TEST(ObjectEdit, CarriesNoObjectAtFirst) {
    TmEdit edit;
    EXPECT_TRUE(edit.RowID.isNull());
    EXPECT_TRUE(edit.Code.isNull());
    edit.RowID = Variant(QStringLiteral("{guid}"));
    edit.setText(QStringLiteral("Склад"));
    EXPECT_EQ(edit.RowID.toString(), QStringLiteral("{guid}"));
}

TEST(OwnerDrawnMenu, SeparatorsAndItemsTakeTheirHeights) {
    TRyMenu ry;
    // A separator's height follows the font: thin under a small one, wider under a large one.
    ry.Font.setPixelSize(12);
    QMenu menu;
    QAction* item = menu.addAction(QStringLiteral("Открыть"));
    QAction* sep = menu.addSeparator();
    ry.Add(&menu);
    EXPECT_EQ(ry.MeasureItem(&menu, sep).height(), 5);
    EXPECT_EQ(ry.MeasureItem(&menu, item).height(),
              std::max(18, QFontMetrics(ry.Font).boundingRect("W").height()));
    EXPECT_EQ(ry.MeasureItem(&menu, item).width(), QFontMetrics(ry.Font).horizontalAdvance("Открыть") + 35);
    // A minimum below 18 is raised to 18. A larger one, such as 24, also makes the separator
    // higher, from 5 to 11.
    ry.setMinHeight(10);
    EXPECT_EQ(ry.MinHeight(), 18);
    ry.setMinHeight(24);
    EXPECT_EQ(ry.MeasureItem(&menu, sep).height(), 11);
    EXPECT_EQ(ry.MeasureItem(&menu, item).height(), 24);
    ry.MinWidth = 400;
    EXPECT_EQ(ry.MeasureItem(&menu, item).width(), 400);
}

TEST(OwnerDrawnMenu, TheSelectedColourSetsTheCheckColourAndDrawingUsesBoth) {
    TRyMenu ry;
    ry.setSelectedColor(QColor(0, 0, 200));
    // These numbers match a mix of one quarter selected colour and three quarters white: 191 for
    // red and green, 50 + 191 = 241 for blue.
    EXPECT_EQ(ry.CheckColor(), QColor(191, 191, 241));
    QMenu menu;
    QAction* item = menu.addAction(QStringLiteral("Пункт"));
    item->setCheckable(true);
    item->setChecked(true);
    ry.isGutter = true;
    ry.Add(&menu);
    QImage img(200, 22, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read and before the next painter
        // opens on the same image.
        QPainter p(&img);
        ry.AdvancedDrawItem(&menu, item, p, img.rect(), false);
    }
    // The gutter holds the check square; right of it lies the menu colour.
    EXPECT_EQ(img.pixelColor(5, 3), ry.CheckColor());
    EXPECT_EQ(img.pixelColor(190, 3), ry.MenuColor);
    {
        QPainter p(&img);
        ry.AdvancedDrawItem(&menu, item, p, img.rect(), true);
    }
    EXPECT_EQ(img.pixelColor(190, 3), ry.SelectedColor());
    // The menu is drawn through it when it shows.
    menu.show();
    const QImage shown = menu.grab().toImage();
    // The sample lies near the right edge, away from the gutter and the caption, where only the
    // background is drawn.
    EXPECT_EQ(shown.pixelColor(shown.width() - 4, shown.height() / 2), ry.MenuColor);
}

// Stands in for a form: it catches the notice event and keeps its two numbers in order of arrival.
// Everything else goes on to QWidget.
class Owner : public QWidget {
public:
    std::vector<std::pair<int, qint64>> notices;

protected:
    bool event(QEvent* e) override {
        if (e->type() == NoticeEvent::eventType) {
            auto* n = static_cast<NoticeEvent*>(e);
            notices.emplace_back(n->wParam(), n->lParam());
            return true;
        }
        return QWidget::event(e);
    }
};

TEST(PopUpFrames, AFrameAlwaysTellsItsOwnerABoxOnlyWithACode) {
    Owner owner;
    owner.show();
    TFrm frm(&owner);
    frm.ParentForm = handleOf(&owner);
    frm.MessageID = 7;
    EXPECT_EQ(frm.size(), QSize(628, 206));
    frm.show();
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent delivers at once and does not take ownership, so one event on the stack can be
    // sent several times.
    QCoreApplication::sendEvent(&frm, &deactivate);
    ASSERT_EQ(owner.notices.size(), 1u);
    // The first number is the fixed notice code 500, the second the sender's MessageID. A frame
    // sends the notice even when its MessageID is 0, whereas the box below stays silent until it
    // has one.
    EXPECT_EQ(owner.notices[0], std::make_pair(500, qint64(7)));
    frm.MessageID = 0;
    QCoreApplication::sendEvent(&frm, &deactivate);
    EXPECT_EQ(owner.notices.size(), 2u);

    TBox box(&owner);
    box.ParentForm = handleOf(&owner);
    EXPECT_EQ(box.size(), QSize(614, 197));
    EXPECT_TRUE(box.Rowguid.isNull());
    box.show();
    QCoreApplication::sendEvent(&box, &deactivate);
    EXPECT_EQ(owner.notices.size(), 2u);
    box.MessageID = 3;
    QCoreApplication::sendEvent(&box, &deactivate);
    ASSERT_EQ(owner.notices.size(), 3u);
    EXPECT_EQ(owner.notices[2], std::make_pair(500, qint64(3)));
}

TEST(PopUpFrames, ShowsUnderTheButtonAndTellsWhenAnotherWindowTakesTheFocus) {
    Owner owner;
    owner.resize(300, 200);
    owner.show();
    QWidget button(&owner);
    button.setGeometry(20, 30, 80, 25);
    button.show();
    TFrm frm(&owner);
    frm.ParentForm = handleOf(&owner);
    frm.MessageID = 9;
    frm.popUpUnder(&button);
    // The frame's top left corner meets the button's bottom left corner: the button is 25 high,
    // hence the offset (0, 25) in screen coordinates.
    EXPECT_EQ(frm.pos(), button.mapToGlobal(QPoint(0, 25)));
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    if (owner.notices.empty()) {
        // Some platforms do not move the focus between windows by themselves.
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&frm, &deactivate);
    }
    ASSERT_FALSE(owner.notices.empty());
    EXPECT_EQ(owner.notices.back(), std::make_pair(500, qint64(9)));
}

// A date field selects its whole date on focus and takes a whole date typed over it, with or without
// separators.
TEST(TmDateEditTest, TakesAWholeTypedDate) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* edit = new TmDateEdit(&window);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setDate(QDate(2024, 1, 3));
    edit->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const char* typed : {"18122026", "18.12.2026"}) {
        SCOPED_TRACE(typed);
        // The date is reset and the focus moved away on each round, so the second text cannot pass
        // on the first one's result and the field gains focus afresh.
        edit->setDate(QDate(2024, 1, 3));
        other->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        edit->setFocus(Qt::TabFocusReason);
        // Runs whatever the focus change has queued before the selection is read.
        QApplication::processEvents();
        EXPECT_EQ(edit->findChild<QLineEdit*>()->selectedText(), QStringLiteral("03.01.2024"));
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        // The typed text replaces the selected date. Eight digits alone and the form with dots
        // must give the same day.
        EXPECT_EQ(edit->date(), QDate(2026, 12, 18));
    }
    // A click into the field selects the whole date too.
    other->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    auto* line = edit->findChild<QLineEdit*>();
    // The click lands near the right end of the line, where a plain line edit would just place the
    // cursor.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 10, line->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(line->selectedText(), line->text());
}

} // namespace
} // namespace zelm
