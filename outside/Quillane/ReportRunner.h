#pragma once

// One run of the report program: the connection, the template file and the data side that templates
// read, as the report window has them.

#include "QuillaneArgs.h"
#include "modules/reports/Ravello/ReportData.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportEngine.h"

#include <memory>
#include <optional>

namespace zelm::quillane {

class ReportRunner {
public:
    // Connects, reads the template and sets Var_2 (the connection text) and Var_3... (the parameters).
    // False with the reason in Error.
    bool start(const QuillaneArgs& args, QString& Error);
    std::optional<report::PreparedReport> prepare(QString& Error);
    // The edited template back into its file, whole or not at all.
    bool saveTemplate(const QByteArray& xml, QString& Error);

    report::ReportEngine& engine() { return engine_; }
    const QString& templatePath() const { return path_; }

private:
    db::Connection connection_;
    std::unique_ptr<ravello::ReportData> data_;
    report::ReportEngine engine_;
    QString path_;
};

} // namespace zelm::quillane
