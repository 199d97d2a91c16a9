#pragma once

// The report launcher: the tree of report sections on the left, a tab per open report on the right, each
// tab holding a report window of the report runner, loaded once per tab.

#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QPointer>
#include <list>

class QMenu;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm::lustrel {

class TMain : public TModuleForm {
    Q_OBJECT
public:
    explicit TMain(db::Connection& connection);
    ~TMain() override;

    bool prepare() override;

    // The active sections, each under its parent section, by parent and code; the user's own sections
    // only where the settings ask for that.
    void LoadTree();
    // What choosing a node does: its open tab comes forward, else a section with a template opens one.
    void TreeChange(QTreeWidgetItem* node);
    // "Новый отчет": one more tab for the chosen section.
    void P_NewClick();
    // Frees the tab's report window and its library; the tab before it becomes active.
    void CloseTab(int index);

    int tabCount() const;
    // The report window of a tab; null when none.
    QWidget* reportWindow(int index) const;

    QSplitter* Splitter1 = nullptr;
    QTreeWidget* Tree = nullptr;
    QTabWidget* PC = nullptr;
    QMenu* P_NewReport = nullptr;
    QMenu* P_Menu = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TFrm_Rec {
        QPointer<QWidget> page;
        Module Lib;
        QPointer<QWidget> Frm;
        QString Code;
    };

    void openTab(QTreeWidgetItem* node);
    void placeReports();
    void freeTab(std::list<TFrm_Rec>::iterator tab);
    std::list<TFrm_Rec>::iterator recordOf(QWidget* page);
    QString translated(const QString& section, const QString& text);

    db::Query Q_Var;
    db::Query Sql_Help;
    // The dataset the report windows take their connection from.
    db::Dataset dataset_;
    std::list<TFrm_Rec> tabs_;
    bool shown_ = false;
};

} // namespace zelm::lustrel
