/*
 * Gets and sets file times, measures files, copies files and folder trees and sends items to the
 * trash. CopyFolder and DeleteFolder turn their path into a list of items through itemsNamed, so
 * one name and a wildcard pattern take the same path. Copying then goes down the tree in copyItem
 * and ends for each file in copyFile, which builds a temporary file and renames it over the
 * target. One failed item does not stop the others: the result turns false, and what was already
 * copied or deleted stays so.
 */
#include "ZelmLibFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

namespace zelm {

FileError::FileError(const QString& text) : std::runtime_error(text.toStdString()) {}

namespace {

// Callers pass the last part of a path, so a wildcard in a folder's name is not expanded.
bool isPattern(const QString& name) {
    return name.contains(u'*') || name.contains(u'?');
}

// The items a source or path names: the one item, or the matches of a pattern in its folder.
QFileInfoList itemsNamed(const QString& path) {
    const QFileInfo info(path);
    if (!isPattern(info.fileName()))
        return info.exists() ? QFileInfoList{info} : QFileInfoList{};
    const QDir folder = info.dir();
    // Hidden and system entries count as matches too. Without NoDotAndDotDot a pattern such as "*"
    // would also name the folder itself and its parent.
    return folder.entryInfoList({info.fileName()}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                                       QDir::NoDotAndDotDot);
}

// The slash keeps "/a/bc" from counting as inside "/a/b". Paths are compared as texts, with links
// not resolved.
bool isInside(const QString& path, const QString& folder) {
    const QString p = QFileInfo(path).absoluteFilePath();
    const QString f = QFileInfo(folder).absoluteFilePath();
    return p == f || p.startsWith(f + u'/');
}

// Replaces the target only once the copy is whole, so a failed copy leaves the old file as it was.
bool copyFile(const QString& from, const QString& to) {
    // A target that does not exist yet has an empty canonical path, so it differs from that of an
    // existing source.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return false;
    if (QFileInfo(to).isDir())
        return false;
    // The temporary file lies beside the target because a rename cannot cross file systems. A
    // leftover of the same name must go first, since QFile::copy does not overwrite.
    const QString temporary = to + QStringLiteral(".zelm-copy");
    QFile::remove(temporary);
    if (!QFile::copy(from, temporary))
        return false;
    {
        QFile copied(temporary);
        const QDateTime written = QFileInfo(from).lastModified();
        // The time can be set only on an open file. A failure here leaves the copy with its own
        // time and does not fail the copying.
        if (copied.open(QIODevice::ReadWrite))
            copied.setFileTime(written, QFileDevice::FileModificationTime);
    }
    // std::rename replaces an existing target on Linux, where QFile::rename would refuse to.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool copyItem(const QFileInfo& item, const QString& target) {
    if (!item.isDir())
        return copyFile(item.absoluteFilePath(), target);
    // A folder copied into itself would never end.
    if (isInside(target, item.absoluteFilePath()))
        return false;
    // An existing folder is fine for mkpath, so a copy merges into it and files found only in the
    // target stay.
    if (!QDir().mkpath(target))
        return false;
    const QDir folder(item.absoluteFilePath());
    bool ok = true;
    for (const QFileInfo& child :
         folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        ok = copyItem(child, target + u'/' + child.fileName()) && ok;
    // copyItem stands before "&& ok" in the loop, so later children are still copied after one has
    // failed.
    return ok;
}

} // namespace

QDateTime GetFileDateTime(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.isFile() || !info.isReadable())
        return {};
    return info.lastModified();
}

void SetFileDateTime(const QString& fileName, const QDateTime& dateTime) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Не удалось открыть файл %1: %2").arg(fileName, file.errorString()));
    if (!file.setFileTime(dateTime, QFileDevice::FileModificationTime))
        throw FileError(
            QStringLiteral("Не удалось изменить дату файла %1: %2").arg(fileName, file.errorString()));
}

qint64 FileSizeOf(const QString& fileName) {
    QFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}

// With "/b" an existing folder, "/a/x" becomes "/b/x"; with "/b" missing, it becomes "/b" itself.
// A pattern needs a folder, which is made when missing, but only after something has matched.
bool CopyFolder(const QString& source, const QString& destination) {
    if (source.isEmpty() || destination.isEmpty())
        return false;
    const QFileInfoList items = itemsNamed(source);
    if (items.isEmpty())
        return false;
    const bool pattern = isPattern(QFileInfo(source).fileName());
    const bool intoFolder = pattern || QFileInfo(destination).isDir();
    if (pattern && !QDir().mkpath(destination))
        return false;
    bool ok = true;
    for (const QFileInfo& item : items)
        ok = copyItem(item, intoFolder ? destination + u'/' + item.fileName() : destination) && ok;
    return ok;
}

// The pause comes before the checks and blocks the calling thread, even for an empty path.
bool DeleteFolder(const QString& path) {
    QThread::sleep(1);
    if (path.isEmpty())
        return false;
    const QFileInfoList items = itemsNamed(path);
    if (items.isEmpty())
        return false;
    bool ok = true;
    for (const QFileInfo& item : items)
        ok = QFile::moveToTrash(item.absoluteFilePath()) && ok;
    return ok;
}

} // namespace zelm
