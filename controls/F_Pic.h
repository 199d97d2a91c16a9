#pragma once

// Tool-button glyphs from the pictures of the ICON objects.

#include "mBtn.h"
#include "platform/db/Query.h"

namespace zelm {

// Draws the picture of the ICON object with that code into the button's glyph, sized to glyphSize percent
// of the button (JPEG, PNG, icon or bitmap). An icon without a picture leaves the glyph as it is; a
// picture of another kind, or one that does not decode, leaves it empty. Runs one statement on the
// caller's scratch query.
void LoadBtnIcon(db::Query& query, TmBtn* button, const QString& iconCode, int glyphSize);

// The glyph size for a picture of that size on the button (rounding halves to the even value).
QSize BtnIconSize(QSize picture, QSize button, int glyphSize, bool jpegBesideLeft);

} // namespace zelm
