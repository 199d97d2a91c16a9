/*
 * Reads and writes single settings, in ini files through IniFile and in the user's settings
 * through QSettings. Nothing is kept between calls: each one opens its file anew, so a change made
 * elsewhere is seen by the next read. Readers fall back to the caller's default, while writers
 * report trouble by throwing FileError. The ini writers share two steps, openForWriting before the
 * change and written after it.
 */
#include "ZelmLibIni.h"

#include "ZelmLibDates.h"
#include "ZelmLibFiles.h"

#include "platform/IniFile.h"

#include <QFileInfo>
#include <QLocale>
#include <QSettings>

namespace zelm {

namespace {

// A file that exists but cannot be read would be written anew with the one key: everything else in it
// would be lost.
IniFile openForWriting(const QString& fileName) {
    // A missing file passes this test, so a first write can start a new one.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isReadable())
        throw FileError(QStringLiteral("Не удалось прочитать файл настроек %1.").arg(fileName));
    return IniFile(fileName);
}

// Turns a failed write into FileError, so the ini writers return true or throw and their callers
// never see false. The IniFile is passed along for its path and error text.
bool written(const IniFile& ini, bool ok) {
    if (!ok)
        throw FileError(
            QStringLiteral("Не удалось записать файл настроек %1: %2").arg(ini.path(), ini.lastError()));
    return true;
}

} // namespace

bool IniReadBool(const QString& fileName, const QString& section, const QString& key, bool defaultValue) {
    return IniFile(fileName).readBool(section, key, defaultValue);
}

QString IniReadString(const QString& fileName, const QString& section, const QString& key,
                      const QString& defaultValue) {
    return IniFile(fileName).readString(section, key, defaultValue);
}

int IniReadInteger(const QString& fileName, const QString& section, const QString& key, int defaultValue) {
    return IniFile(fileName).readInteger(section, key, defaultValue);
}

QDate IniReadDate(const QString& fileName, const QString& section, const QString& key,
                  const QDate& defaultValue) {
    // Read without the caller's default, so that a missing key and a blank value both end in the
    // next test.
    const QString text = IniFile(fileName).readString(section, key);
    if (text.trimmed().isEmpty())
        return defaultValue;
    // A text that is no date gives the default as well, without an error. Of a parsed value just
    // the date part is returned.
    const auto date = detail::parseLocaleDate(text);
    return date ? date->date() : defaultValue;
}

bool IniWriteBool(const QString& fileName, const QString& section, const QString& key, bool value) {
    IniFile ini = openForWriting(fileName);
    return written(ini, ini.writeBool(section, key, value));
}

bool IniWriteString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value) {
    IniFile ini = openForWriting(fileName);
    return written(ini, ini.writeString(section, key, value));
}

bool IniWriteInteger(const QString& fileName, const QString& section, const QString& key, int value) {
    IniFile ini = openForWriting(fileName);
    return written(ini, ini.writeInteger(section, key, value));
}

bool IniWriteDate(const QString& fileName, const QString& section, const QString& key, const QDate& value) {
    IniFile ini = openForWriting(fileName);
    // The text follows QLocale() at the moment of writing. A later change of the program's locale
    // leaves dates already in the file in their old form.
    return written(ini, ini.writeString(section, key, QLocale().toString(value, detail::localeDateFormat())));
}

// The number is handled as text and is not checked to be one.
QString ReadLangID() {
    return IniFile(IniFile::programIni())
        .readString(QStringLiteral("LANG"), QStringLiteral("LangID"), QStringLiteral("419"));
}

QString GetLangID() {
    return ReadLangID();
}

// For example, the key path "Software\Zelm\Forms" with section "Main" and name "Left" is stored as
// Left in the group Forms/Main.
void RegWriteString(const QString& keyPath, const QString& section, const QString& name,
                    const QString& value) {
    QString path = keyPath;
    path.replace(u'/', u'\\');
    // Slashes of both kinds separate parts, and leading, trailing or doubled ones are dropped, so
    // "/Software//Zelm/" is accepted too.
    QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    // Only the suite's own key is kept, as the settings of organisation and application "Zelm".
    if (parts.size() < 2 || parts[0].compare(QStringLiteral("Software"), Qt::CaseInsensitive) != 0 ||
        parts[1].compare(QStringLiteral("Zelm"), Qt::CaseInsensitive) != 0 || name.isEmpty())
        throw FileError(QStringLiteral("Неверный раздел настроек «%1».").arg(keyPath));
    // The two parts just checked are already expressed by the organisation and application names,
    // so only what follows them becomes groups.
    parts = parts.mid(2);
    if (!section.isEmpty())
        parts << section;
    QSettings settings(QStringLiteral("Zelm"), QStringLiteral("Zelm"));
    if (!parts.isEmpty())
        settings.beginGroup(parts.join(u'/'));
    settings.setValue(name, value);
    if (!parts.isEmpty())
        settings.endGroup();
    // setValue alone only notes the change in memory. The sync writes it out now, so that status()
    // can tell about a failed write while the caller can still be told.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw FileError(QStringLiteral("Не удалось записать настройки в %1.").arg(settings.fileName()));
}

} // namespace zelm
