/*
 * Builds the argument list for the report program and starts it as a separate process.
 * ReportParams fills the three fixed entries, the caller may append its own, and ReportRun turns
 * the list into arguments, with the connection text filtered by ReportConnection in second place.
 */
#include "U_Report.h"

#include "ZelmLibIni.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ModuleLoader.h"

#include <QProcess>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>

namespace zelm {

namespace {

const QString noForm = QStringLiteral("NOFORM");
const QString noPreview = QStringLiteral("NOPREVIEW");

// Keywords that say where and as whom to connect; every other one (password, key files) stays behind.
constexpr const char* passedKeywords[] = {"service",
                                          "host",
                                          "hostaddr",
                                          "port",
                                          "dbname",
                                          "user",
                                          "connect_timeout",
                                          "sslmode",
                                          "target_session_attrs"};

bool passed(const char* keyword) {
    for (const char* k : passedKeywords)
        if (qstrcmp(k, keyword) == 0)
            return true;
    return false;
}

// A database name may itself be a connection text or address, which could carry a password.
bool carriesConnection(const QString& keyword, const QString& value) {
    // The whole value is dropped, not just part of it: "host=a dbname=b" as a database name leaves
    // no dbname at all.
    return keyword == u"dbname" && (value.contains(u'=') || value.contains(QStringLiteral("://")));
}

QString quoted(QString value) {
    // Backslashes go first; in the other order the one put before a quote would itself be doubled,
    // and the quote would end the value early.
    value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

} // namespace

QStringList ReportParams(db::Query&, const Variant& Name) {
    QStringList list;
    const QString name = Name.toString();
    // ReportRun throws on this empty list, so a caller must check for it first.
    if (name.isEmpty())
        return list;
    list << Module::programFolder() + QStringLiteral("/Report/") + name + QStringLiteral(".fr3");
    const bool ownForm =
        IniReadBool(IniFile::programIni(), QStringLiteral("VAR_BALANS"), QStringLiteral("QUILLANE"), false);
    list << (ownForm ? QString() : noForm);
    list << QString();
    return list;
}

QString ReportConnection(const QString& ConnectSql) {
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(ConnectSql.toUtf8().constData(), &error), &PQconninfoFree);
    // libpq allocates the message when parsing fails; on success the pointer is null, which
    // PQfreemem accepts.
    PQfreemem(error);
    if (!options)
        return QString();
    QStringList parts;
    // The array ends with an entry whose keyword is null, and keywords absent from the text have
    // no value. "host=db1 port=5433 password=p" gives host='db1' port='5433'.
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
        if (!o->val || !*o->val || !passed(o->keyword))
            continue;
        const QString keyword = QString::fromLatin1(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (!carriesConnection(keyword, value))
            parts << keyword + u'=' + quoted(value);
    }
    return parts.join(u' ');
}

void ReportRun(db::Query&, const QStringList& List, const VarSrm* Srm) {
    if (List.size() < 3)
        throw std::out_of_range(
            QStringLiteral("Индекс списка вне границ (%1)").arg(List.size()).toStdString());
    // Without Srm the connection is an empty argument that still holds its place, so the later
    // ones do not shift.
    QStringList arguments{List[0], ReportConnection(Srm ? Srm->ConnectSql.toString() : QString())};
    // The list {path, NOFORM, empty, A, B} becomes path, connection, A, B, NOFORM.
    arguments << List.mid(3);
    if (List[1] == noForm)
        arguments << noForm;
    if (List[2] == noPreview)
        arguments << noPreview;
    const QString program = Module::programFolder() + QStringLiteral("/Quillane");
    if (!QProcess::startDetached(program, arguments))
        showInfo(nullptr, QStringLiteral("Не удалось запустить программу отчётов %1").arg(program));
}

} // namespace zelm
