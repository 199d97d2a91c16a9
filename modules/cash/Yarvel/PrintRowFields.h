#pragma once
// An order row as the calculation sees it: its figures read from and written to the row dataset, the
// attributes of its format, colour scheme and device, and the figures a user types into its editors.
#include "PrintCalc.h"

#include "platform/Variant.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QString>
#include <optional>

namespace zelm::yarvel {

PrintRow readPrintRow(db::Dataset& Q_Poly);
// Writes the fields that differ from `before`; the row must be in edit or insert state.
void writePrintRow(db::Dataset& Q_Poly, const PrintRow& before, const PrintRow& after);

// The attributes of the row's format, colour scheme and device; missing ones read as 0 or false.
PrintRowInputs readPrintAttributes(db::Query& Q_Var, db::Dataset& Q_Poly);
// Digits of the row sums of a price type (its code; empty is code 0).
int readPriceRound(db::Query& Q_Var, const QString& TypePrice);

// The field a changed column sets off, if any.
std::optional<PrintField> printFieldOf(const QString& column);

// A figure typed into a field of the row: the value to write, or the message that tells what is wrong.
struct PrintInput {
    Variant value;
    QString error;
};
// Empty text is 0. Counts and sizes are whole numbers where the field is; none of the row's figures may
// be negative except the markup.
PrintInput parsePrintInput(const QString& column, const QString& text);

} // namespace zelm::yarvel
