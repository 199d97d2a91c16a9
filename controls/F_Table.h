#pragma once

// Fields created by the class library's field-type numbers, as the forms keep them.

#include "uTable.h"

#include <optional>

namespace zelm {

// The value kind that stands for a field-type number here; none for the numbers that make no field
// (18 to 23, 30, 31, 36, and the kinds that hold objects or interfaces: 26 to 29, 33, 34).
std::optional<db::FieldType> FieldTypeOfNumber(int fieldType);

// Adds the field as AddQueryField does; false when the number makes no field.
bool CreateTypedField(db::Dataset& query, int fieldType, TFieldKind kind, const QString& fieldName);
// The same, and for the integer (3), float (6), currency (7), date (9), time (10) and date-time (11) types
// the display format.
bool CreateTypedFieldFmt(db::Dataset& query, int fieldType, TFieldKind kind, const QString& displayFormat,
                         const QString& fieldName);

} // namespace zelm
