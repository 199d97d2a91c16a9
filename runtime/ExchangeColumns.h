#pragma once

// Column values as exchange files hold them: invariant forms (ISO dates, "." decimals, "true" and
// "false", identifiers in brace form), read back also from the older regional forms.

#include "platform/Variant.h"
#include "platform/db/FieldType.h"

#include <QString>
#include <optional>

namespace zelm::exchange {

enum class ColumnKind { Text, Uuid, Integer, Decimal, Date, Bool };

// The text of a value read from the server; the empty text for Null.
QString columnText(db::FieldType type, const Variant& value);

// The text a statement parameter of that kind takes; nothing when the text is no such value.
std::optional<QString> normalised(ColumnKind kind, const QString& text);

} // namespace zelm::exchange
