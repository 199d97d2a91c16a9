#pragma once

#include <QString>
#include <QStringList>

namespace zelm::salvorn {

// The exchange file to write, proposed under the given name; asks before an existing file is
// replaced. The empty text when the user cancelled.
QString chooseSaveFile(const QString& caption, const QString& proposedName);
// An existing exchange file to read; the empty text when the user cancelled.
QString chooseOpenFile(const QString& caption);
// Existing exchange files to read; none when the user cancelled.
QStringList chooseOpenFiles(const QString& caption);

} // namespace zelm::salvorn
