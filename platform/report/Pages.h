#pragma once

// The laid-out pages of a prepared report: what renderPage() draws and the exports write.

#include "platform/Variant.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace zelm::report {

// Units of 1/96 inch per millimetre.
constexpr double unitsPerMm = 96.0 / 25.4;

struct PageItem {
    enum class Kind { Text, Line, Rect, RoundRect, Ellipse, Image };
    Kind kind = Kind::Text;
    QRectF rect; // in 1/96 inch from the page's top-left corner; a line runs from topLeft to bottomRight
    QString text;
    QFont font;
    QColor color = Qt::black; // text or line colour
    QColor fill;              // invalid: transparent
    int frame = 0;            // 1 left, 2 right, 4 top, 8 bottom
    double frameWidth = 1;
    QColor frameColor = Qt::black;
    int alignment = 0; // Qt::Alignment
    bool wordWrap = false;
    bool justify = false;
    QImage image;
    bool keepAspect = false;
    // A memo that shows one value: the value itself, for the spreadsheet.
    Variant value;
    QString numberFormat; // display pattern of the value ("#,##0.00"), empty for none
};

struct PreparedPage {
    QSizeF sizeMm{210, 297};
    std::vector<PageItem> items;
};

struct PreparedPages {
    std::vector<PreparedPage> pages;
};

} // namespace zelm::report
