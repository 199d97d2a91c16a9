#pragma once

// File times and sizes, and copying and deleting files and folders as the desktop's file manager does
// (deleted items go to the trash).

#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace zelm {

// A file that could not be read or written; text() is the message for the user.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& text);
    QString text() const { return QString::fromUtf8(what()); }
};

// The last-write time; invalid when the file cannot be read.
QDateTime GetFileDateTime(const QString& fileName);
// Throws FileError when the file cannot be opened or its time cannot be set.
void SetFileDateTime(const QString& fileName, const QDateTime& dateTime);
// -1 when the file cannot be opened for reading.
qint64 FileSizeOf(const QString& fileName);
// The source names a folder, a file or a wildcard pattern of files and folders. A folder or file goes
// into the destination when that is an existing folder, else becomes it; existing files are replaced.
bool CopyFolder(const QString& source, const QString& destination);
// Moves a folder tree, a file or the items of a wildcard pattern to the trash after a pause of one second.
bool DeleteFolder(const QString& path);

} // namespace zelm
