/*
 * Opens module forms in two ways. openFormModule embeds the form, puts it in an MDI window or runs
 * it modally, according to the interface type, while openRecordForm always runs it modally on a
 * record. Both create the form, fill its fields, call prepare, then loadLanguage, and only then
 * show it; a form that fails to prepare is deleted unseen.
 */
#include "FormModule.h"

#include "platform/Modal.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QScreen>
#include <cmath>

namespace zelm {

namespace {

// Keeps a borderless embedded form filling its parent, the "maximised" of type 0.
class FillParent : public QObject {
public:
    // The form owns this object, so the filter disappears together with the form and form_ cannot
    // outlive it.
    FillParent(QWidget* form, QWidget* parent) : QObject(form), form_(form) {
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            form_->setGeometry(static_cast<QWidget*>(watched)->rect());
        // The resize is only observed; passing it on lets the parent handle it as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* form_;
};

// The primary screen less 15% of its height and 10% of its width, centred: 1024 by 768 gives 922
// by 653.
QRect modalGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int height = area.height() - static_cast<int>(std::lround(area.height() * 0.15));
    const int width = area.width() - static_cast<int>(std::lround(area.width() * 0.10));
    QRect r(0, 0, width, height);
    r.moveCenter(area.center());
    return r;
}

} // namespace

QWidget* openFormModule(const FormModuleCall& call, const std::function<TModuleForm*()>& create,
                        unsigned offeredTypes) {
    const int type = call.TypeInterFace;
    // The range is tested first because shifting by a negative or too large count is undefined. A
    // set of 0b1001 offers types 0 and 3.
    if (type < 0 || type > 3 || !(offeredTypes & (1u << type)))
        return nullptr;
    QMdiArea* mdi = call.App ? call.App->findChild<QMdiArea*>() : nullptr;
    if ((type == 0 || type == 2) && !call.Parent)
        return nullptr;
    // The type's needs are checked before create, so a refusal here leaves no form to free.
    if (type == 1 && !mdi)
        return nullptr;

    TModuleForm* form = create();
    if (!form)
        return nullptr;
    form->App = call.App;
    form->TypeInterFace = type;
    form->RoleID = call.RoleID;
    form->ParentWnd = handleOf(type == 2 ? call.Parent : call.App);
    form->Srm = call.Srm;
    form->DS = call.DS;
    form->OpenedAsFormModule = true;
    // The fields above must be set by now, since prepare may rely on them.
    if (!form->prepare()) {
        delete form;
        return nullptr;
    }
    form->loadLanguage();

    switch (type) {
    case 0:
    case 2:
        // Setting a parent hides a widget in Qt, hence the show below even for a form that was
        // visible.
        form->setParent(call.Parent, Qt::Widget);
        if (type == 0) {
            form->setGeometry(call.Parent->rect());
            new FillParent(form, call.Parent);
        } else {
            // X2 and Y2 are the opposite corner, not a size: 10, 20, 110, 70 gives a form of 100
            // by 50.
            form->setGeometry(call.X1, call.Y1, call.X2 - call.X1, call.Y2 - call.Y1);
        }
        form->show();
        return form;
    case 1: {
        QMdiSubWindow* sub = mdi->addSubWindow(form);
        // Closing the frame deletes it and the form inside it, so the returned pointer is good
        // only until then.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        return form;
    }
    default:
        form->setGeometry(modalGeometry());
        runModal(form);
        delete form;
        // Null is also the normal result of a modal form, so callers cannot read it as a failure.
        return nullptr;
    }
}

namespace {
// The member pointer chooses the field, PD or PP, that receives the record; the rest is the same
// for both record types.
template <class Record>
void openRecord(db::Dataset* DS, WindowHandle ParentWnd, Record* record, VarSrm* Srm,
                const std::function<TModuleForm*()>& create, Record* TModuleForm::*field) {
    if (!record)
        return;
    TModuleForm* form = create();
    if (!form)
        return;
    form->DS = DS;
    form->ParentWnd = ParentWnd;
    form->Srm = Srm;
    form->*field = record;
    if (form->prepare()) {
        form->loadLanguage();
        runModal(form);
    }
    // Reached after a failed prepare as well, so the form is freed on both paths.
    delete form;
}
} // namespace

void openRecordForm(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm,
                    const std::function<TModuleForm*()>& create) {
    openRecord(DS, ParentWnd, PD, Srm, create, &TModuleForm::PD);
}

void openRecordForm(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm,
                    const std::function<TModuleForm*()>& create) {
    openRecord(DS, ParentWnd, PP, Srm, create, &TModuleForm::PP);
}

int formSetPos(WindowHandle wnd, int x1, int y1, int x2, int y2) {
    return setWindowPos(wnd, x1, y1, x2, y2) ? 1 : 0;
}

// Deletion waits for the event loop, so the object still exists when this returns. For an MDI form
// the frame is deleted in its place, since otherwise an empty frame would stay behind.
void formDelW(QObject* obj) {
    if (!obj)
        return;
    // A form in an MDI sub-window goes with its frame; later, so that a form asking from its own
    // handler to be freed is not destroyed under itself.
    auto* widget = qobject_cast<QWidget*>(obj);
    if (widget)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget())) {
            sub->deleteLater();
            return;
        }
    obj->deleteLater();
}

void formSetApp() {
    // One application object serves the host and every module here; there is nothing to put back.
}

WindowHandle formSetParent(WindowHandle wnd, WindowHandle newParent) {
    return setParentWindow(wnd, newParent);
}

} // namespace zelm
