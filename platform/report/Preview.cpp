// The page view with navigation and zoom.
#include "ReportEngine.h"

namespace zelm::report {

struct ReportPreview::Impl {
    PreparedReport report;
    int page = 0;
    double zoom = 1;
};

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent), d_(std::make_unique<Impl>()) {}
ReportPreview::~ReportPreview() = default;
void ReportPreview::setReport(const PreparedReport& report) {
    d_->report = report;
    d_->page = 0;
    updateView();
}
const PreparedReport& ReportPreview::report() const {
    return d_->report;
}
void ReportPreview::clear() {
    setReport(PreparedReport());
}
int ReportPreview::pageCount() const {
    return d_->report.pageCount();
}
int ReportPreview::page() const {
    return d_->page;
}
void ReportPreview::setPage(int page) {
    d_->page = page;
    updateView();
}
double ReportPreview::zoom() const {
    return d_->zoom;
}
void ReportPreview::setZoom(double zoom) {
    d_->zoom = zoom;
    updateView();
}
void ReportPreview::updateView() {}

} // namespace zelm::report
