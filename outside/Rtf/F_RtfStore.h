#pragma once

// The rich text of an owner and field, kept in VarTvl as Qt rich text (HTML); an empty text is no row.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>

namespace zelm::rtf {

// Why a text cannot be kept for that owner and field (no owner, no field name); empty when it can.
QString keyProblem(const Variant& owner, const QString& field);

// The stored text; the empty text when there is none.
QString readText(db::Query& q, const Variant& owner, const QString& field);
// Stores the text, or removes the row when it is empty.
void storeText(db::Query& q, const Variant& owner, const QString& field, const QString& text);

} // namespace zelm::rtf
