// Tolvane: the document lists other modules open to let the user look through, choose and relate
// documents. Each export makes its window on the caller's connection.
#include "U_Form_Doc.h"
#include "U_Form_Tolvane.h"

#include "controls/mBtn.h"
#include "platform/Modal.h"
#include "platform/TextBuffer.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/ModuleExport.h"

#include <QLabel>
#include <memory>

using namespace zelm;
using namespace zelm::tolvane;

namespace {

// Builds a list window with everything it reads already in place, because FormShow takes its
// filter and title from DocVar as the window appears. The window keeps plain pointers to Query,
// List and Srm, so those must outlive it. Without a connected dataset the answer is null, and each
// caller checks for that.
std::unique_ptr<TForm_Tolvane> listWindow(db::Dataset* Query, TTolvane* List, VarSrm* Srm, bool isFunction) {
    if (!Query || !Query->connection())
        return nullptr;
    auto form = std::make_unique<TForm_Tolvane>();
    form->attach(Query->connection());
    form->Q_Rel = Query;
    form->DocVar = List;
    form->Srm = Srm;
    form->isFunction = isFunction;
    form->loadLanguage();
    return form;
}

} // namespace

ZELM_EXPORT void Doc_List(db::Dataset* Query, TTolvane* List, VarSrm* Srm) {
    auto form = listWindow(Query, List, Srm, false);
    if (form)
        runModal(form.get());
}

ZELM_EXPORT void GetDocID(TextBuffer* Result, db::Dataset* Query, Variant DocID, VarSrm* Srm) {
    // Emptied first, so the early return below leaves an empty answer and not whatever the buffer
    // held before.
    writeText(Result, QString());
    TTolvane own;
    own.Clear();
    auto form = listWindow(Query, &own, Srm, true);
    if (!form)
        return;
    // Filled in only now because the lookups run on the new window's own query. The window holds a
    // pointer to own, so it still sees these values when it shows.
    own.DocID = DocID;
    own.VDCID = GetVdcID(*form->Q_Var(), DocID);
    own.TypeDoc = Variant(GetDocType(*form->Q_Var(), DocID));
    own.Save = false;
    runModal(form.get());
    writeText(Result, form->ResultText());
}

ZELM_EXPORT void GetTypeDoc(TextBuffer* Result, db::Dataset* DataSet, Variant MasterID, int TypeDoc,
                            VarSrm* Srm) {
    writeText(Result, QString());
    if (!DataSet || !DataSet->connection())
        return;
    TForm_Doc form;
    form.attach(DataSet->connection());
    form.MasterID = MasterID;
    form.TypeDoc = TypeDoc;
    form.Srm = Srm;
    form.loadLanguage();
    runModal(&form);
    writeText(Result, form.ResultText());
}

// Makes the list window for embedding and hands its ownership to the caller, who can end it with
// DelW. The corners become a size: X1 = 10 and X2 = 310 give a width of 300. When ParentWnd is 0
// or belongs to no widget, the window is still returned, but neither placed nor shown.
ZELM_EXPORT QWidget* GetDocIDFrm(WindowHandle ParentWnd, int FormHandle, int X1, int Y1, int X2, int Y2,
                                 db::Dataset* Query, TTolvane* List, VarSrm* Srm) {
    auto form = listWindow(Query, List, Srm, false);
    if (!form)
        return nullptr;
    form->setWindowFlag(Qt::FramelessWindowHint);
    form->FormHandle = FormHandle;
    form->Btn_Exit->hide();
    form->L_Title->setText(QStringLiteral("Выбор документа"));
    form->L_Title->show();
    form->loadLanguage();
    if (ParentWnd != 0) {
        if (QWidget* parent = widgetOf(ParentWnd)) {
            form->setParent(parent);
            form->setGeometry(X1, Y1, X2 - X1, Y2 - Y1);
            form->raise();
            form->show();
        }
    }
    return form.release();
}

// Null is accepted, since deleting it does nothing.
ZELM_EXPORT void DelW(QObject* P) {
    delete P;
}
