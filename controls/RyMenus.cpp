/*
 * Draws popup menus through a proxy style that hands the measuring and painting of items back to
 * the menu object. Adding a menu sets that style on it and on its submenus and stores the image
 * list as a property of each menu. When Qt then asks for an item's size or drawing, the style
 * finds the action behind the option and calls the matching method. Both methods branch on the
 * same stored list and use the same font, so the sizes and offsets in one have to be changed
 * together with those in the other.
 */
#include "RyMenus.h"

#include "TImageList.h"
#include "runtime/ZelmLibCanvas.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace zelm {

namespace {

// Packs red into the lowest byte, the order TintColor is given here: red 1, green 2, blue 3
// becomes 0x030201.
std::int32_t bgr(const QColor& c) {
    return std::int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}
QColor tint(const QColor& c, int percent) {
    return GetRGB(TintColor(bgr(c), percent));
}

const char* const imagesProperty = "zelmRyImages";

// The two 12 x 12 glyphs, pixel by pixel.
const int checkPixels[][2] = {{2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 8},  {7, 7},  {3, 6}, {4, 7}, {5, 8},
                              {6, 7}, {7, 6}, {8, 5}, {9, 4}, {10, 3}, {11, 2}, {3, 5}, {4, 6}, {5, 7}};
const int radioPixels[][2] = {{3, 5}, {3, 6}, {4, 7}, {5, 8}, {6, 8}, {7, 7}, {8, 6}, {8, 5},
                              {7, 4}, {6, 3}, {5, 3}, {4, 4}, {4, 5}, {4, 6}, {5, 7}, {6, 7},
                              {7, 6}, {7, 5}, {6, 4}, {5, 4}, {5, 5}, {5, 6}, {6, 6}, {6, 5}};

template <size_t N> QImage glyph(const int (&pixels)[N][2]) {
    QImage img(12, 12, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (const auto& p : pixels)
        img.setPixelColor(p[0], p[1], Qt::black);
    return img;
}

// Passes whatever is not a menu item on to the underlying style. It keeps a bare pointer to the
// menu object that owns it, so it never outlives that object.
class RyStyle : public QProxyStyle {
public:
    explicit RyStyle(const TRyMenu* menu) : menu_(menu) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // An option whose action cannot be found falls through to the ordinary style, here and in
        // drawControl.
        if (type == CT_MenuItem)
            if (const QAction* a = actionOf(option, widget))
                return menu_->MeasureItem(qobject_cast<const QMenu*>(widget), a);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem)
            if (const QAction* a = actionOf(option, widget)) {
                menu_->AdvancedDrawItem(qobject_cast<const QMenu*>(widget), a, *painter, option->rect,
                                        option->state.testFlag(State_Selected));
                return;
            }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // A frame and margins of one pixel let the gutter and backgrounds reach almost to the edge
        // of the popup.
        if (metric == PM_MenuPanelWidth || metric == PM_MenuHMargin || metric == PM_MenuVMargin)
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    // The style option carries no action: the menu's item at the option's rectangle is it.
    static const QAction* actionOf(const QStyleOption* option, const QWidget* widget) {
        const auto* menu = qobject_cast<const QMenu*>(widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!menu || !item)
            return nullptr;
        if (const QAction* a = menu->actionAt(option->rect.center()))
            return a;
        // Measuring comes before the geometry: match by text.
        for (const QAction* a : menu->actions()) {
            // The option's text may carry the shortcut after a tab, so the part before the tab is
            // compared as well. The first match wins, which does no harm for separators, as all
            // those of one menu measure alike.
            if (item->menuItemType == QStyleOptionMenuItem::Separator
                    ? a->isSeparator()
                    : a->text() == item->text || a->text() == item->text.section(u'\t', 0, 0))
                return a;
        }
        return nullptr;
    }
    const TRyMenu* menu_;
};

} // namespace

