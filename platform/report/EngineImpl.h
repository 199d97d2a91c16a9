#pragma once

// The engine's set-up, shared by the engine's interface and the run that lays out the pages.

#include "ReportEngine.h"

#include <QHash>

namespace zelm::report {

struct ReportEngine::Impl {
    Template tmpl;
    db::Connection* connection = nullptr;
    QHash<QString, db::Dataset*> datasets;                  // by upper-cased name
    QHash<QString, std::pair<QString, Variant>> variables;  // by upper-cased name
    QHash<QString, std::pair<QString, Function>> functions; // by upper-cased name
};

// Lays out the pages of the engine's template; null with a message on failure.
std::optional<PreparedReport> runReport(const ReportEngine::Impl& engine, QString* error);

} // namespace zelm::report
