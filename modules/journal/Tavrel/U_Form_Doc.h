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
class QEvent;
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

    // The life cycle of the listed documents.
    // A new document of the focused kind with its defaults, opened at once; its RowGuid (Null for none).
    Variant Btn_NewActionClick();
    // Opens the current row: a posting in the posting dialog, a personnel move in its module, any other
    // document in the module that serves its kind.
    void V_DocDblClick();
    void DocOpen();
    // Deletes the selected documents after the question, each with its copy.
    void Btn_DelClick();
    // Activates (deactivates) the selected documents, each on its own, and tells what was refused.
    void SetSelectedActive(bool active);
    // Whether the current document may be dropped on the node, and the move it asks for.
    bool TreeDragOver(QTreeWidgetItem* node);
    void TreeDragDrop(QTreeWidgetItem* node);
    void P_VDCTUNEClick();
    // Exchange: the selected documents into a folder, in from files, to another database (empty: to
    // every other one); the requests of delivery and synchronisation into that database's folder.
    void P_ExpClick();
    void P_ImpClick();
    void SendDoc(const QString& receiver);
    void GetDoc(const QString& receiver);
    void SyncBase(const QString& receiver);
    // The register of the kind through the report program, the grid into a spreadsheet.
    void Btn_PrintClick();
    void Btn_ExcelClick();

    // The RowGuid of the current row and of the selected rows (the current one when none is selected).
    QString CurrentDocId() const;
    QStringList SelectedDocIds() const;
    // The last copy of a deleted document.
    QString DeletedDocXml;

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
    QMenu* P_Tool;
    QAction *P_Active, *P_DeActive;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    void buildDocumentActions();
    // The new document of the kind, without opening it; Null when none was made (told to the user).
    Variant createDocument();
    Variant newPersonMove(QTreeWidgetItem* node);
    Variant newPayCard();
    Variant newOpeningBalance();
    // Shows the document in the module with the record lent for the call; answers the document the record
    // names when the module returns (it may have moved on).
    Variant openWithRecord(const QString& library, const Variant& docId, int messageId, WindowHandle parent);
    void passChangeOn(const QString& docId, int change);
    // The selected documents through ExportDoc (flag 0 into the folder, 1 to the database), stopping at
    // Esc or at the first that fails.
    void exportSelected(int flag, const QString& target);
    bool deleteRows(const QStringList& ids);
    void reloadKeeping(const QString& docId);
    void startRowDrag();
    QPoint dragStart_;

    std::unique_ptr<db::Query> qVar_;
    std::unique_ptr<db::Dataset> qDoc_;
    RowMarkDelegate* marks_ = nullptr;
    KindMode mode_ = KindMode::Documents;
    QHash<QString, QString> translations_;
    bool loadingColumns_ = false;
};

} // namespace zelm::tavrel
