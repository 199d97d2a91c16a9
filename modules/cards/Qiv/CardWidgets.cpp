/*
 * Helpers for building card editors and for filling them from a class picker. accountAnalyticClass
 * finds the class an account expects, and its result suits pickInto, which does nothing for an
 * empty class.
 */
#include "CardWidgets.h"

#include "TCardForm.h"
#include "controls/ShippedIcons.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetWrappers.h"

#include <QAction>
#include <QLineEdit>

namespace zelm::qiv {

QAction* addPickerButton(QLineEdit* edit) {
    QAction* action = edit->addAction(shippedIcon(ShippedIcon::Find), QLineEdit::TrailingPosition);
    action->setObjectName(edit->objectName() + QStringLiteral("_Btn"));
    return action;
}

void fitCaption(TmBtn* button) {
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 32);
}

TmRvl* attributeEdit(TCardForm* card, QWidget* parent, const QString& objectName, const QString& name,
                     int kind, const QString& domain) {
    // Name, kind, domain and scratch query are set before bind, so the box is fully described when
    // it is tied to the RowGuid of the card's Q_Object row.
    auto* edit = new TmRvl(parent);
    edit->setObjectName(objectName);
    edit->mVarName = name;
    edit->mType = kind;
    edit->mDomain = domain;
    edit->DataSet = &card->Q_Var();
    edit->bind(&card->Q_Object(), QStringLiteral("RowGuid"));
    return edit;
}

QString accountAnalyticClass(db::Query& Q_Var, const Variant& account, int n) {
    if (account.isBlank())
        return {};
    // Trimming turns a class made of spaces into an empty one, which pickInto then ignores.
    return GetMskCode(Q_Var, Variant(QStringLiteral("ACCOUNTAGENT")), account, Variant(n)).trimmed();
}

void pickInto(TmRvl* edit, const QString& className, int isEdit, db::Query& Q_Var, VarSrm* Srm) {
    if (className.isEmpty())
        return;
    const Variant code = DomainCodeDlg(Q_Var, Variant(className), Variant(1), Variant(),
                                       Variant(edit->text()), Variant(isEdit), Srm);
    // A blank answer leaves both the text and the domain as they were.
    if (code.isBlank())
        return;
    // The domain goes in first, so the new code arrives with the class it was picked from already
    // in place.
    edit->mDomain = className;
    edit->setText(code.toString());
}

} // namespace zelm::qiv
