#pragma once

// Colour schemes: the reader that turns a scheme object (class COLOR) into an mColor record, and the
// scheme a form uses by its kind.

#include "ZelmVar.h"
#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>

namespace zelm {

// Which reference of the settings object names a form's scheme.
enum class TColorSchemeKind {
    Form, // COLORFORM: the form modules
    Qiv,  // COLORQIV: the dictionary cards and pickers
    Doc,  // COLORDOC: the document modules
};

// The reference attribute of the kind: "COLORFORM", "COLORQIV" or "COLORDOC".
QString ColorSchemeAttribute(TColorSchemeKind Kind);

// Fills every field of Color. An empty SchemeID gives the values used without a scheme; otherwise each
// attribute is read in turn, and a missing attribute, a stored 0 or an empty font name takes its default
// (a vanished scheme reads as one without attributes). Database errors throw DbException.
void LoadColorScheme(db::Query& Q_Var, const Variant& SchemeID, mColor& Color);

// The scheme that the settings object (VarID of Srm) names for the kind; without Srm or without a
// reference, the values used without a scheme.
mColor LoadFormColorScheme(db::Query& Q_Var, const VarSrm* Srm, TColorSchemeKind Kind);

} // namespace zelm
