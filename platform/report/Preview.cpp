// The page view with navigation and zoom.
#include "ReportEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelm::report {

// `page` counts from 0 and stays 0 when the report has no pages. The widgets are plain pointers
// because their Qt parents delete them.
struct ReportPreview::Impl {
    PreparedReport report;
    int page = 0;
    double zoom = 1;
    QLabel* pageLabel = nullptr;
    QLabel* view = nullptr;
    QScrollArea* scroll = nullptr;
};

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent), d_(std::make_unique<Impl>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    // Passing `this` as the context ends the connection with the preview. The actions may ask for
    // a page or zoom out of range, since setPage() and setZoom() clamp it.
    auto button = [&](const QString& name, const QString& text, const QString& hint, auto action) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, action);
        bar->addWidget(b);
    };
    button(QStringLiteral("First"), QStringLiteral("|<"), QStringLiteral("Первая страница"),
           [this] { setPage(0); });
    button(QStringLiteral("Prior"), QStringLiteral("<"), QStringLiteral("Предыдущая страница"),
           [this] { setPage(page() - 1); });
    button(QStringLiteral("Next"), QStringLiteral(">"), QStringLiteral("Следующая страница"),
           [this] { setPage(page() + 1); });
    button(QStringLiteral("Last"), QStringLiteral(">|"), QStringLiteral("Последняя страница"),
           [this] { setPage(pageCount() - 1); });
    d_->pageLabel = new QLabel(this);
    d_->pageLabel->setObjectName(QStringLiteral("PageLabel"));
    bar->addWidget(d_->pageLabel);
    button(QStringLiteral("ZoomOut"), QStringLiteral("-"), QStringLiteral("Уменьшить"),
           [this] { setZoom(zoom() - 0.1); });
    button(QStringLiteral("ZoomIn"), QStringLiteral("+"), QStringLiteral("Увеличить"),
           [this] { setZoom(zoom() + 0.1); });
    bar->addStretch();
    layout->addLayout(bar);
    d_->scroll = new QScrollArea(this);
    d_->scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    d_->scroll->setBackgroundRole(QPalette::Dark);
    d_->view = new QLabel;
    d_->view->setObjectName(QStringLiteral("PageView"));
    // The label is created without a parent; the scroll area takes ownership of it here.
    d_->scroll->setWidget(d_->view);
    layout->addWidget(d_->scroll, 1);
    // Comes last because it uses both `pageLabel` and `view`.
    updateView();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(const PreparedReport& report) {
    d_->report = report;
    // Reset before updateView(), as the old index may lie past the end of the new report. The zoom
    // is kept, and pageChanged(0) is sent even if page 0 was already shown.
    d_->page = 0;
    updateView();
    emit pageChanged(0);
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
    // With 5 pages, a request for 5 gives 4 and one for -1 gives 0. The inner max keeps the upper
    // bound at 0 for an empty report, where clamp would otherwise get -1.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (page == d_->page)
        return;
    d_->page = page;
    updateView();
    emit pageChanged(page);
}

double ReportPreview::zoom() const {
    return d_->zoom;
}

void ReportPreview::setZoom(double zoom) {
    zoom = std::clamp(zoom, 0.1, 5.0);
    // qFuzzyCompare is unreliable near zero, but both values are at least 0.1 here. Pressing a
    // zoom button at a limit therefore redraws nothing and sends no signal.
    if (qFuzzyCompare(zoom, d_->zoom))
        return;
    d_->zoom = zoom;
    updateView();
    emit zoomChanged(zoom);
}

void ReportPreview::updateView() {
    const int count = pageCount();
    d_->pageLabel->setText(count ? QStringLiteral("Страница %1 из %2").arg(d_->page + 1).arg(count)
                                 : QString());
    if (count == 0) {
        d_->view->setPixmap(QPixmap());
        d_->view->resize(0, 0);
        return;
    }
    // The page is drawn anew from its items at each zoom, so text stays sharp instead of being a
    // stretched picture.
    d_->view->setPixmap(QPixmap::fromImage(d_->report.pageImage(d_->page, d_->zoom)));
    // The scroll area does not resize its widget by itself, so the label must take the size of the
    // new pixmap for the scroll range to fit.
    d_->view->adjustSize();
}

} // namespace zelm::report
