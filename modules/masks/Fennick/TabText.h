#pragma once

// Tab-separated text as spreadsheets put it on the clipboard: lines end in CR LF, LF or CR; a cell that
// begins with a quote runs to its closing quote, may hold tabs and line breaks, and writes a quote as two.

#include <QList>
#include <QString>
#include <QStringList>

namespace zelm::fennick {

// The lines of the text, each split into its cells. A last line left empty by a final line break gives
// no row.
QList<QStringList> readTabText(const QString& text);

} // namespace zelm::fennick
