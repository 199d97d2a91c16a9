#include "HostWindow.h"

#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"
#include "runtime/mLang.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

namespace zelm::host {

namespace {
using SetAppFn = void();
} // namespace

HostWindow::HostWindow(VarSrm* srm, db::Dataset* dataset, QWidget* parent)
    : QMainWindow(parent), srm_(srm), dataset_(dataset), mdi_(new QMdiArea(this)) {
    setWindowTitle(QStringLiteral("Зелм"));
    setCentralWidget(mdi_);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    roleMenu_ = menuBar()->addMenu(QStringLiteral("Меню"));
    auto* windowMenu = menuBar()->addMenu(QStringLiteral("Окно"));
    windowMenu->addAction(QStringLiteral("Закрыть все"), mdi_, &QMdiArea::closeAllSubWindows);
    windowMenu->addAction(QStringLiteral("Выход"), this, &QWidget::close);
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
    if (entries.isEmpty())
        roleMenu_->addAction(QStringLiteral("(нет доступных пунктов)"))->setEnabled(false);
    FillRoleMenu(roleMenu_, entries, [this](const RoleEntry& entry) { openRole(entry); });
}

void HostWindow::translate() {
    if (!srm_ || !dataset_ || !dataset_->connection())
        return;
    db::Query q(*dataset_->connection());
    TmLang langer;
    langer.DataSet = &q;
    langer.LoadLanguage(this, srm_->Lang.toString(), QStringLiteral("Общее"));
}

QString HostWindow::text(const QString& russian) {
    if (!srm_ || !dataset_ || !dataset_->connection())
        return russian;
    db::Query q(*dataset_->connection());
    return Translate(q, srm_->Lang.toString(), QStringLiteral("Общее"), russian);
}

QWidget* HostWindow::openRole(const RoleEntry& entry) {
    if (!dataset_ || !dataset_->connection())
        return nullptr;
    try {
        db::Query q(*dataset_->connection());
        std::optional<RoleProcedure> procedure = LoadRoleProcedure(q, entry, this);
        if (!procedure)
            return nullptr;
        const QRect area = mdi_->contentsRect();
        QWidget* form = procedure->call(this, 1, entry.tag, nullptr, area.left(), area.top(), area.right(),
                                        area.bottom(), dataset_, srm_);
        if (!form)
            return nullptr;
        opened_.push_back({std::move(procedure->library), form, entry.tag});
        return form;
    } catch (const db::DbException& error) {
        showError(this, error.error().text());
        return nullptr;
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
        statusBar()->showMessage(text(QStringLiteral("Справка: %1")).arg(lParam), 5000);
        break;
    default:
        break;
    }
}

void HostWindow::release(std::list<OpenedForm>::iterator entry) {
    if (auto* setApp = entry->module.function<SetAppFn>("SetApp"))
        setApp();
    if (auto* delW = entry->module.function<exports::DelW>("DelW"))
        delW(entry->form);
    opened_.erase(entry);
}

} // namespace zelm::host
