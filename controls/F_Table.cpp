#include "F_Table.h"

namespace zelm {

using db::FieldType;

std::optional<FieldType> FieldTypeOfNumber(int fieldType) {
    switch (fieldType) {
    case 1:  // string
    case 16: // memo
    case 24: // wide string
    case 32: // variant: held as its text
        return FieldType::Text;
    case 2:  // small integer
    case 3:  // integer
    case 4:  // word
    case 14: // auto-increment
        return FieldType::Int32;
    case 25: // large integer
        return FieldType::Int64;
    case 5:
        return FieldType::Bool;
    case 6:
        return FieldType::Double;
    case 7:  // currency
    case 8:  // BCD
    case 37: // formatted BCD
        return FieldType::Numeric;
    case 9:
        return FieldType::Date;
    case 10: // time: a time of day on the base date
    case 11:
        return FieldType::DateTime;
    case 12: // bytes
    case 13: // variable bytes
    case 15: // blob
    case 17: // graphic
        return FieldType::Bytes;
    case 35:
        return FieldType::Uuid;
    default:
        return std::nullopt;
    }
}

bool CreateTypedField(db::Dataset& query, int fieldType, TFieldKind kind, const QString& fieldName) {
    const std::optional<FieldType> type = FieldTypeOfNumber(fieldType);
    if (!type)
        return false;
    AddQueryField(query, *type, kind, 0, fieldName);
    return true;
}

bool CreateTypedFieldFmt(db::Dataset& query, int fieldType, TFieldKind kind, const QString& displayFormat,
                         const QString& fieldName) {
    if (!CreateTypedField(query, fieldType, kind, fieldName))
        return false;
    switch (fieldType) {
    case 3:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
        SetFieldDisplayFormat(query, fieldName, displayFormat);
        break;
    default:
        break;
    }
    return true;
}

} // namespace zelm
