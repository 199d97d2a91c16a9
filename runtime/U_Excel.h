#pragma once

// Spreadsheet output: the routines that fill a worksheet cell by cell (values, merged blocks, fonts,
// borders, colours, alignment, sizes), on a workbook kept in memory that is then written as .xlsx and
// opened with the desktop's spreadsheet program.
//
// Cell blocks are given by the row X and column Y of their top-left cell (from 1) and by their height R
// and width C; ranges by their address text ("B7:D9"). Horizontal codes: 0 left, 1 centre, any other
// right; vertical codes: 0 top, 1 centre, any other bottom. Colours are Windows colour numbers
// (0x00BBGGRR). What the spreadsheet would refuse (an unknown range text, a size out of its limits, a
// colour that is no colour number) throws xlsx::XlsxError to the caller; nothing is caught here.

#include "platform/Variant.h"
#include "platform/Xlsx.h"

#include <QString>

class QWidget;

namespace zelm {

// The first six merge the block before anything else; merging a single cell changes nothing.
xlsx::CellRange XlCellRange(xlsx::Sheet& Sheet, int X, int Y, int R, int C);
// The block's address with absolute references ("$C$2:$F$2").
QString XlCellAddress(xlsx::Sheet& Sheet, int X, int Y, int R, int C);
// Both alignments, then the value (numbers stay numbers, dates dates).
void XlCellText(xlsx::Sheet& Sheet, int X, int Y, int R, int C, int HAlign, int VAlign, const Variant& Value);
// The font name when not empty, the size always, bold when Style > 1.
void XlCellFont(xlsx::Sheet& Sheet, int X, int Y, int R, int C, const QString& FontName, double Size,
                int Style);
// Continuous borders in the colour (0 black).
void XlCellBorder(xlsx::Sheet& Sheet, int X, int Y, int R, int C, int Color);
// Fill and font colour, each unless 0.
void XlCellColor(xlsx::Sheet& Sheet, int X, int Y, int R, int C, int FillColor, int FontColor);
void XlCellHeight(xlsx::Sheet& Sheet, int X, double Height);
void XlCellWidth(xlsx::Sheet& Sheet, int X, int Y, double Width);
// Format 1 gives the cell the General number format; any other does nothing.
void XlCellFormat(xlsx::Sheet& Sheet, int Row, int Col, int Format);
void XlSheetName(xlsx::Sheet& Sheet, const QString& Name);

void XlRangeText(xlsx::Sheet& Sheet, const QString& Range, const QString& Text);
void XlRangeMerge(xlsx::Sheet& Sheet, const QString& Range);
void XlRangeAlign(xlsx::Sheet& Sheet, const QString& Range, int HAlign, int VAlign);
void XlRangeFont(xlsx::Sheet& Sheet, const QString& Range, const QString& FontName, double Size, int Style);
void XlRangeBorder(xlsx::Sheet& Sheet, const QString& Range, int Color);
void XlRangeColor(xlsx::Sheet& Sheet, const QString& Range, int FillColor, int FontColor);
void XlRangeHeight(xlsx::Sheet& Sheet, const QString& Range, double Height);
void XlRangeWidth(xlsx::Sheet& Sheet, const QString& Range, double Width);
void XlRangeWrap(xlsx::Sheet& Sheet, const QString& Range, bool Wrap);
// Empties the cells; their looks stay.
void XlRangeErase(xlsx::Sheet& Sheet, const QString& Range);
// A title block in one call: merge, black borders when Border, the alignments, the font size,
// wrapping, then the text.
void XlRangeSet(xlsx::Sheet& Sheet, const QString& Range, const QString& Text, bool Border, bool Wrap,
                int Align1, int Align2, double Size);
// The first row and the first column of the range (from 1).
int XlRangeRow(xlsx::Sheet& Sheet, const QString& Range);
int XlRangeCol(xlsx::Sheet& Sheet, const QString& Range);

// In place of a visible spreadsheet program: writes the workbook to a new file in the temporary folder
// and opens it with the desktop's program. False, with the reason shown to the user, when it cannot.
bool ShowWorkbook(xlsx::Workbook& Book, QWidget* Parent = nullptr);

} // namespace zelm
