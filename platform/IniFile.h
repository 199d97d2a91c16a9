#pragma once

#include "Export.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zelm {

// A settings file of "[Section]" and "Key=Value" lines. Section and key names compare without regard
// to case, as the suite's ini files always did; order, comments and unknown lines are kept on writing.
// Every write goes to disk at once (atomically); a failed write is reported and the file stays as it was.
class ZELM_PLATFORM_EXPORT IniFile {
public:
    explicit IniFile(QString path);

    // Zelm.ini in the program folder.
    static QString programIni();

    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    int readInteger(const QString& section, const QString& key, int defaultValue = 0) const;
    // "1"/"0" and "true"/"false"; anything else gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue = false) const;
    bool valueExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;
    QStringList readSection(const QString& section) const;

    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool deleteKey(const QString& section, const QString& key);
    bool eraseSection(const QString& section);

    QString lastError() const { return lastError_; }

private:
    struct Line {
        QString text;    // the line as read or written
        QString section; // the section it belongs to
        QString key;     // empty for headers, comments and blank lines
        QString value;
    };

    void load();
    bool save();
    int find(const QString& section, const QString& key) const;

    QString path_;
    QList<Line> lines_;
    QString lastError_;
};

} // namespace zelm
