/*
 * Shows the suite's form modules as tabs of an MDI area and holds each one's library for as long
 * as its form is open. A menu click first looks for the role among the opened forms, then loads
 * the library, calls its export and records the result in opened_. An entry ends in one of two
 * ways, by the closing notice of the form or by the destruction of its sub-window, and both lead
 * to release. Forms that cannot be MDI children sit in an EmbeddingFrame, which passes their
 * notices on to the window.
 */
#include "HostWindow.h"

#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/FormModule.h"
#include "runtime/TModuleForm.h"
#include "runtime/mLang.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace zelm::host {

namespace {
using SetAppFn = void();
// The interface types a form module offers, as a bit set of 1 << type; a module without the export
// offers all.
using InterfaceTypesFn = unsigned();
// The document lists' embedded window and the role id the host keeps it under.
using GetDocIDFrmFn = QWidget*(WindowHandle ParentWnd, int FormHandle, int X1, int Y1, int X2, int Y2,
                               db::Dataset* Query, TTolvane* List, VarSrm* Srm);
constexpr int documentListRole = -1;

// The host's side of a form opened embedded: keeps the form filling it and hands the form's notices,
// which go to its parent, on to the host.
class EmbeddingFrame : public QWidget {
public:
    explicit EmbeddingFrame(QWidget* host) : host_(host) {}
    void embed(QWidget* form) {
        form_ = form;
        // The frame may already have its final size, in which case no resize event follows to fit
        // the form.
        form->setGeometry(rect());
        // The tab shows the form's own caption, in the user's language.
        setWindowTitle(form->windowTitle());
        connect(form, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    }

protected:
    // form_ is null until embed is called and again once the form is deleted, while the frame can
    // be resized at either time, for instance as its sub-window is maximized.
    void resizeEvent(QResizeEvent* e) override {
        if (form_)
            form_->setGeometry(rect());
        QWidget::resizeEvent(e);
    }
    // sendEvent delivers the notice at once and returns the host's answer, so the form sees the
    // same result as if the window were its parent. With the host gone the notice is treated as an
    // ordinary event.
    bool event(QEvent* e) override {
        if (e->type() == NoticeEvent::eventType && host_)
            return QCoreApplication::sendEvent(host_, e);
        return QWidget::event(e);
    }

private:
    QPointer<QWidget> host_;
    QPointer<QWidget> form_;
};
} // namespace

// The menus must exist before fillRoleMenu adds to them, and translate comes last so that it finds
// the role entries as well as the fixed texts.
HostWindow::HostWindow(VarSrm* srm, db::Dataset* dataset, QWidget* parent)
    : QMainWindow(parent), srm_(srm), dataset_(dataset), mdi_(new QMdiArea(this)) {
    setWindowTitle(QStringLiteral("Зелм"));
    setCentralWidget(mdi_);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    roleMenu_ = menuBar()->addMenu(QStringLiteral("Меню"));
    documentMenu_ = menuBar()->addMenu(QStringLiteral("Документы"));
    documentMenu_->addAction(QStringLiteral("Выбор документа"), this, &HostWindow::openDocumentList);
    auto* windowMenu = menuBar()->addMenu(QStringLiteral("Окно"));
    windowMenu->addAction(QStringLiteral("Закрыть все"), mdi_, &QMdiArea::closeAllSubWindows);
    windowMenu->addAction(QStringLiteral("Выход"), this, &QWidget::close);
    // The record gets the window's handle before a module can be called with it.
    if (srm_) {
        srm_->FrmHnd = Variant(qint64(handleOf(this)));
        srm_->AppID = srm_->FrmHnd;
    }
    fillRoleMenu();
    translate();
}

HostWindow::~HostWindow() {
    // Forms go before the modules that made them.
    for (OpenedForm& entry : opened_)
        delete entry.form;
    // The override cursor belongs to the application, not to this window. Each wait cursor still
    // pushed by an unfinished Work notice is popped here, or it would stay after the window has
    // gone.
    while (busyDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyDepth_;
    }
}

void HostWindow::fillRoleMenu() {
    roleMenu_->clear();
    QList<RoleEntry> entries;
    if (srm_ && dataset_ && dataset_->connection()) {
        try {
            db::Query q(*dataset_->connection());
            entries = RoleEntries(q, srm_);
        } catch (const db::DbException& error) {
            showError(this, error.error().text());
        }
    }
    // Reached with an empty list also when there is no connection or the query failed, so the menu
    // gets its disabled item in those cases too.
    if (entries.isEmpty())
        roleMenu_->addAction(QStringLiteral("(нет доступных пунктов)"))->setEnabled(false);
    FillRoleMenu(roleMenu_, entries, [this](const RoleEntry& entry) { openRole(entry); });
}

void HostWindow::translate() {
    if (!srm_ || !dataset_ || !dataset_->connection())
        return;
    // Needs a query of its own, which TmLang reads through while it goes over the window. Without
    // a connection the Russian texts set in the constructor stay.
    db::Query q(*dataset_->connection());
    TmLang langer;
    langer.DataSet = &q;
    langer.LoadLanguage(this, srm_->Lang.toString(), QStringLiteral("Общее"));
}

// The Russian text is the key of the lookup, so callers fill in arguments afterwards: "Окно «%1»
// не открылось." is looked up with its %1, and the title replaces it in the translation.
QString HostWindow::text(const QString& russian) {
    if (!srm_ || !dataset_ || !dataset_->connection())
        return russian;
    db::Query q(*dataset_->connection());
    return Translate(q, srm_->Lang.toString(), QStringLiteral("Общее"), russian);
}

QWidget* HostWindow::openRole(const RoleEntry& entry) {
    if (!dataset_ || !dataset_->connection())
        return nullptr;
    if (QWidget* open = raiseOpened(entry.tag))
        return open;
    try {
        db::Query q(*dataset_->connection());
        std::optional<RoleProcedure> procedure = LoadRoleProcedure(q, entry, this);
        if (!procedure)
            return nullptr;
        auto* offered = procedure->library.function<InterfaceTypesFn>("InterfaceTypes");
        // Bit n stands for interface type n. A result of 5 has bits 0 and 2 but not 1, so the form
        // is embedded as type 0; a result of 8 leads to the modal branch.
        const unsigned types = offered ? offered() : allInterfaceTypes;
        QWidget* form = nullptr;
        QPointer<QWidget> frame;
        if (types & (1u << 1)) {
            const QRect area = mdi_->contentsRect();
            form = procedure->call(this, 1, entry.tag, nullptr, area.left(), area.top(), area.right(),
                                   area.bottom(), dataset_, srm_);
        } else if (types & ((1u << 0) | (1u << 2))) {
            QPointer<QWidget> sub;
            // The cast holds because embeddingFrame creates an EmbeddingFrame. Its return type is
            // QWidget since the class is local to this source file and the header cannot name it.
            auto* host = static_cast<EmbeddingFrame*>(embeddingFrame(sub));
            const int type = types & (1u << 0) ? 0 : 2;
            form = procedure->call(this, type, entry.tag, host, 0, 0, host->width(), host->height(), dataset_,
                                   srm_);
            if (form) {
                host->embed(form);
                frame = sub;
            } else {
                // Deleting the sub-window takes the frame inside it along, so no empty tab is left
                // behind.
                delete sub;
            }
        } else if (types & (1u << 3)) {
            // A modal form is finished when the call returns, so nothing is recorded in opened_
            // and the library goes with procedure. Null is returned here without a failure
            // message, so a caller cannot read null as an error.
            const QRect area = mdi_->contentsRect();
            procedure->call(this, 3, entry.tag, nullptr, area.left(), area.top(), area.right(), area.bottom(),
                            dataset_, srm_);
            return nullptr;
        }
        // Also reached when the module offers none of the four types, as form is then still null.
        if (!form) {
            showInfo(this, text(QStringLiteral("Окно «%1» не открылось.")).arg(entry.title));
            return nullptr;
        }
        // A sub-window closed by the user frees the module, also of forms that send no closing notice.
        if (!frame)
            for (QWidget* w = form->parentWidget(); w && !frame; w = w->parentWidget())
                frame = qobject_cast<QMdiSubWindow*>(w);
        // Queued, so that the release runs from the event loop after the sub-window's destructor
        // has finished. A direct call could drop the module while code of its form is still on the
        // stack.
        if (frame)
            connect(frame, &QObject::destroyed, this, &HostWindow::releaseClosedFrames, Qt::QueuedConnection);
        // The library moves into the entry, otherwise it would go with procedure on return while
        // the form still needs its code. The framed flag records that a sub-window existed: a null
        // frame alone looks the same for a form that never had one, and releaseClosedFrames must
        // leave such a form alone.
        opened_.push_back({std::move(procedure->library), form, entry.tag, frame, !frame.isNull(), nullptr});
        return form;
    } catch (const db::DbException& error) {
        showError(this, error.error().text());
        return nullptr;
    }
}

QWidget* HostWindow::embeddingFrame(QPointer<QWidget>& sub) {
    // Embedded in a sub-window of the host's own, filling it.
    auto* host = new EmbeddingFrame(this);
    QMdiSubWindow* window = mdi_->addSubWindow(host);
    // Closing the tab has to destroy the sub-window, as its destroyed signal is what starts
    // releaseClosedFrames. A window that was merely hidden would keep the module loaded.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Maximized before the frame is returned, because callers pass the frame's width and height to
    // the module.
    window->showMaximized();
    sub = window;
    return host;
}

QWidget* HostWindow::openDocumentList() {
    if (!dataset_ || !dataset_->connection())
        return nullptr;
    if (QWidget* open = raiseOpened(documentListRole))
        return open;
    const QString library = QStringLiteral("Tolvane.dll");
    Module module(library);
    auto* open = module.function<GetDocIDFrmFn>("GetDocIDFrm");
    if (!open) {
        // Tells apart a library that loaded but lacks the export and one that did not load at all.
        showInfo(this, module.isLoaded()
                           ? text(QStringLiteral("Процедура ")) + QStringLiteral("GetDocIDFrm") +
                                 text(QStringLiteral(" не найдена"))
                           : text(QStringLiteral("Отсутсвут модуль ")) + library);
        return nullptr;
    }
    auto filter = std::make_unique<TTolvane>();
    filter->Clear();
    QPointer<QWidget> sub;
    auto* host = static_cast<EmbeddingFrame*>(embeddingFrame(sub));
    // The form's parent is the frame, while the second argument is the handle of the host window
    // itself.
    QWidget* form = open(handleOf(host), int(handleOf(this)), 0, 0, host->width(), host->height(), dataset_,
                         filter.get(), srm_);
    if (!form) {
        // Removed before the message, so the user does not see an empty tab behind it.
        delete sub;
        showInfo(this, text(QStringLiteral("Окно «%1» не открылось.")).arg(documentMenu_->title()));
        return nullptr;
    }
    host->embed(form);
    // The journal's window is "Документы" too: the tab says what the menu said.
    host->setWindowTitle(documentMenu_->actions().value(0) ? documentMenu_->actions().value(0)->text()
                                                           : form->windowTitle());
    // The host takes no answer from the list: its choosing would do nothing here.
    if (auto* select = form->findChild<QWidget*>(QStringLiteral("Btn_Select")))
        select->hide();
    connect(sub, &QObject::destroyed, this, &HostWindow::releaseClosedFrames, Qt::QueuedConnection);
    // Moving the unique_ptr hands over ownership without moving the filter object, so the pointer
    // given to the form above stays valid. The filter then lives until release erases the entry.
    opened_.push_back({std::move(module), form, documentListRole, sub, true, std::move(filter)});
    return form;
}

// Walks up from the form to the sub-window around it. An entry whose form is already gone but not
// yet released is passed over, so the role can be opened anew.
QWidget* HostWindow::raiseOpened(int roleId) {
    for (const OpenedForm& entry : opened_) {
        if (entry.roleId != roleId || !entry.form)
            continue;
        for (QWidget* w = entry.form; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                mdi_->setActiveSubWindow(sub);
                return entry.form;
            }
    }
    return nullptr;
}

void HostWindow::releaseClosedFrames() {
    for (auto it = opened_.begin(); it != opened_.end();) {
        // Taken before release, which erases the current element; in a std::list the other
        // iterators stay valid.
        auto next = std::next(it);
        if (it->framed && it->frame.isNull())
            release(it);
        it = next;
    }
}

bool HostWindow::event(QEvent* e) {
    if (e->type() == NoticeEvent::eventType) {
        auto* n = static_cast<NoticeEvent*>(e);
        onNotice(n->wParam(), n->lParam());
        return true;
    }
    return QMainWindow::event(e);
}

void HostWindow::onNotice(int wParam, qint64 lParam) {
    switch (wParam) {
    case notice::Work:
        // Work notices nest: two starts (0) raise the depth to 2 and two ends (1) bring it back to
        // 0. An end without a start is ignored, since restoring then could pop a cursor set by
        // someone else.
        if (lParam == 0) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ++busyDepth_;
        } else if (lParam == 1 && busyDepth_ > 0) {
            QApplication::restoreOverrideCursor();
            --busyDepth_;
        }
        break;
    case notice::Closing: {
        // The closing form is the one of that role whose window is on its way out.
        auto closing = opened_.end();
        // A role can have more than one entry for a moment, an old one whose form is gone and a
        // new one that is open. An open form without the closing property never matches, so it is
        // not released by another's notice.
        for (auto it = opened_.begin(); it != opened_.end(); ++it)
            if (it->roleId == lParam &&
                (!it->form || it->form->property(TModuleForm::closingProperty).toBool()))
                closing = it;
        if (closing != opened_.end())
            release(closing);
        break;
    }
    case notice::Help:
        statusBar()->showMessage(text(QStringLiteral("Справка: %1")).arg(lParam), 5000);
        break;
    default:
        break;
    }
}

// The exports must be called before erase, which destroys the entry and its Module. The form
// pointer given to DelW is null when the form went with its sub-window. The frame is copied out
// first because the entry is gone by the time it is needed, and it is deleted later rather than at
// once because release can run inside a notice sent by a form within that very frame.
void HostWindow::release(std::list<OpenedForm>::iterator entry) {
    QPointer<QWidget> frame = entry->frame;
    if (auto* setApp = entry->module.function<SetAppFn>("SetApp"))
        setApp();
    if (auto* delW = entry->module.function<exports::DelW>("DelW"))
        delW(entry->form);
    opened_.erase(entry);
    // The host's sub-window of an embedded form goes with it.
    if (frame)
        frame->deleteLater();
}

} // namespace zelm::host
