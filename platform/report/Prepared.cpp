// The prepared pages: drawing, PDF, printing and the spreadsheet export.
#include "Pages.h"
#include "ReportEngine.h"

#include "platform/Xlsx.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextOption>
#include <map>
#include <set>

namespace zelm::report {

namespace {

// `frame` holds one bit per side: 1 left, 2 right, 4 top, 8 bottom, so 5 draws the left and top
// edges. No bits, or a width of zero or less, draws nothing.
void drawFrame(QPainter& p, const PageItem& i) {
    if (!i.frame || i.frameWidth <= 0)
        return;
    p.setPen(QPen(i.frameColor, i.frameWidth));
    const QRectF r = i.rect;
    if (i.frame & 1)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (i.frame & 2)
        p.drawLine(r.topRight(), r.bottomRight());
    if (i.frame & 4)
        p.drawLine(r.topLeft(), r.topRight());
    if (i.frame & 8)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// Pen, font and brush changes are not undone after each item, so a kind must set what it draws
// with; renderPage() restores the painter after the last item.
void drawItem(QPainter& p, const PageItem& i) {
    switch (i.kind) {
    case PageItem::Kind::Text: {
        if (i.fill.isValid())
            p.fillRect(i.rect, i.fill);
        p.setFont(i.font);
        p.setPen(i.color);
        const QRectF inner = i.rect.adjusted(2, 1, -2, -1);
        // The clip is for the text alone and must be gone before drawFrame(): frame lines are
        // centred on the edges of the rectangle, and the clip would cut off their outer side.
        p.save();
        p.setClipRect(i.rect.adjusted(0, 0, 1, 1));
        if (i.justify) {
            QTextOption option(Qt::AlignJustify);
            option.setWrapMode(QTextOption::WordWrap);
            p.drawText(inner, i.text, option);
        } else {
            p.drawText(inner, i.alignment | (i.wordWrap ? Qt::TextWordWrap : 0), i.text);
        }
        p.restore();
        drawFrame(p, i);
        break;
    }
    case PageItem::Kind::Line:
        // Qt draws a pen of width 0 as a one-pixel line at any scale, so the width is kept at 0.1
        // or more to let the line scale with the page.
        p.setPen(QPen(i.color, std::max(0.1, i.frameWidth)));
        p.drawLine(i.rect.topLeft(), i.rect.bottomRight());
        break;
    case PageItem::Kind::Rect:
    case PageItem::Kind::RoundRect:
    case PageItem::Kind::Ellipse:
        p.setPen(i.frameWidth > 0 ? QPen(i.frameColor, i.frameWidth) : QPen(Qt::NoPen));
        p.setBrush(i.fill.isValid() ? QBrush(i.fill) : QBrush(Qt::NoBrush));
        if (i.kind == PageItem::Kind::Rect)
            p.drawRect(i.rect);
        else if (i.kind == PageItem::Kind::Ellipse)
            p.drawEllipse(i.rect);
        else
            p.drawRoundedRect(i.rect, 6, 6);
        p.setBrush(Qt::NoBrush);
        break;
    case PageItem::Kind::Image: {
        QRectF target = i.rect;
        if (i.keepAspect && !i.image.isNull()) {
            // The scaled picture stays at the top-left corner and is not centred: 200 by 100
            // pixels in a 100 by 100 rectangle gives 100 by 50, with the lower half left empty.
            const QSizeF s = QSizeF(i.image.size()).scaled(i.rect.size(), Qt::KeepAspectRatio);
            target = QRectF(i.rect.topLeft(), s);
        }
        p.drawImage(target, i.image);
        break;
    }
    }
}

// Draws every page on a paged device (PDF writer or printer).
bool paint(const PreparedReport& report, QPagedPaintDevice& device, QString* error) {
    // Refused before layoutFor(0), which needs a first page to take its size from.
    if (report.pageCount() == 0) {
        if (error)
            *error = QStringLiteral("В отчете нет страниц.");
        return false;
    }
    auto layoutFor = [&](int page) {
        const QSizeF mm = report.pageSize(page);
        // Portrait also for wide pages: the size already has its width and height in drawing
        // order, so 297 by 210 stays wide, while Landscape would swap the two.
        return QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
    };
    // Qt applies a layout to the page started after it, so the first one is set before begin() and
    // the later ones before newPage().
    device.setPageLayout(layoutFor(0));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Не удалось начать вывод отчета.");
        return false;
    }
    for (int page = 0; page < report.pageCount(); ++page) {
        if (page > 0) {
            device.setPageLayout(layoutFor(page));
            device.newPage();
        }
        // Items are in 1/96 inch, so a 300 dpi device scales them by 300 / 96 = 3.125. Without the
        // save and restore the scales would multiply from page to page.
        painter.save();
        const double scale = device.logicalDpiX() / 96.0;
        painter.scale(scale, device.logicalDpiY() / 96.0);
        report.renderPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

} // namespace

// An empty page list instead of a null pointer lets the other methods use `pages_` unchecked; a
// default report simply has no pages.
PreparedReport::PreparedReport() : pages_(std::make_shared<PreparedPages>()) {}

PreparedReport::PreparedReport(std::shared_ptr<const PreparedPages> pages) : pages_(std::move(pages)) {}

int PreparedReport::pageCount() const {
    return int(pages_->pages.size());
}

QSizeF PreparedReport::pageSize(int page) const {
    // A page out of range gives a default QSizeF, which counts as empty; pageImage() relies on
    // that to return a null image.
    if (page < 0 || page >= pageCount())
        return {};
    return pages_->pages[size_t(page)].sizeMm;
}

QSizeF PreparedReport::pageSizeUnits(int page) const {
    return pageSize(page) * unitsPerMm;
}

void PreparedReport::renderPage(QPainter& painter, int page) const {
    if (page < 0 || page >= pageCount())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Stored order is drawing order: a later item covers an earlier one where they overlap.
    for (const PageItem& i : pages_->pages[size_t(page)].items)
        drawItem(painter, i);
    painter.restore();
}

QImage PreparedReport::pageImage(int page, double zoom) const {
    // With 3.7795 units per millimetre, a page 210 mm wide is about 793.7 units, so zoom 1 gives
    // an image 794 pixels wide and zoom 0.5 one of 397.
    const QSizeF size = pageSizeUnits(page) * zoom;
    if (size.isEmpty())
        return {};
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    renderPage(painter, page);
    return image;
}

QString PreparedReport::pageText(int page) const {
    if (page < 0 || page >= pageCount())
        return {};
    std::vector<const PageItem*> texts;
    for (const PageItem& i : pages_->pages[size_t(page)].items)
        if (i.kind == PageItem::Kind::Text && !i.text.isEmpty())
            texts.push_back(&i);
    // Sorting pointers leaves the page's drawing order alone. Tops are compared exactly, then
    // lefts; texts with the same corner keep their stored order.
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        return std::make_pair(a->rect.top(), a->rect.left()) < std::make_pair(b->rect.top(), b->rect.left());
    });
    QStringList lines;
    for (const PageItem* i : texts)
        lines << i->text;
    return lines.join(u'\n');
}

bool PreparedReport::exportPdf(const QString& path, QString* error) const {
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Zelm"));
    if (!paint(*this, writer, error))
        return false;
    // Looks at the file itself once painting has ended: a missing or empty file is a failure even
    // when paint() reported success.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл «%1».").arg(path);
        return false;
    }
    return true;
}

