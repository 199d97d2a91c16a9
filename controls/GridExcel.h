#pragma once

// A grid handed to the spreadsheet program: the user names an .xlsx file, the grid's shown columns and
// rows are written to it and the file is opened.

#include <QString>

class QWidget;

namespace zelm {

class TmGrid;

// The file the user names in a save dialog over parent; empty when the dialog was cancelled.
QString AskXlsxPath(QWidget* parent);
// The same for a file of another kind (its suffix, without the dot), offering a name.
QString AskSavePath(QWidget* parent, const QString& suffix, const QString& fileName = {});

// Writes the grid to path and opens the file; a file that could not be written is told to the user as
// failureText (in the form's language) with the reason. False when nothing was written.
bool ExportGridToExcel(QWidget* parent, const TmGrid& grid, const QString& path, const QString& failureText);

} // namespace zelm
