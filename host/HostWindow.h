#pragma once

#include "platform/ModuleLoader.h"
#include "runtime/RoleMenu.h"
#include "runtime/ZelmVar.h"

#include <QMainWindow>
#include <QPointer>
#include <list>
#include <memory>

class QMdiArea;
class QMenu;

namespace zelm::db {
class Dataset;
}

namespace zelm::host {

// The host shell's main window: an MDI area for the form modules, the role menu of the logged-in user
// from which they are opened, and the host's side of the notices modules send it.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    // srm and dataset belong to the caller and outlive the window; the window fills in its own handles.
    HostWindow(VarSrm* srm, db::Dataset* dataset, QWidget* parent = nullptr);
    ~HostWindow() override;

    // Loads the entry's library and opens its procedure's form in the MDI area, as a click on its menu
    // item does: as an MDI child (interface type 1) when the module offers it, else embedded in a
    // sub-window of the host (type 0 or 2), else as a modal dialog (type 3). A role already open is
    // brought to the front instead. Failures are told to the user.
    QWidget* openRole(const RoleEntry& entry);
    // The document lists' window, embedded in a sub-window of the host, with every kind the user may
    // list; open already, it is brought to the front. Null, with a message, when it cannot be opened.
    QWidget* openDocumentList();

    QMenu* roleMenu() const { return roleMenu_; }
    QMenu* documentMenu() const { return documentMenu_; }
    QMdiArea* mdiArea() const { return mdi_; }
    int openForms() const { return int(opened_.size()); }
    int busyDepth() const { return busyDepth_; }

protected:
    bool event(QEvent* event) override;

private:
    struct OpenedForm {
        Module module;
        QPointer<QWidget> form;
        int roleId = 0;
        // The sub-window the form lives in, the host's own for an embedded form; framed while it had one.
        QPointer<QWidget> frame = nullptr;
        bool framed = false;
        // The filter an embedded document list reads for as long as it lives.
        std::unique_ptr<TTolvane> filter;
    };
    // Sub-window of the host's own that a form of type 0 or 2 (or an embedded page) fills.
    QWidget* embeddingFrame(QPointer<QWidget>& sub);

    void onNotice(int wParam, qint64 lParam);
    void release(std::list<OpenedForm>::iterator entry);
    // Frees the modules whose form went with its sub-window.
    void releaseClosedFrames();
    // The form of the role already open, brought to the front; null when the role is not open.
    QWidget* raiseOpened(int roleId);
    void fillRoleMenu();
    // The window's own texts and the role menu's titles in the user's language.
    void translate();
    // A text of the host in the user's language.
    QString text(const QString& russian);

    VarSrm* srm_;
    db::Dataset* dataset_;
    QMdiArea* mdi_;
    QMenu* roleMenu_;
    QMenu* documentMenu_;
    std::list<OpenedForm> opened_;
    int busyDepth_ = 0;
};

} // namespace zelm::host
