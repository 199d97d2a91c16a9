/*
 * Edits a payment reason whose accounts, group and amounts are attributes attached to the object
 * row, not columns saved with the card. buildCard creates and wires the editors; opening or
 * posting the row leads to enableAttributes, which unlocks them once the row is stored and ends in
 * refreshDomains, where the stored accounts decide which class each analytic editor accepts. The
 * role and document lists take a separate path: refreshLists reads them by RowGuid as plain text,
 * on opening and after editMask has run the mask dialog.
 */
#include "U_Form_REASON.h"

#include "CardWidgets.h"
#include "controls/mLvl.h"
#include "platform/Dialogs.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/ModuleCall.h"
#include "runtime/ZelmLibDialogs.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>

namespace zelm::qiv {

namespace {

CardOptions reasonOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("PAYREASON");
    o.ctrlWMaximises = true;
    return o;
}

using ObjectMskFn = void(db::Dataset* DS, Variant MaskName, Variant ClassID, Variant OwnerID, VarSrm* Srm);

} // namespace

TCardForm* newForm_REASON() {
    return new TForm_REASON;
}

TForm_REASON::TForm_REASON() : TCardForm(reasonOptions()) {
    setObjectName(QStringLiteral("TForm_REASON"));
    setWindowTitle(QStringLiteral("Назначение операции"));
    C_Code->setAlignment(Qt::AlignCenter);
    resize(700, 420);
}

void TForm_REASON::buildCard() {
    QWidget* page = C_Code->parentWidget();
    const auto edit = [&](const char* name, const char* attribute, int kind, const char* domain = "") {
        return attributeEdit(this, page, QString::fromLatin1(name), QString::fromLatin1(attribute), kind,
                             QString::fromLatin1(domain));
    };
    C_Group = edit("C_Group", "GROUP", 0, "GROUPREASON");
    C_GroupTitle = edit("C_GroupTitle", "GROUP", 6);
    C_Dbt = edit("C_Dbt", "DBT", 0, "ACCOUNT");
    C_Crt = edit("C_Crt", "CRT", 0, "ACCOUNT");
    // No domain is given for the analytics, because their class depends on the chosen account;
    // refreshDomains fills mDomain later.
    C_Dbt_1 = edit("C_Dbt_1", "DBT_1", 0);
    C_Crt_1 = edit("C_Crt_1", "CRT_1", 0);
    C_Chz = edit("C_Chz", "CHZ", 0, "CHZ");
    C_ChzTitle = edit("C_ChzTitle", "CHZ", 6);
    C_Prc = edit("C_Prc", "PRC", 2);
    C_Sum = edit("C_Sum", "SUM", 3);
    // Both titles show an attribute that a neighbouring editor already edits (GROUP and CHZ), so
    // they are for display and have to be reloaded when that editor changes.
    C_GroupTitle->setReadOnly(true);
    C_ChzTitle->setReadOnly(true);
    for (TmRvl* e : {C_Dbt, C_Crt, C_Prc, C_Sum})
        e->setAlignment(Qt::AlignCenter);
    C_ReadOnly = new TmLvl(page);
    C_ReadOnly->setObjectName(QStringLiteral("C_ReadOnly"));
    C_ReadOnly->setText(QStringLiteral("Не изменять счета"));
    C_ReadOnly->mVarName = QStringLiteral("READONLY");
    C_ReadOnly->DataSet = &Q_Var();
    C_ReadOnly->bind(&Q_Object(), QStringLiteral("RowGuid"));
    C_Role = new QLineEdit(page);
    C_Role->setObjectName(QStringLiteral("C_Role"));
    C_VDC = new QLineEdit(page);
    C_VDC->setObjectName(QStringLiteral("C_VDC"));
    for (QLineEdit* e : {C_Role, C_VDC})
        e->setReadOnly(true);

    connect(addPickerButton(C_Group), &QAction::triggered, this, &TForm_REASON::pickGroup);
    connect(addPickerButton(C_Dbt), &QAction::triggered, this, [this] { pickAccount(true); });
    connect(addPickerButton(C_Crt), &QAction::triggered, this, [this] { pickAccount(false); });
    connect(addPickerButton(C_Dbt_1), &QAction::triggered, this, [this] { pickAnalytic(true); });
    connect(addPickerButton(C_Crt_1), &QAction::triggered, this, [this] { pickAnalytic(false); });
    connect(addPickerButton(C_Chz), &QAction::triggered, this, &TForm_REASON::pickChz);
    connect(addPickerButton(C_Role), &QAction::triggered, this, &TForm_REASON::C_RoleEditButtons0Click);
    connect(addPickerButton(C_VDC), &QAction::triggered, this, &TForm_REASON::C_VDCEditButtons0Click);
    for (TmRvl* e : {C_Group, C_Chz, C_Dbt, C_Crt})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            C_GroupTitle->RefreshData();
            C_ChzTitle->RefreshData();
            refreshDomains();
        });

    QGridLayout* g = fieldGrid();
    addField(QStringLiteral("Группа операций"), C_Group, 1, 0);
    // Direct addWidget calls count raw grid rows, two to a field row with the editor on 2 * r + 1:
    // the group in field row 1 has its title at 3, the expense item in field row 5 at 11.
    g->addWidget(C_GroupTitle, 3, 1, 1, 3);
    addField(QStringLiteral("Дебет"), C_Dbt, 2, 0);
    addField(QStringLiteral("Кредит"), C_Crt, 2, 1);
    addField(QStringLiteral("%"), C_Prc, 2, 2);
    addField(QStringLiteral("Сумма"), C_Sum, 2, 3);
    addField(QStringLiteral("Аналитика д-та"), C_Dbt_1, 3, 0);
    addField(QStringLiteral("Аналитика к-та"), C_Crt_1, 3, 1);
    g->addWidget(C_ReadOnly, 7, 2, 1, 2);
    addField(QStringLiteral("Роли "), C_Role, 4, 0, 2);
    addField(QStringLiteral("Документы"), C_VDC, 4, 2, 2);
    addField(QStringLiteral("Статья затрат"), C_Chz, 5, 0);
    g->addWidget(C_ChzTitle, 11, 1, 1, 3);
    g->setRowStretch(12, 1);
}

