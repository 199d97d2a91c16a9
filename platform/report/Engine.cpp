// The engine's set-up: template, data sets, variables and functions.
#include "ReportEngine.h"

#include "EngineImpl.h"

namespace zelm::report {

ReportEngine::ReportEngine() : d_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
ReportEngine::~ReportEngine() = default;

void ReportEngine::setTemplate(Template t) {
    d_->tmpl = std::move(t);
}
const Template& ReportEngine::reportTemplate() const {
    return d_->tmpl;
}
// Resets only the template and the variables; the connection, the data sets and the functions stay
// registered.
void ReportEngine::clear() {
    d_->tmpl = Template{};
    d_->variables.clear();
}
void ReportEngine::setConnection(db::Connection* connection) {
    d_->connection = connection;
}
db::Connection* ReportEngine::connection() const {
    return d_->connection;
}
// The name is matched without regard to case, and a second data set of the same name replaces the
// first. Only the pointer is kept and nothing here deletes it, so the data set must outlive its
// registration.
void ReportEngine::addDataset(const QString& name, db::Dataset* dataset) {
    d_->datasets.insert(name.toUpper(), dataset);
}
void ReportEngine::removeDataset(const QString& name) {
    d_->datasets.remove(name.toUpper());
}
db::Dataset* ReportEngine::dataset(const QString& name) const {
    return d_->datasets.value(name.toUpper());
}
void ReportEngine::setVariable(const QString& name, const Variant& value) {
    d_->variables.insert(name.toUpper(), {name, value});
}
// An unknown name gives a default Variant, which cannot be told from a variable set to that value.
Variant ReportEngine::variable(const QString& name) const {
    return d_->variables.value(name.toUpper()).second;
}
void ReportEngine::clearVariables() {
    d_->variables.clear();
}
void ReportEngine::registerFunction(const QString& name, Function function) {
    d_->functions.insert(name.toUpper(), {name, std::move(function)});
}
bool ReportEngine::hasFunction(const QString& name) const {
    return d_->functions.contains(name.toUpper());
}
// Returns the names as they were registered, in the hash's unspecified order.
QStringList ReportEngine::functionNames() const {
    QStringList out;
    for (const auto& f : d_->functions)
        out << f.first;
    return out;
}

std::optional<PreparedReport> ReportEngine::prepare(QString* error) {
    return runReport(*d_, error);
}

} // namespace zelm::report
