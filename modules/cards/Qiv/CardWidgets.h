#pragma once

// Small pieces the cards share: the picker button of an editor, and an attribute edit box of the cards
// made, named and bound in one call.

#include "controls/mBtn.h"
#include "controls/mRvl.h"
#include "runtime/ZelmVar.h"

#include <QString>

class QAction;
class QLineEdit;

namespace zelm::qiv {

class TCardForm;

// The ellipsis button at the right of the editor, named after it with "_Btn".
QAction* addPickerButton(QLineEdit* edit);

// A tool button with a caption keeps it on one line: its least width is the caption's in the font it has
// (call it once the colour scheme has set the font).
void fitCaption(TmBtn* button);

// An attribute edit box (Part's kinds: 0 a reference shown as code, 1 a string, 6 the referenced
// object's title) of the attribute name, over the card's row and scratch query.
TmRvl* attributeEdit(TCardForm* card, QWidget* parent, const QString& objectName, const QString& name,
                     int kind, const QString& domain = {});

// The class of analytic n (from 1) of the account: position n of its mask ACCOUNTAGENT; empty for none.
QString accountAnalyticClass(db::Query& Q_Var, const Variant& account, int n);

// The tree picker of the class, positioned on the editor's code; a code chosen goes into the editor,
// which writes it. Nothing for an empty class.
void pickInto(TmRvl* edit, const QString& className, int isEdit, db::Query& Q_Var, VarSrm* Srm);

} // namespace zelm::qiv
