#pragma once

#include "platform/Export.h"

#include <QString>
#include <QUuid>
#include <cstdint>

namespace zelm::db {

// The value kinds a column holds in memory, chosen from the server's column type.
enum class FieldType : std::uint8_t {
    Text,       // text, varchar, char, citext, name, and any type without a kind of its own (text form)
    Uuid,       // uuid
    Int32,      // int2, int4
    Int64,      // int8
    Numeric,    // numeric, kept exactly as the server's decimal text
    Double,     // float4, float8
    Bool,       // boolean
    Date,       // date
    DateTime,   // timestamp (local wall-clock time)
    DateTimeTz, // timestamptz (an instant)
    Bytes,      // bytea
};

// The one text form of an identifier in this system: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
ZELM_PLATFORM_EXPORT QString uuidText(const QUuid& id);

} // namespace zelm::db
