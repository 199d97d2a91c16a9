#pragma once

// A colour scheme put on a form: each tool button of its tool panel dressed from the scheme, the panel
// coloured after one named button, and the fonts the scheme describes.

#include "TColor.h"
#include "mBtn.h"
#include "platform/db/Query.h"
#include "runtime/F_mBtn.h"
#include "runtime/ZelmVar.h"

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace zelm {

// The font of a scheme entry over base: the name when not empty, the point size when above 0, and the
// style bits of the low byte (1 bold, 2 italic, 4 underline, 8 strike-out) always.
QFont SchemeFont(const QFont& base, const QString& name, int size, int style);

// The colour moved percent of the way to white; a system colour is taken at its present value. An
// invalid colour for clNone and clDefault.
QColor TintQColor(TColor colour, int percent);

// Dresses the button: face, hover, hover font and border colours, font name, size and colour where the
// scheme gives them (not 0 or empty), the font style always, and the glyph placement for IconLayout 1 top,
// 2 right, 3 bottom, 4 left (any other value keeps the form's placement).
void ApplyBtnColor(TmBtn* Btn, const mColor& Color);

// Dresses every tool button placed directly on the panel, then gives the panel the colour of ColorBtn
// halfway to white and that button's font colour. Without ColorBtn the panel keeps its colours.
void ApplyPanelColor(QWidget* Panel_TOOL, const mColor& Color, const TmBtn* ColorBtn);

// What a form with a tool panel does when it is shown: reads the scheme its kind names through the
// settings object of Srm, and applies it to the panel. Answers the record for the form's grids.
mColor ApplyColorScheme(db::Query& Q_Var, const VarSrm* Srm, TColorSchemeKind Kind, QWidget* Panel_TOOL,
                        const TmBtn* ColorBtn);

} // namespace zelm