bool PreparedReport::print(QPrinter& printer, QString* error) const {
    return paint(*this, printer, error);
}

bool PreparedReport::exportXlsx(const QString& path, QString* error) const {
    // Columns: every distinct left edge of a text; rows: every distinct top edge, page after page.
    std::set<long> lefts;
    for (const PreparedPage& p : pages_->pages)
        for (const PageItem& i : p.items)
            if (i.kind == PageItem::Kind::Text && !i.text.isEmpty())
                lefts.insert(std::lround(i.rect.left()));
    // The set is in ascending order, so columns are numbered from left to right. Edges at 10, 49.6
    // and 50.4 round to 10, 50 and 50 and give two columns, 0 and 1.
    std::map<long, int> column;
    for (long l : lefts)
        column.emplace(l, int(column.size()));
    try {
        xlsx::Workbook book;
        xlsx::Sheet& sheet = book.addSheet();
        // Runs on over all pages while `rows` starts afresh on each: if the first page has three
        // distinct tops it takes rows 0 to 2, and the next page begins at 3 even where its tops
        // are the same.
        int row = 0;
        for (const PreparedPage& p : pages_->pages) {
            std::map<long, int> rows;
            for (const PageItem& i : p.items)
                if (i.kind == PageItem::Kind::Text && !i.text.isEmpty())
                    rows.emplace(std::lround(i.rect.top()), 0);
            for (auto& [top, r] : rows)
                r = row++;
            for (const PageItem& i : p.items) {
                if (i.kind != PageItem::Kind::Text || i.text.isEmpty())
                    continue;
                // at() finds its key because the passes above used the same filter and the same
                // rounding; change them together. Texts whose corners round alike address the same
                // cell.
                const int r = rows.at(std::lround(i.rect.top()));
                const int c = column.at(std::lround(i.rect.left()));
                if (r >= xlsx::maxRows || c >= xlsx::maxColumns)
                    continue;
                // Dates are kept out of the number branch and go in as the text shown on the page;
                // other numeric values are stored as numbers, not as their formatted text.
                if (i.value.isNumeric() && i.value.kind() != Variant::Kind::Date) {
                    sheet.setNumber(r, c, i.value.toDouble());
                } else {
                    sheet.setText(r, c, i.text.left(32767));
                }
                xlsx::Style style;
                style.fontName = i.font.family();
                // Pixels at 96 per inch become points at 72 per inch: 16 pixels are 12 points. The
                // result is never below 1.
                style.fontSize = std::max(1.0, i.font.pixelSize() * 72.0 / 96.0);
                style.bold = i.font.bold();
                style.italic = i.font.italic();
                style.horizontal = (i.alignment & Qt::AlignHCenter) ? xlsx::HAlign::Center
                                   : (i.alignment & Qt::AlignRight) ? xlsx::HAlign::Right
                                                                    : xlsx::HAlign::General;
                style.border = i.frame ? xlsx::Border::Thin : xlsx::Border::None;
                if (i.value.isNumeric())
                    style.numberFormat = i.numberFormat;
                sheet.setStyle(xlsx::CellRange::cell(r, c), style);
            }
        }
        for (auto [left, c] : column) {
            auto next = column.upper_bound(left);
            // A column reaches to the next left edge: edges at 0 and 70 give the first a width of
            // 70 / 7 = 10. The last has no neighbour and counts as 100 units wide.
            const double width = next == column.end() ? 100 : double(next->first - left);
            sheet.setColumnWidth(c, std::clamp(width / 7.0, 1.0, 255.0));
        }
        if (!book.save(path)) {
            if (error)
                *error = QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, book.errorText());
            return false;
        }
    } catch (const xlsx::XlsxError& e) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, e.text());
        return false;
    }
    return true;
}

} // namespace zelm::report
