#pragma once

// Fields added to a form's dataset at run time, and its row count.

#include "platform/db/Dataset.h"

#include <QString>

namespace zelm {

// The kinds of field a form asks for. Lookup, internal and aggregate fields are calculated fields here:
// the form's calculation handler fills them.
enum class TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

// -1 when the dataset is closed, else its number of rows.
int QueryRecordCount(const db::Dataset& query);

// Makes sure the dataset has a field of that name. The statement's own columns are always there; a data
// field is added only to an in-memory table (while it is closed), every other kind as a calculated field.
// A field the dataset already has, or that this helper already added, stays as it is. String sizes have no
// meaning here and are not kept.
void AddQueryField(db::Dataset& query, db::FieldType fieldClass, TFieldKind kind, int size,
                   const QString& name);

// The display format of a field, kept with the dataset for the grids that show it.
void SetFieldDisplayFormat(db::Dataset& query, const QString& fieldName, const QString& format);
QString FieldDisplayFormat(const db::Dataset& query, const QString& fieldName);

} // namespace zelm
