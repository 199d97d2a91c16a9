#pragma once

// Where a report section's template lives: a file in the Report folder of the program folder and a row
// of VarMod keyed by the file name. The report window reads the row first and the file second; the
// report card moves templates between the two.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zelm::ravello {

inline const QString templateMissingText = QStringLiteral("Запрошенный отчет отсутсует");

// A template's name as the section stores it, and what follows from it.
struct TemplateRef {
    QString Name;
    // <program folder>/Report/<Name>.fr3; empty for an empty or refused name.
    QString Path;
    // The name carries a folder or "..": it names nothing, in the folder or in the table.
    bool Refused = false;

    // The VarMod key: the file name without folder.
    QString key() const { return Name + QStringLiteral(".fr3"); }
    // The message for a refused name.
    QString refusedText() const;
};

// The string attribute of a section of that class (upper case) that holds its template's name.
QString TemplateNameField(const QString& ClassID);
// A name as it stands (no trimming); refused when it holds "/", "\", ".." or a NUL.
TemplateRef TemplateOf(const QString& Name);
// The template of the section: its class picks the attribute, the attribute gives the name.
TemplateRef SectionTemplate(db::Query& Q_Var, const Variant& SectionID);
QString ReportFolder();

enum class TemplateSource { None, Table, File };

struct LoadedTemplate {
    TemplateSource Source = TemplateSource::None;
    QByteArray Bytes;
    // Why nothing was loaded, for the user; empty when loaded.
    QString Error;
};

// The stored row first, the file second, else the "missing" message. A refused name reads nothing.
LoadedTemplate ReadTemplate(db::Query& Sql_Help, const TemplateRef& Ref);

// The Mod of the row with the key; false when there is none (or the query failed: see lastError()).
bool FindStored(db::Query& Sql_Help, const QString& Key, QByteArray& Bytes);
// Replaces the row's Mod, Updated and SizeM, or appends the row; one statement. False on a database
// error, which the query keeps.
bool StoreTemplate(db::Query& Sql_Help, const QString& Key, const QByteArray& Bytes,
                   const QDateTime& Updated);
bool DeleteStored(db::Query& Sql_Help, const QString& Key);

// Writes the file whole or not at all; false with the reason in Error.
bool WriteTemplateFile(const QString& Path, const QByteArray& Bytes, QString& Error);

} // namespace zelm::ravello
