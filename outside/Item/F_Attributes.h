#pragma once

// An owner's attribute rows: the fields registered for a key (Object_Field) together with every value
// row the owner has in the value tables, read as texts a user edits, and written back by kind.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>
#include <vector>

namespace zelm::item {

// Storage kinds, numbered as the registered TypeField numbers that name them.
enum class AttrKind { Text = 1, Integer = 2, Logical = 3, Date = 4, Reference = 5, Float = 6, LongText = 16 };

// The kind a registered TypeField stands for (2/26 integer, 3 logical, 4 date, 5/28 reference, 6 float,
// 16 long text, anything else text).
AttrKind kindOfTypeField(const Variant& typeField);

struct Attribute {
    QString name;  // FieldName
    QString title; // registered title; empty for a row of no registered field
    AttrKind kind = AttrKind::Text;
    QString domain; // class whose codes a reference takes: registered, else the referenced object's
    bool present = false;
    QString text; // the value as shown and typed; "1" for a logical that is set
    QString hint; // the referenced object's title
};

// Registered fields of Key first in their order, then the owner's other rows by name.
std::vector<Attribute> loadAttributes(db::Query& q, const Variant& owner, const QString& key);

// The value a typed text stands for: blank removes the row; error says why a text is no value.
struct Parsed {
    Variant value;
    QString error;
};
Parsed parseValue(db::Query& q, const Attribute& attribute, const QString& text);

// Stores the value (a blank value removes the owner's row of that attribute).
void storeValue(db::Query& q, const Variant& owner, const Attribute& attribute, const Variant& value);

} // namespace zelm::item
