/*
 * Opens documents and object cards whose forms live in separately loaded libraries. Both
 * OpenDocument overloads meet in openDocument, which gets the library from the document's type;
 * the OpenObjectCard overloads get it from the class's DLLNAME attribute, with fallbacks.
 * ModuleCall then loads the library, and the exported function receives the dataset, the parent
 * window, a record describing the request and Srm. FreeModuleForm is the closing step, disposing
 * of a form before its library is unloaded.
 */
#include "F_DataSetOpeners.h"

#include "ExportTypes.h"
#include "F_DataSetLookups.h"
#include "F_DataSetObjects.h"
#include "F_DataSetValues.h"
#include "ModuleCall.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>
#include <optional>

namespace zelm {

namespace {

const QString qivLibrary = QStringLiteral("Qiv.dll");
const QString silvaneLibrary = QStringLiteral("Silvane.dll");
const QString trelmicLibrary = QStringLiteral("Trelmic.dll");

// The wait cursor from before the library loads until a window of the callee shows, or the call
// returns: the document form the user works in must not sit under it.
class WaitUntilShown : public QObject {
public:
    WaitUntilShown() {
        busy_.emplace();
        if (auto* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    ~WaitUntilShown() override {
        if (auto* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sits on the application and so sees events of every object. Only the Show of
        // a top-level window ends the wait; a child widget's does not. The isWidgetType test has
        // to come before the cast.
        if (busy_ && event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            busy_.reset();
        // False lets the event go on to its receiver; the filter only watches.
        return false;
    }

private:
    std::optional<BusyCursor> busy_;
};

QString classLibrary(db::Query& Q_Var, const QString& classId) {
    // Trimming makes a name of blanks count as empty, which the callers' isEmpty tests rely on.
    return ReadMvlC(Q_Var, Variant("CLASS"), Variant(classId), Variant("DLLNAME")).trimmed();
}

void openDocument(db::Query& Q_Var, WindowHandle ParentWnd, const Variant& DocID, RECDOC* record, VarSrm* Srm,
                  const QString& noLibraryText) {
    QWidget* parent = widgetOf(ParentWnd);
    const QString library = GetDocDllName(Q_Var, GetVdcID(Q_Var, DocID)).trimmed();
    if (library.isEmpty()) {
        showError(parent, noLibraryText);
        return;
    }
    // A name with a path is refused by the loader: to the user it is a form that is not there.
    const QString file = Module::fileFor(library);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        showError(parent, QStringLiteral("Отсутсвует форма просмотра"));
        return;
    }
    // Declared before the call object, so the cursor is up while the library loads and,
    // destruction running in reverse, the filter is removed only after the call object is gone.
    WaitUntilShown wait;
    ModuleCall call(Q_Var, library);
    if (auto* docPrg = call.require<exports::DocumentForm>("Doc_Prg", parent))
        docPrg(call.dataset(), ParentWnd, record, Srm);
}

} // namespace

void OpenDocument(db::Query& Q_Var, WindowHandle ParentWnd, const Variant& DocID, VarSrm* Srm) {
    if (DocID.isBlank())
        return;
    // The record lives on this stack frame, so the pointer given to the form function is good only
    // until the call returns.
    RECDOC record;
    record.DocID = DocID;
    record.MessageID = 1;
    openDocument(Q_Var, ParentWnd, DocID, &record, Srm,
                 QStringLiteral("Не указан программный модуль для документа"));
}

void OpenDocument(db::Query& Q_Var, WindowHandle ParentWnd, RECDOC* Rec, VarSrm* Srm) {
    if (!Rec || Rec->DocID.isBlank())
        return;
    // The caller's own record is passed through, so anything the form function writes to it is
    // visible to the caller afterwards.
    openDocument(Q_Var, ParentWnd, Rec->DocID, Rec, Srm, QStringLiteral("Не определенный тип документа"));
}

void OpenObjectCard(db::Query& Q_Var, WindowHandle ParentWnd, const Variant& RowGuid, VarSrm* Srm) {
    if (RowGuid.isBlank())
        return;
    const QString classId = GetClassID(Q_Var, RowGuid);
    if (classId.isEmpty())
        return;
    QString library = classLibrary(Q_Var, classId);
    // Captures library by reference, so the tests further down see a name replaced in between.
    // MEMORIAL with "Item.dll" becomes Silvane.dll and stays so; MEMORIAL with "Trelmic.dll" skips
    // the first rule and ends as Qiv.dll.
    const auto startsWith = [&library](const char* prefix) {
        return library.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };
    if ((classId == u"BALANSREPORT" || classId == u"MEMORIAL") &&
        (library.isEmpty() || startsWith("Item") || startsWith("Qiv")))
        library = silvaneLibrary;
    if (library.isEmpty() || library.compare(QLatin1String("MONTH"), Qt::CaseInsensitive) == 0 ||
        startsWith("Trelmic"))
        library = qivLibrary;

    QWidget* parent = widgetOf(ParentWnd);
    ModuleCall call(Q_Var, library);
    // If the class's own library does not load, Qiv.dll takes its place in the same call object,
    // and the export lookup below runs against that.
    if (!call.isLoaded())
        call.module() = Module(qivLibrary);
    // The user tables' card is exported under the name of its form.
    const QString exportName = classId == u"GROUPGOODS" || classId == u"CONTRAGENTGROUP"
                                   ? QStringLiteral("Qiv_GROUP")
                               : classId == u"TMPPIVOT" ? QStringLiteral("Qiv_A_TABLE")
                                                        : QStringLiteral("Qiv_") + classId;
    // The class-specific export is tried first, such as Qiv_MEMORIAL, and the general Doc_Prg only
    // when it is missing. The temporary UTF-8 text lives until the end of this statement, long
    // enough for the lookup.
    auto* card = call.module().function<exports::ObjectForm>(exportName.toUtf8().constData());
    if (!card)
        card = call.require<exports::ObjectForm>("Doc_Prg", parent);
    if (!card)
        return;

    RecDll record;
    record.RowGuid = RowGuid;
    record.Ins = record.Pst = record.Del = record.Mov = true;
    record.MessageID = 903;
    // Code carries the class code here, not the code of the object itself.
    record.Code = Variant(classId);
    card(call.dataset(), ParentWnd, &record, Srm);
}

void OpenObjectCard(db::Query& Q_Var, WindowHandle ParentWnd, RecDll* Rec, VarSrm* Srm) {
    if (!Rec)
        return;
    // Also covers a blank RowGuid, for which GetClassID returns the empty text.
    const QString classId = GetClassID(Q_Var, Rec->RowGuid);
    if (classId.isEmpty())
        return;
    QString library = classLibrary(Q_Var, classId);
    if (library.isEmpty())
        library = trelmicLibrary;
    ModuleCall call(Q_Var, library);
    auto* docPrg = call.require<exports::ObjectForm>("Doc_Prg", widgetOf(ParentWnd));
    if (!docPrg)
        return;
    // Overwrites Code in the caller's record, and the change remains after the call.
    Rec->Code = Variant(classId);
    docPrg(call.dataset(), ParentWnd, Rec, Srm);
}

void FreeModuleForm(QObject* Form, Module& Library) {
    if (!Library.isLoaded())
        return;
    // The form has to go before the unload at the end, since its code lies in the library. The
    // library's own DelW is preferred and is called even when Form is null.
    if (auto* delW = Library.function<exports::DelW>("DelW"))
        delW(Form);
    else if (Form)
        Form->deleteLater(); // the module's code stays mapped, so its form can go without it
    Library.unload();
}

} // namespace zelm
