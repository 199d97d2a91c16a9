#pragma once

// Helpers of the list forms' grids: fitting the columns, the layout each user keeps per grid in the ini
// file, and values by item name.

#include "mGrid.h"
#include "runtime/ZelmVar.h"

#include <QModelIndex>

namespace zelm {

// The grid-layout file: the folder that ExePath of the host record names, followed by "Zelm.ini" (the
// program folder when ExePath is empty).
QString GridLayoutFile(const VarSrm& srm);

// The visible columns' widths scaled so that together they fill the client width less 50 pixels.
void ViewFitColumns(TmGrid& view);
// As ViewFitColumns, but no column narrower than its title, its first rows and its footer: when the
// scaled widths would cut a text, every column takes the width of its texts and the room left, if any,
// is shared out in proportion.
void ViewFitColumnsWhole(TmGrid& view);
// For every column: group index, visibility and width from the keys made of its field name followed by
// "_GroupIndex", "_Visible" and "_Width", and its sort from "_SortIndex" and "_SortOrder" (0 ascending,
// 1 descending); for every band its visibility and width from its name followed by "_Visible" and
// "_Width". A missing key keeps the present value; keys of columns and bands the view no longer has are
// left alone.
void ViewLoadColumns(TmGrid& view, const QString& iniFile, const QString& section);
// Write a column's group index, visibility and sort, or its width; false when the file cannot be
// written.
bool ViewSaveColumnState(TmGrid& view, const QString& iniFile, const QString& section,
                         const TmGridColumn* column);
bool ViewSaveBand(TmGrid& view, const QString& iniFile, const QString& section, const TmGridBand* band);
// Every column's and band's keys.
bool ViewSaveLayout(TmGrid& view, const QString& iniFile, const QString& section);
// Loads the layout and writes it again whenever the user sorts, groups, moves or resizes.
void ViewKeepLayout(TmGrid& view, const QString& iniFile, const QString& section);
bool ViewSaveColumnWidth(TmGrid& view, const QString& iniFile, const QString& section,
                         const TmGridColumn* column);

// Layouts kept under the columns' component names: group index, visibility and width from the keys of the
// name followed by "_GroupIndex", "_Visible" and "_Width", then every column's position from "_Index". A
// missing key keeps the present value.
void ViewLoadNamedColumns(TmGrid& view, const QString& iniFile, const QString& section);
// A moved column writes its group index, visibility and position; a resized one its width.
bool ViewSaveNamedColumnState(const QString& iniFile, const QString& section, const TmGridColumn* column);
bool ViewSaveNamedColumnWidth(const QString& iniFile, const QString& section, const TmGridColumn* column);

// A record is an index of the grid's model (any column of a row). Items are columns, found by name without
// regard to case: -1 and Null when there is none, Null for a group row.
int ItemIDByName(const QModelIndex& record, const QString& itemName);
Variant RecordValueByName(const QModelIndex& record, const QString& itemName);
// The field's value in the n-th selected record (from 0); Null when there are fewer.
Variant ViewSelectedValue(const TmGrid& view, const QString& fieldName, int n);

} // namespace zelm
