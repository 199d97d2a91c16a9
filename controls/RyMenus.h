#pragma once

// The owner-drawn menu: a coloured gutter for images and check marks, a pale item background, a coloured
// selection, separators as thin lines, the caption and the shortcut in the menu's own font. A form hooks
// its menus into the shared instance once and may change its font before it pops a menu up.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QSize>
#include <memory>

class QAction;
class QMenu;
class QPainter;
class QProxyStyle;
class QRect;

namespace zelm {

class TImageList;

class TRyMenu {
public:
    TRyMenu();
    ~TRyMenu();
    TRyMenu(const TRyMenu&) = delete;
    TRyMenu& operator=(const TRyMenu&) = delete;

    QFont Font;
    QColor GutterColor;
    QColor MenuColor;
    QColor SelectedColor() const { return selectedColor_; }
    // Also sets the colour behind checked items.
    void setSelectedColor(const QColor& colour);
    QColor CheckColor() const { return checkColor_; }
    int MinHeight() const { return minHeight_; }
    // Never below 18.
    void setMinHeight(int value);
    int MinWidth = 0;
    bool isGutter = false;

    // Hooks the menu and every item below it; an item's image is its "ImageIndex" property in the list.
    void Add(QMenu* menu, TImageList* images = nullptr);
    // The size an item asks for, and its drawing.
    QSize MeasureItem(const QMenu* menu, const QAction* item) const;
    void AdvancedDrawItem(const QMenu* menu, const QAction* item, QPainter& canvas, const QRect& rect,
                          bool selected) const;

    // The menus' shared instance, alive while the program runs.
    static TRyMenu& shared();

private:
    int wHeight() const;
    TImageList* imagesOf(const QMenu* menu) const;

    QColor selectedColor_;
    QColor checkColor_;
    int minHeight_ = 18;
    std::unique_ptr<QProxyStyle> style_;
};

} // namespace zelm
