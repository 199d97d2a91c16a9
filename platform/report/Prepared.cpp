// The prepared pages: drawing, PDF, printing and the spreadsheet export.
#include "Pages.h"
#include "ReportEngine.h"

#include <QPainter>

namespace zelm::report {

PreparedReport::PreparedReport() : pages_(std::make_shared<PreparedPages>()) {}

PreparedReport::PreparedReport(std::shared_ptr<const PreparedPages> pages) : pages_(std::move(pages)) {}

int PreparedReport::pageCount() const {
    return int(pages_->pages.size());
}

QSizeF PreparedReport::pageSize(int page) const {
    if (page < 0 || page >= pageCount())
        return {};
    return pages_->pages[size_t(page)].sizeMm;
}

QSizeF PreparedReport::pageSizeUnits(int page) const {
    return pageSize(page) * unitsPerMm;
}

void PreparedReport::renderPage(QPainter&, int) const {}

QImage PreparedReport::pageImage(int, double) const {
    return {};
}

QString PreparedReport::pageText(int) const {
    return {};
}

bool PreparedReport::exportPdf(const QString&, QString*) const {
    return false;
}

bool PreparedReport::print(QPrinter&, QString*) const {
    return false;
}

bool PreparedReport::exportXlsx(const QString&, QString*) const {
    return false;
}

} // namespace zelm::report
