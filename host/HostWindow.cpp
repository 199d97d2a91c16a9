#include "HostWindow.h"

#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/TModuleForm.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

namespace zelm::host {

namespace {
using DocPrgFn = QWidget*(QWidget*, int, int, QWidget*, int, int, int, int, db::Dataset*, VarSrm*);
using DelWFn = void(QObject*);
using SetAppFn = void();
} // namespace

HostWindow::HostWindow(VarSrm* srm, db::Dataset* dataset, QWidget* parent)
    : QMainWindow(parent), srm_(srm), dataset_(dataset), mdi_(new QMdiArea(this)) {
    setWindowTitle(QStringLiteral("Зелм"));
    setCentralWidget(mdi_);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    modulesMenu_ = menuBar()->addMenu(QStringLiteral("Модули"));
    auto* windowMenu = menuBar()->addMenu(QStringLiteral("Окно"));
    windowMenu->addAction(QStringLiteral("Закрыть все"), mdi_, &QMdiArea::closeAllSubWindows);
    windowMenu->addAction(QStringLiteral("Выход"), this, &QWidget::close);
    fillModuleMenu();
    if (srm_) {
        srm_->FrmHnd = Variant(qint64(handleOf(this)));
        srm_->AppID = srm_->FrmHnd;
    }
}

HostWindow::~HostWindow() {
    // Forms go before the modules that made them.
    for (OpenedForm& entry : opened_)
        delete entry.form;
    while (busyDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyDepth_;
    }
}

QStringList HostWindow::formModules() {
    QStringList names;
    const QDir dir(Module::programFolder());
    for (const QString& file : dir.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name)) {
        if (file.startsWith(QStringLiteral("lib")))
            continue;
        Module module(file);
        if (module.isLoaded() && module.symbol("Doc_Prg") && module.symbol("DelW"))
            names << file.chopped(3);
    }
    return names;
}

void HostWindow::fillModuleMenu() {
    modulesMenu_->clear();
    const QStringList names = formModules();
    if (names.isEmpty())
        modulesMenu_->addAction(QStringLiteral("(нет модулей)"))->setEnabled(false);
    for (const QString& name : names)
        modulesMenu_->addAction(name, this, [this, name] { openModule(name, 0); });
}

QWidget* HostWindow::openModule(const QString& libraryName, int roleId) {
    Module module(libraryName);
    auto* docPrg = module.isLoaded() ? module.function<DocPrgFn>("Doc_Prg") : nullptr;
    if (!docPrg) {
        showInfo(this, module.errorText());
        return nullptr;
    }
    const QRect area = mdi_->contentsRect();
    QWidget* form = docPrg(this, 1, roleId, nullptr, area.left(), area.top(), area.right(), area.bottom(),
                           dataset_, srm_);
    if (!form)
        return nullptr;
    opened_.push_back({std::move(module), form, roleId});
    return form;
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
        for (auto it = opened_.begin(); it != opened_.end(); ++it)
            if (it->roleId == lParam &&
                (!it->form || it->form->property(TModuleForm::closingProperty).toBool()))
                closing = it;
        if (closing != opened_.end())
            release(closing);
        break;
    }
    case notice::Help:
        statusBar()->showMessage(QStringLiteral("Справка: %1").arg(lParam), 5000);
        break;
    default:
        break;
    }
}

void HostWindow::release(std::list<OpenedForm>::iterator entry) {
    if (auto* setApp = entry->module.function<SetAppFn>("SetApp"))
        setApp();
    if (auto* delW = entry->module.function<DelWFn>("DelW"))
        delW(entry->form);
    opened_.erase(entry);
}

} // namespace zelm::host
