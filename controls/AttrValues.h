#pragma once

// Reading and writing one attribute of an owner by the kind of the attribute editors: 0 and 5 a
// reference shown as the referenced object's code, 1 a string, 2 an integer, 3 a number, 4 a text,
// 6 the referenced object's title, 7 the title of the object whose code the string holds. Every value
// travels as a parameter.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>

namespace zelm::attr {

// The text shown; empty for no owner, no name or no value. With via set, the attribute is read from the
// object that the owner's reference via names, under the name via.
QString readText(db::Query& q, int kind, const Variant& owner, const QString& name, const QString& domain,
                 const QString& via = {});

enum class WriteResult { Written, NotWritten, UnknownCode, BadNumber };
// Writes the text as kinds 0 to 5 store it: an empty text deletes the row. Kinds 6, 7 and others write
// nothing. A code no object of the domain has, or a text that is no number for kinds 2 and 3, writes
// nothing and says so. Database errors throw DbException.
WriteResult writeText(db::Query& q, int kind, const Variant& owner, const QString& name,
                      const QString& domain, const QString& text);
// Kind 3: every comma a full stop; "-" and the empty text are 0.
QString normalNumber(const QString& text);

// The date attribute; an invalid date for none.
QDate readDate(db::Query& q, const Variant& owner, const QString& name);
// A row that exists takes the date or Null; no row and no date writes nothing.
void writeDate(db::Query& q, const Variant& owner, const QString& name, const QDate& date);
bool readFlag(db::Query& q, const Variant& owner, const QString& name);
// A row means true: checked keeps or makes it, unchecked deletes it.
void writeFlag(db::Query& q, const Variant& owner, const QString& name, bool on);

bool isBlankOwner(const Variant& owner);

} // namespace zelm::attr
