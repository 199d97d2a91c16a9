#pragma once

// The document journal: the tree of document kinds on the left, the journal of the focused kind and
// period on the right.

#include "JournalColumns.h"
#include "JournalSql.h"
#include "KindTree.h"

#include "runtime/TModuleForm.h"

#include <QHash>
#include <memory>

class QAction;
class QDateEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace zelm {
class TmBtn;
class TmGrid;
class TmGridColumn;
class TmPeriod;
namespace db {
class Dataset;
class Query;
} // namespace db
} // namespace zelm

namespace zelm::tavrel {

class RowMarkDelegate;

class TForm_Doc : public TModuleForm {
    Q_OBJECT
public:
    // Rows read at a time: several screens, so that scrolling seldom waits, and few enough that a period
    // of any size opens at once.
    static constexpr int JournalPageRows = 500;
    // Pages held: those far from the view are dropped and read again when the user comes back to them.
    static constexpr int JournalKeptPages = 6;

    TForm_Doc();
    ~TForm_Doc() override;

    bool prepare() override;
    qint64 onNotice(int wParam, qint64 lParam) override;

    // Rebuilds the tree of kinds in the present mode.
    void Tolvane_Load();
    // Loads the journal of the focused kind for the period of the date pickers.
    void Btn_LoadClick();
    // "Документы" (0) or "Остатки" (1), then the tree again.
    void SetMode(KindMode mode);
    KindMode Mode() const { return mode_; }

    // State of the journal.
    bool PeriodLocked = false;
    bool ShowBaseName = false;
    bool CancelRequested = false;
    Variant CurrentUserID;
    QString CurrentKindID;
    QString CurrentTypeDoc;
    Variant CurrentTypeDocID;
    QString CurrentTable;
    // The record lent to an open document; its DocID follows the journal's requests.
    RECDOC* OpenRecDoc = nullptr;

    db::Dataset* Q_Doc() const { return qDoc_.get(); }
    db::Query* Q_Var() const { return qVar_.get(); }

    TmBtn *Btn_VDC, *Btn_Load, *Btn_NewAction, *Btn_Del, *Btn_Salvorn, *Btn_Excel, *Btn_Print;
    QTreeWidget* Tree;
    QDateEdit *Date_1, *Date_2;
    TmPeriod* Period_Doc;
    TmGrid* Grid;
    QMenu *P_Salvorn, *P_TypeDoc, *P_Menu, *P_DocToFile, *P_Sync, *P_Get;
    QAction *P_Exp, *P_Imp, *P_ItemVDC, *P_ItemSaldo, *P_VDCTUNE;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildForm();
    void FormShow();
    bool hasRole(const QString& code);
    void TreeFocusedNodeChanged(QTreeWidgetItem* node);
    void createColumns(const QList<JournalColumn>& columns);
    bool openJournal(const JournalStatement& statement);
    void restoreLayout();
    void fillDatabaseMenus();
    QString translated(const QString& text);
    void setPeriodEnabled(bool on);
    void followRequest(int action);
    QString layoutSection() const;

    std::unique_ptr<db::Query> qVar_;
    std::unique_ptr<db::Dataset> qDoc_;
    RowMarkDelegate* marks_ = nullptr;
    KindMode mode_ = KindMode::Documents;
    QHash<QString, QString> translations_;
    bool loadingColumns_ = false;
};

} // namespace zelm::tavrel
