#pragma once

// Readers and writers of one value of an ini file (each opens the file, reads or writes, and closes it),
// the language number of Zelm.ini, and the writer of the suite's user settings.

#include <QDate>
#include <QString>

namespace zelm {

// The default when the file, the key or a value of the right form is missing. Logical values read as
// true for any non-zero number; dates are written in the locale's short date form.
bool IniReadBool(const QString& fileName, const QString& section, const QString& key, bool defaultValue);
QString IniReadString(const QString& fileName, const QString& section, const QString& key,
                      const QString& defaultValue);
int IniReadInteger(const QString& fileName, const QString& section, const QString& key, int defaultValue);
QDate IniReadDate(const QString& fileName, const QString& section, const QString& key,
                  const QDate& defaultValue);

// True, or FileError when the file cannot be written.
bool IniWriteBool(const QString& fileName, const QString& section, const QString& key, bool value);
bool IniWriteString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value);
bool IniWriteInteger(const QString& fileName, const QString& section, const QString& key, int value);
bool IniWriteDate(const QString& fileName, const QString& section, const QString& key, const QDate& value);

// LangID of section LANG of Zelm.ini in the program folder; "419" when there is none.
QString ReadLangID();
QString GetLangID();

// A text value in the user's settings: the key path "Software\Zelm" (in any case) is the settings of
// organisation and application Zelm, further parts of the path and the section are groups in it.
// FileError for any other key path and when the settings cannot be written.
void RegWriteString(const QString& keyPath, const QString& section, const QString& name,
                    const QString& value);

} // namespace zelm
