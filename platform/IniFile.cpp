/*
 * Keeps a settings file in memory as a list of lines, each with its original text and, where it
 * has them, its section, key and value. Reads search that list and do not touch the disk. Writes
 * change the list and then rewrite the whole file from the line texts, which is how comments and
 * unknown lines survive. Text and parsed fields of a line must therefore be changed together.
 */
#include "IniFile.h"

#include "ModuleLoader.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace zelm {

namespace {

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {
    load();
}

QString IniFile::programIni() {
    return Module::programFolder() + QStringLiteral("/Zelm.ini");
}

void IniFile::load() {
    // A file that cannot be opened leaves the list empty, so reads give their defaults.
    lines_.clear();
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray raw = file.readAll();
    // Older files were written in the Cyrillic code page; UTF-8 is tried first.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(raw);
    // The error flag is known only after the decoder has run. Latin-1 is the last resort where the
    // code page is unavailable, as it has a character for each byte.
    if (utf8.hasError()) {
        QStringDecoder cp1251("windows-1251");
        text = cp1251.isValid() ? cp1251(raw) : QString::fromLatin1(raw);
    }
    // A byte order mark left in front would keep a header on the first line from being recognised
    // by its bracket.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    for (QString lineText : text.split(u'\n')) {
        if (lineText.endsWith(u'\r'))
            lineText.chop(1);
        Line line{lineText, section, {}, {}};
        const QString t = lineText.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            section = t.mid(1, t.size() - 2).trimmed();
            // The header belongs to its own section, so a section without keys still exists and
            // erasing a section takes its header too.
            line.section = section;
        } else if (!t.isEmpty() && !t.startsWith(u';') && !t.startsWith(u'#') && t.contains(u'=')) {
            // Only the first equals sign splits: "a=b=c" gives key "a" and value "b=c".
            const qsizetype eq = t.indexOf(u'=');
            line.key = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
        }
        lines_.append(line);
    }
    // Splitting leaves an empty piece after the final newline, and save ends each line with one;
    // without this the file would grow by a blank line at each write.
    while (!lines_.isEmpty() && lines_.last().text.isEmpty())
        lines_.removeLast();
}

bool IniFile::save() {
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        lastError_ = file.errorString();
        return false;
    }
    QByteArray out;
    // The output is UTF-8 whatever the file was read as, so a code page file is converted by its
    // first write.
    for (const Line& line : lines_)
        out += line.text.toUtf8() + "\n";
    file.write(out);
    // The target is replaced only on a successful commit. After a failed one the reload drops the
    // edit from memory, so reads agree with the disk again.
    if (!file.commit()) {
        lastError_ = file.errorString();
        load();
        return false;
    }
    lastError_.clear();
    return true;
}

// The first match wins: of duplicate keys only the first is read, changed or deleted.
int IniFile::find(const QString& section, const QString& key) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (!lines_[i].key.isEmpty() && same(lines_[i].section, section) && same(lines_[i].key, key))
            return i;
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const int i = find(section, key);
    return i < 0 ? defaultValue : lines_[i].value;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    // A missing key reads as empty text, which is no number, so it takes the default just as
    // malformed text does.
    return ok ? v : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    const QString v = readString(section, key);
    if (v == u"1" || same(v, QStringLiteral("true")))
        return true;
    if (v == u"0" || same(v, QStringLiteral("false")))
        return false;
    // Other integers count by whether they are zero, so "2" is true; a missing key or other text
    // gives the default.
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n != 0 : defaultValue;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return find(section, key) >= 0;
}

bool IniFile::sectionExists(const QString& section) const {
    for (const Line& line : lines_)
        if (same(line.section, section))
            return true;
    return false;
}

QStringList IniFile::readSection(const QString& section) const {
    QStringList keys;
    for (const Line& line : lines_)
        if (!line.key.isEmpty() && same(line.section, section))
            keys << line.key;
    return keys;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const int i = find(section, key);
    if (i >= 0) {
        lines_[i].value = value;
        // The key keeps the spelling it has in the file, not the caller's.
        lines_[i].text = lines_[i].key + u'=' + value;
        return save();
    }
    Line entry{key + u'=' + value, section, key, value};
    int last = -1;
    // Looks for the section's last non-blank line, so a new key lands before the blank line that
    // separates the next section: after "[A]", "x=1", "" it goes in at index 2.
    for (int j = 0; j < lines_.size(); ++j)
        if (same(lines_[j].section, section) && !lines_[j].text.trimmed().isEmpty())
            last = j;
    if (last < 0) {
        if (!lines_.isEmpty())
            lines_.append(Line{});
        lines_.append(Line{u'[' + section + u']', section, {}, {}});
        lines_.append(entry);
    } else {
        entry.section = lines_[last].section;
        lines_.insert(last + 1, entry);
    }
    return save();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key) {
    const int i = find(section, key);
    // A key that is not there counts as deleted, and the file is not rewritten.
    if (i < 0)
        return true;
    lines_.removeAt(i);
    return save();
}

bool IniFile::eraseSection(const QString& section) {
    const auto before = lines_.size();
    // Comments and blank lines under the header carry its section and go with it.
    lines_.removeIf([&](const Line& line) { return same(line.section, section); });
    return lines_.size() == before || save();
}

} // namespace zelm
