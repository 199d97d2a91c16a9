/*
 * Resolves a section to its template's name and moves the template's bytes between the caller and
 * either the table or the Report folder. SectionTemplate reads the name and TemplateOf checks it,
 * so later steps work from a TemplateRef and test its Refused flag. ReadTemplate tries the row and
 * then the file, while the writing functions touch one place each.
 */
#include "ReportStore.h"

#include "platform/ModuleLoader.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"

#include <QFile>
#include <QSaveFile>

namespace zelm::ravello {

QString TemplateRef::refusedText() const {
    return QStringLiteral("Имя шаблона отчета «%1» содержит путь; такой шаблон не открывается").arg(Name);
}

QString TemplateNameField(const QString& ClassID) {
    if (ClassID == u"BALANSREPORT")
        return QStringLiteral("REPORTNAME");
    if (ClassID == u"MEMORIAL")
        return QStringLiteral("REPORT");
    return QStringLiteral("ITEMID");
}

QString ReportFolder() {
    return Module::programFolder() + QStringLiteral("/Report");
}

TemplateRef TemplateOf(const QString& Name) {
    // The name "Sales" gives the path "<program folder>/Report/Sales.fr3". Both "a/b" and "a..b"
    // are refused and keep Path empty; an empty name is not refused but has no Path either.
    TemplateRef ref;
    ref.Name = Name;
    // The name becomes a file name in the Report folder: a folder or ".." in it would reach elsewhere.
    ref.Refused = Name.contains(u'/') || Name.contains(u'\\') || Name.contains(QStringLiteral("..")) ||
                  Name.contains(QChar(0));
    if (!ref.Refused && !Name.isEmpty())
        ref.Path = ReportFolder() + u'/' + Name + QStringLiteral(".fr3");
    return ref;
}

TemplateRef SectionTemplate(db::Query& Q_Var, const Variant& SectionID) {
    // TemplateNameField compares with upper-case class names and is case-sensitive, hence
    // toUpper().
    const QString field = TemplateNameField(GetClassID(Q_Var, SectionID).toUpper());
    return TemplateOf(ReadMvl(Q_Var, SectionID, Variant(field)));
}

bool FindStored(db::Query& Sql_Help, const QString& Key, QByteArray& Bytes) {
    // The blob travels as hex text and is decoded below; the citext cast makes the key match
    // whatever its letter case.
    Sql_Help.setSql(
        QStringLiteral("select encode(Mod, 'hex') from dbo.VarMod where ModName = $1::text::citext"));
    Sql_Help.setParam(1, Variant(Key));
    if (!Sql_Help.open() || Sql_Help.rowCount() == 0)
        return false;
    Bytes = QByteArray::fromHex(Sql_Help.value(0).toString().toLatin1());
    return true;
}

LoadedTemplate ReadTemplate(db::Query& Sql_Help, const TemplateRef& Ref) {
    LoadedTemplate loaded;
    if (Ref.Refused) {
        loaded.Error = Ref.refusedText();
        return loaded;
    }
    if (FindStored(Sql_Help, Ref.key(), loaded.Bytes)) {
        loaded.Source = TemplateSource::Table;
        return loaded;
    }
    // FindStored returns false both for a missing row and for a failed query. A failure has to
    // stop here, or a database error would be hidden behind the file's contents.
    if (Sql_Help.lastError().isError()) {
        loaded.Error = Sql_Help.lastError().text();
        return loaded;
    }
    if (Ref.Path.isEmpty() || !QFile::exists(Ref.Path)) {
        loaded.Error = templateMissingText;
        return loaded;
    }
    QFile file(Ref.Path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.Error =
            QStringLiteral("Не удалось прочитать файл шаблона «%1»: %2").arg(Ref.Path, file.errorString());
        return loaded;
    }
    loaded.Bytes = file.readAll();
    loaded.Source = TemplateSource::File;
    return loaded;
}

bool StoreTemplate(db::Query& Sql_Help, const QString& Key, const QByteArray& Bytes,
                   const QDateTime& Updated) {
    Sql_Help.setSql(QStringLiteral(
        "insert into dbo.VarMod (ModName, Mod, Updated, SizeM) values ($1::text, decode($2::text, 'hex'), "
        "$3::timestamp, $4::float8) on conflict (ModName) do update set Mod = excluded.Mod, "
        "Updated = excluded.Updated, SizeM = excluded.SizeM"));
    // Dividing by 1000.0 rather than 1000 keeps the fraction: 2500 bytes give a SizeM of 2.5.
    Sql_Help.setParams({Variant(Key), Variant(QString::fromLatin1(Bytes.toHex())),
                        Variant(Updated.toString(Qt::ISODateWithMs)), Variant(Bytes.size() / 1000.0)});
    return Sql_Help.exec();
}

bool DeleteStored(db::Query& Sql_Help, const QString& Key) {
    Sql_Help.setSql(QStringLiteral("delete from dbo.VarMod where ModName = $1::text::citext"));
    Sql_Help.setParam(1, Variant(Key));
    return Sql_Help.exec();
}

bool WriteTemplateFile(const QString& Path, const QByteArray& Bytes, QString& Error) {
    QSaveFile file(Path);
    // The tests run left to right and stop at the first failure. QSaveFile replaces the target
    // only in commit(), so a short write leaves the previous file as it was.
    if (Path.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size() ||
        !file.commit()) {
        Error = QStringLiteral("Не удалось записать файл шаблона «%1»: %2").arg(Path, file.errorString());
        return false;
    }
    return true;
}

} // namespace zelm::ravello