// The colours are taken from the palette once, so a later palette change does not reach them. The
// style only stores the pointer it gets here, as this object is not yet complete.
TRyMenu::TRyMenu() : Font(QStringLiteral("Times New Roman")), style_(std::make_unique<RyStyle>(this)) {
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QColor selection = QApplication::palette().color(QPalette::Highlight);
    GutterColor = face;
    MenuColor = tint(face, 85);
    selectedColor_ = tint(selection, 65);
    checkColor_ = tint(selection, 75);
}

TRyMenu::~TRyMenu() = default;

TRyMenu& TRyMenu::shared() {
    // Made on first use and freed with the application, before the styles it hands out are gone.
    static TRyMenu* instance = nullptr;
    if (!instance) {
        instance = new TRyMenu;
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

void TRyMenu::setSelectedColor(const QColor& colour) {
    selectedColor_ = colour;
    // The check colour is always derived from the selection colour and has no setter of its own.
    checkColor_ = tint(colour, 75);
}

void TRyMenu::setMinHeight(int value) {
    minHeight_ = std::max(18, value);
}

void TRyMenu::Add(QMenu* menu, TImageList* images) {
    if (!menu)
        return;
    // A widget does not take ownership of its style, so this object has to outlive the menus it is
    // set on.
    menu->setStyle(style_.get());
    // A null list leaves an earlier one in place.
    if (images)
        menu->setProperty(imagesProperty, QVariant::fromValue<QObject*>(images));
    // Walks the submenus that exist now; one attached later needs its own call.
    for (QAction* a : menu->actions())
        if (a->menu())
            Add(a->menu(), images);
}

TImageList* TRyMenu::imagesOf(const QMenu* menu) const {
    return menu ? qobject_cast<TImageList*>(menu->property(imagesProperty).value<QObject*>()) : nullptr;
}

int TRyMenu::wHeight() const {
    return QFontMetrics(Font).boundingRect(QStringLiteral("W")).height();
}

QSize TRyMenu::MeasureItem(const QMenu* menu, const QAction* item) const {
    const QFontMetrics fm(Font);
    const QString text = item->text() + item->shortcut().toString(QKeySequence::NativeText);
    const TImageList* images = imagesOf(menu);
    const int w = wHeight();
    if (!images) {
        // A separator is thin in a menu of low items: a height of 18 gives 5 pixels, one above 20
        // gives 11.
        if (item->isSeparator())
            return QSize(MinWidth, std::max(w, minHeight_) <= 20 ? 5 : 11);
        return QSize(std::max(fm.horizontalAdvance(text) + 35, MinWidth), std::max(w, minHeight_));
    }
    // The first image stands for the size of the whole list.
    const QImage sample = images->image(0);
    const int iw = sample.width();
    const int ih = sample.height();
    if (item->isSeparator())
        return QSize(MinWidth, std::max(minHeight_, ih) <= 20 ? 5 : 11);
    // Images 16 wide give 24, so a text 60 wide asks for 60 + 24 + 15 = 99 pixels. With a W 12
    // high and images 16 high, the height is 16 + 4 = 20.
    const int g = iw > 7 ? iw + 8 : 16;
    return QSize(std::max(fm.horizontalAdvance(text) + g + 15, MinWidth),
                 std::max(std::max(w, ih) + 4, minHeight_));
}

void TRyMenu::AdvancedDrawItem(const QMenu* menu, const QAction* item, QPainter& canvas, const QRect& rect,
                               bool selected) const {
    // The painter belongs to the caller; the pen, brush and font changed below are put back by the
    // restore at the end.
    canvas.save();
    canvas.setFont(Font);
    const TImageList* images = imagesOf(menu);
    const int w = wHeight();
    int gutter = 0;
    if (images)
        gutter = images->image(0).width() + 9;
    else if (isGutter)
        gutter = item->isSeparator() ? std::max(w, minHeight_) + 4 : rect.height() + 4;
    const int left = rect.left();
    canvas.setPen(Qt::black);
    // Disabled items and separators keep the plain background even under the cursor.
    if (selected && item->isEnabled() && !item->isSeparator()) {
        canvas.fillRect(rect, selectedColor_);
        // A one-pixel outline reaches one pixel beyond its rectangle to the right and below, hence
        // the smaller size.
        canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    } else {
        canvas.fillRect(QRect(left, rect.top(), gutter, rect.height()), GutterColor);
        canvas.fillRect(QRect(left + gutter, rect.top(), rect.width() - gutter, rect.height()), MenuColor);
    }
    // An item without the property has no picture; 0 is a valid index.
    const int imageIndex = item->property("ImageIndex").isValid() ? item->property("ImageIndex").toInt() : -1;
    // Has to come before the picture, which is painted on top of the check background.
    if (item->isChecked()) {
        canvas.setBrush(checkColor_);
        if (images && imageIndex >= 0) {
            // An item of an exclusive group gets corners of radius 3, any other checked item
            // square ones.
            const int corner = item->actionGroup() && item->actionGroup()->isExclusive() ? 6 : 0;
            canvas.drawRoundedRect(
                QRect(QPoint(left + 2, rect.top()), QPoint(left + gutter - 3, rect.bottom())), corner / 2.0,
                corner / 2.0);
        } else {
            // With left at 0 and a gutter of 22, the centre is 10, so the box starts at 2 and the
            // 12-pixel glyph at 4.
            const int cx = (left + left + gutter - 1) / 2;
            const int cy = (rect.top() + rect.bottom()) / 2;
            canvas.drawRect(QRect(cx - 8, cy - 8, 16, 16));
            static const QImage check = glyph(checkPixels);
            static const QImage radio = glyph(radioPixels);
            const bool isRadio = item->actionGroup() && item->actionGroup()->isExclusive();
            const QImage& g = isRadio ? radio : check;
            canvas.drawImage(QPoint((left + left + gutter - g.width() - 1) / 2,
                                    (rect.top() + rect.bottom() - g.height()) / 2),
                             g);
        }
    }
    if (images && imageIndex >= 0) {
        const QImage img = images->image(imageIndex);
        const QPoint at(left + 4, (rect.top() + rect.bottom() - img.height()) / 2);
        if (item->isEnabled()) {
            canvas.drawImage(at, img);
        } else {
            // Disabled: the image's shape in the shadow colour.
            QImage shadow = img.convertToFormat(QImage::Format_ARGB32);
            const QColor c = QApplication::palette().color(QPalette::Dark);
            for (int y = 0; y < shadow.height(); ++y)
                for (int x = 0; x < shadow.width(); ++x)
                    if (qAlpha(shadow.pixel(x, y)) > 0 && qGray(shadow.pixel(x, y)) < 128)
                        shadow.setPixelColor(x, y, c);
                    else
                        shadow.setPixelColor(x, y, Qt::transparent);
            canvas.drawImage(at, shadow);
        }
    }
    QFont f = Font;
    f.setBold(menu && menu->defaultAction() == item);
    canvas.setFont(f);
    canvas.setPen(item->isEnabled() ? QColor(Qt::black) : QColor(Qt::gray));
    QRect text(left + gutter + 5, rect.top(), rect.width() - gutter - 5, rect.height());
    if (item->isSeparator()) {
        canvas.setPen(QApplication::palette().color(QPalette::Dark));
        const int y = (text.top() + text.bottom()) / 2;
        canvas.drawLine(text.left(), y, text.right(), y);
    } else {
        QString caption = item->text();
        // Drawn without the mnemonic flag, the ampersand would show up as a character.
        caption.remove(u'&');
        canvas.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        canvas.fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
        // Shares the caption's rectangle, aligned to its right edge and 5 pixels in.
        if (!item->shortcut().isEmpty())
            canvas.drawText(text.adjusted(0, 0, -5, 0),
                            Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                            item->shortcut().toString(QKeySequence::NativeText));
    }
    canvas.restore();
}

} // namespace zelm
