// The template editor.
#include "ReportEngine.h"

namespace zelm::report {

struct ReportDesigner::Impl {
    ReportEngine& engine;
    ReportPreview* preview = nullptr;
    QString previewError;
};

ReportDesigner::ReportDesigner(ReportEngine& engine, QWidget* parent)
    : QWidget(parent), d_(std::make_unique<Impl>(Impl{engine, nullptr, {}})) {
    d_->preview = new ReportPreview(this);
}
ReportDesigner::~ReportDesigner() = default;
void ReportDesigner::reload() {}
QByteArray ReportDesigner::templateXml() const {
    return d_->engine.reportTemplate().toXml();
}
bool ReportDesigner::select(const QString&) {
    return false;
}
bool ReportDesigner::setProperty(const QString&, const QString&) {
    return false;
}
QString ReportDesigner::previewError() const {
    return d_->previewError;
}
ReportPreview* ReportDesigner::preview() const {
    return d_->preview;
}
void ReportDesigner::refreshPreview() {}
void ReportDesigner::showProperties() {}

} // namespace zelm::report
