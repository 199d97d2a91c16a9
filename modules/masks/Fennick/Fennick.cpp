// Fennick: the mask editors, the document states, the bit-set states and the clipboard import. Each
// export makes one dialog on the caller's connection, shows it modally and frees it before returning.
#include "StateArgs.h"
#include "U_DocState.h"
#include "U_FormState.h"
#include "U_ImpForm.h"
#include "U_MskForm_L.h"

#include "platform/Modal.h"
#include "platform/db/Dataset.h"
#include "runtime/ModuleExport.h"
#include "runtime/U_MskForm.h"

#include <QStringList>
#include <QTreeWidget>
#include <cstdint>

using namespace zelm;
using namespace zelm::fennick;

namespace {

// The three mask exports differ only in MskField and byId, which are handed to the form here. The
// caller's dataset serves as both DS and I_Msk. Without a connection no dialog appears.
void editMask(db::Dataset* DS, const Variant& ClassMsk, const Variant& DomainName, const Variant& CodeID,
              const Variant& MskField, bool byId, VarSrm* Srm) {
    if (!DS || !DS->connection())
        return;
    domain::TMskForm form(*DS->connection());
    form.DS = DS;
    form.Srm = Srm;
    form.I_Msk = DS;
    form.MskField = MskField;
    form.MskByID = byId;
    form.ClassMsk = ClassMsk;
    form.CodeID = CodeID;
    form.DomainName = DomainName;
    form.loadLanguage();
    form.resize(560, 460);
    form.tree()->setColumnWidth(2, 90);
    runModal(&form);
}

// Returns the state as the dialog left it, or the given State unchanged when there is no
// connection, so the caller can always store the result. Lst is passed on by pointer and has to
// live until the dialog closes.
std::int32_t editState(db::Dataset* DS, QStringList* Lst, const Variant& Domain, const QString& caption,
                       std::int32_t State, VarSrm* Srm) {
    if (!DS || !DS->connection())
        return State;
    TFormState form(*DS->connection());
    form.DS = DS;
    form.Srm = Srm;
    form.Lst = Lst;
    form.Domain = Domain;
    form.State = State;
    form.loadLanguage();
    // Set after loadLanguage so that the caller's caption has the last word; an empty one leaves
    // the form's title alone.
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    runModal(&form);
    return form.State;
}

} // namespace

// The plain variant: the mask is kept in CodeMsk and not matched by id.
ZELM_EXPORT void Msk(db::Dataset* DS, Variant ClassMsk, Variant DomainName, Variant CodeID, VarSrm* Srm) {
    editMask(DS, ClassMsk, DomainName, CodeID, Variant("CodeMsk"), false, Srm);
}

// The reverse variant works on the Master field and switches MskByID on.
ZELM_EXPORT void MskRvl(db::Dataset* DS, Variant ClassMsk, Variant DomainName, Variant CodeID, VarSrm* Srm) {
    editMask(DS, ClassMsk, DomainName, CodeID, Variant("Master"), true, Srm);
}

// Like Msk, but the caller names the mask field.
ZELM_EXPORT void MskAdd(db::Dataset* DS, Variant ClassMsk, Variant DomainName, Variant CodeID,
                        Variant MskField, VarSrm* Srm) {
    editMask(DS, ClassMsk, DomainName, CodeID, MskField, false, Srm);
}

// Uses a form of its own, so there is no mask field or id switch to set.
ZELM_EXPORT void Msk_L(db::Dataset* DS, Variant ClassMsk, Variant DomainName, Variant CodeID, VarSrm* Srm) {
    if (!DS || !DS->connection())
        return;
    TMskForm_L form(*DS->connection());
    form.DS = DS;
    form.Srm = Srm;
    form.ClassMsk = ClassMsk;
    form.DomainName = DomainName;
    form.CodeID = CodeID;
    form.loadLanguage();
    runModal(&form);
}

// The callers pass the query, the target and the host record, nothing between them.
ZELM_EXPORT void DataImp(db::Dataset* Query, Variant CodeID, VarSrm* Srm) {
    if (!Query || !Query->connection())
        return;
    TImpForm form(*Query->connection());
    // The caller's query is given twice, as the form's general dataset and as Q_Doc, so the import
    // works on the very query the caller holds.
    form.DS = Query;
    form.Q_Doc = Query;
    form.Srm = Srm;
    form.CodeID = CodeID;
    form.loadLanguage();
    runModal(&form);
}

// Nothing is returned: DocID is all the dialog is told about the document, besides the caller's
// dataset and host record.
ZELM_EXPORT void Doc_State(db::Dataset* DS, Variant DocID, VarSrm* Srm) {
    if (!DS || !DS->connection())
        return;
    TDocState form(*DS->connection());
    form.DS = DS;
    form.Srm = Srm;
    form.DocID = DocID;
    form.loadLanguage();
    runModal(&form);
}

// The caller owns the list and it goes to the dialog as it is, with no caption, so the form's own
// title stays.
ZELM_EXPORT std::int32_t State(db::Dataset* DS, QStringList* Lst, Variant Domain, std::int32_t State,
                               VarSrm* Srm) {
    return editState(DS, Lst, Domain, QString(), State, Srm);
}

ZELM_EXPORT std::int32_t StateList(db::Dataset* DS, Variant Items, Variant Domain, std::int32_t State,
                                   VarSrm* Srm) {
    // Here the domain text carries two things, the class code and the window caption. Blank texts
    // are turned into empty strings before they are split.
    const StateDomain domain = splitStateDomain(Domain.isBlank() ? QString() : Domain.toString());
    // The list is local and outlives the modal dialog, which is all the form needs. Only the state
    // number goes back to the caller; changes to the list end with this call.
    QStringList list = splitStateItems(Items.isBlank() ? QString() : Items.toString());
    return editState(DS, &list, Variant(domain.classCode), domain.caption, State, Srm);
}