// The title editors are absent, so enableAttributes never unlocks them and reloads them by
// separate calls.
QList<TmRvl*> TForm_REASON::attributeEditors() const {
    return {C_Group, C_Dbt, C_Crt, C_Dbt_1, C_Crt_1, C_Chz, C_Prc, C_Sum};
}

void TForm_REASON::afterTableopen() {
    enableAttributes();
    refreshLists();
}

// The first save turns a new row into a stored one, so the attribute editors have to be unlocked
// here. The lists hang on RowGuid, not on the save, and are not reread.
void TForm_REASON::afterPost() {
    enableAttributes();
}

void TForm_REASON::enableAttributes() {
    const bool stored = rowStored();
    for (TmRvl* e : attributeEditors())
        e->setReadOnly(!stored);
    C_ReadOnly->setEnabled(stored);
    if (stored) {
        for (TmRvl* e : attributeEditors())
            e->RefreshData();
        C_GroupTitle->RefreshData();
        C_ChzTitle->RefreshData();
    }
    // Runs for an unstored row too: analyticClass then returns an empty string, which clears
    // classes left over from the row shown before.
    refreshDomains();
}

QString TForm_REASON::analyticClass(bool debit) {
    if (!rowStored())
        return {};
    // The account is read from the stored attribute, not from the editor's text, so a value must
    // have been written before its analytic class can follow.
    return accountAnalyticClass(Q_Var(), ReadRvl(Q_Var(), Variant(rowId()), Variant(debit ? "DBT" : "CRT")),
                                1);
}

void TForm_REASON::refreshDomains() {
    try {
        // Debit goes first: if its read fails, both domains keep their old values; if the credit
        // read fails, debit is already updated.
        C_Dbt_1->mDomain = analyticClass(true);
        C_Crt_1->mDomain = analyticClass(false);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_REASON::refreshLists() {
    // A blank RowGuid empties both boxes, so the lists of a previous reason do not linger.
    const bool owner = !PP->RowGuid.isBlank();
    try {
        C_Role->setText(owner ? MskMembers(Q_Var(), Variant("ROLEREASON"), PP->RowGuid) : QString());
        C_VDC->setText(owner ? MskMembers(Q_Var(), Variant("VDCREASON"), PP->RowGuid) : QString());
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_REASON::pickGroup() {
    if (rowStored())
        pickInto(C_Group, QStringLiteral("GROUPREASON"), 2, Q_Var(), Srm);
}

void TForm_REASON::pickChz() {
    if (rowStored())
        pickInto(C_Chz, QStringLiteral("CHZ"), 2, Q_Var(), Srm);
}

void TForm_REASON::pickAccount(bool debit) {
    if (!rowStored())
        return;
    pickInto(debit ? C_Dbt : C_Crt, QStringLiteral("ACCOUNT"), 1, Q_Var(), Srm);
    // The account may just have changed, so the analytic classes are worked out again at once
    // rather than when the editor loses focus.
    refreshDomains();
}

void TForm_REASON::pickAnalytic(bool debit) {
    if (!rowStored())
        return;
    try {
        // The class is asked for afresh instead of taken from mDomain; an account without a first
        // analytic gives an empty one and no picker opens.
        const QString cls = analyticClass(debit);
        if (!cls.isEmpty())
            pickInto(debit ? C_Dbt_1 : C_Crt_1, cls, 1, Q_Var(), Srm);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_REASON::editMask(const QString& mask, const QString& memberClass) {
    if (PP->RowGuid.isBlank())
        return;
    {
        // The inner scope ends the module call before refreshLists reads the masks. A module that
        // will not load leaves early with its error text; a null ObjectMsk only skips the dialog.
        ModuleCall call(Q_Var(), QStringLiteral("Pellacor.dll"));
        if (!call.isLoaded()) {
            showInfo(this, call.module().errorText());
            return;
        }
        if (auto* dialog = call.require<ObjectMskFn>("ObjectMsk", this))
            dialog(call.dataset(), Variant(mask), Variant(memberClass), PP->RowGuid, Srm);
    }
    refreshLists();
}

void TForm_REASON::C_RoleEditButtons0Click() {
    editMask(QStringLiteral("ROLEREASON"), QStringLiteral("ROLES"));
}

void TForm_REASON::C_VDCEditButtons0Click() {
    editMask(QStringLiteral("VDCREASON"), QStringLiteral("VDC"));
}

// Entering an analytic takes the class its account names for it now.
bool TForm_REASON::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && !frameBusy() && (watched == C_Dbt_1 || watched == C_Crt_1))
        refreshDomains();
    return TCardForm::eventFilter(watched, event);
}

} // namespace zelm::qiv
