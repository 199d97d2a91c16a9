/*
 * Carries one report from template file to prepared pages. start() has to succeed before
 * prepare(), since it gives the engine its connection, data, template and variables; it also sets
 * the path that saveTemplate() writes to.
 */
#include "ReportRunner.h"

#include "modules/reports/Ravello/ReportStore.h"

namespace zelm::quillane {

bool ReportRunner::start(const QuillaneArgs& args, QString& Error) {
    path_ = args.TemplatePath;
    // The template is read before the connection is opened, so an unreadable file is reported
    // without reaching the database.
    std::optional<report::Template> loaded = report::Template::load(path_, &Error);
    if (!loaded) {
        Error = QStringLiteral("Шаблон «%1» не прочитан: %2").arg(path_, Error);
        return false;
    }
    if (!connection_.open(args.Connection.toUtf8())) {
        Error = QStringLiteral("Нет соединения с базой данных: %1").arg(connection_.lastError().text());
        return false;
    }
    data_ = std::make_unique<ravello::ReportData>(connection_);
    engine_.setConnection(&connection_);
    data_->attach(engine_);
    engine_.setTemplate(std::move(*loaded));
    engine_.setVariable(QStringLiteral("Var_2"), Variant(args.Connection));
    // Numbering goes on after Var_2: the first parameter, at i = 0, becomes Var_3 and the second
    // Var_4.
    for (int i = 0; i < args.Params.size(); ++i)
        engine_.setVariable(QStringLiteral("Var_%1").arg(i + 3), Variant(args.Params[i]));
    return true;
}

std::optional<report::PreparedReport> ReportRunner::prepare(QString& Error) {
    std::optional<report::PreparedReport> prepared = engine_.prepare(&Error);
    if (!prepared)
        Error = QStringLiteral("Отчет «%1»: %2").arg(path_, Error);
    return prepared;
}

bool ReportRunner::saveTemplate(const QByteArray& xml, QString& Error) {
    return ravello::WriteTemplateFile(path_, xml, Error);
}

} // namespace zelm::quillane
