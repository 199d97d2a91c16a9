#pragma once

// The dictionary browser: the classes the user may open as a tree, with the groups of each class below
// it, and the objects of the focused class or group in an object tree with the class's own columns.

#include "ObjectTreeView.h"
#include "SandrelSql.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"
#include "runtime/ZelmVar.h"

#include <QHash>
#include <QString>
#include <functional>

class QLineEdit;
class QMenu;
class QAction;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm {
class TmBtn;
}

namespace zelm::sandrel {

// Values of a class-tree node, by column.
enum TreeColumn { Tree_RowID = 0, Tree_Ord, Tree_Code, Tree_Title, Tree_4, Tree_5, Tree_6, TreeColumns };

class TForm_Domain : public TModuleForm {
    Q_OBJECT
public:
    explicit TForm_Domain(db::Connection& connection);
    ~TForm_Domain() override;

    // The section of the form's own messages.
    QString P = QStringLiteral("Справочники");

    bool prepare() override;

    // Class tree.
    void ListLoad();
    void FullListLoad();
    void ClassIdAdd();
    static QTreeWidgetItem* Node_FindInTree(QTreeWidget* TreeList, const QString& Text);
    static QTreeWidgetItem* FindNode(QTreeWidgetItem* ANode, const QString& APattern);
    bool focusClass(const QString& classCode);
    QString currentClass() const { return currentClass_; }

    // Object tree.
    void dbTreeHeader(const QString& ClassID);
    void Btn_LoadClick();
    void NodeRefresh(const QString& DomainName, const QString& ItemID, bool NewRecord);
    void C_SearchRightButtonClick();
    bool focusObject(const QString& rowGuid);
    Variant focusedValue(const QString& field) const;
    QStringList selectedIds() const;

    // Commands.
    void ItemForm(const QString& ItemID);
    void Btn_InsClick();
    void Btn_NewChildClick();
    void Btn_DelClick();
    // Moves the focused object under the target row (empty: to the top level). False when refused.
    bool moveInTree(const QString& targetId);
    // Moves the selected objects into the group or the class of the class-tree node.
    bool moveToClassNode(QTreeWidgetItem* node);
    void P_3Click();
    void Btn_XLSClick();
    void P_FieldsClick();
    void P_PropertyClick();

    // Exchange.
    void P_1Click();
    void P_SelectedToFileClick();
    void P_2Click();
    void SendQiv(const QString& target);
    void SyncQiv(const QString& target);
    void P_BufferClick();
    // The shown rows and columns of the object tree, all nodes expanded, as a spreadsheet file.
    bool exportObjectTree(const QString& file, QString& why);
    // Reads the object tree's rows to the end (scrolling to its last row reads a page more).
    void readAllObjects() { model_.readAll(); }

    db::Dataset& domainRows() { return Q_Domain; }
    QTreeWidget* classTree() const { return Tree; }
    QTreeView* objectTree() const { return TreeDomain; }
    QMenu* serviceMenu() const { return P_Service; }
    QMenu* insertMenu() const { return P_Ins; }
    QMenu* roleMenu() const { return P_Menu; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    qint64 onNotice(int wParam, qint64 lParam) override;

private:
    void buildUi();
    bool dragEvent(QObject* watched, QEvent* event);
    void buildMenus();
    void startUp();
    void applyClassTreeScheme(const mColor& scheme);
    void databaseMenus();
    void fillClasses(Statement statement);
    bool openObjects(const Statement& statement, bool paged);
    void fitObjectColumns();
    bool hasNestedRows();
    bool numericCodes(const QString& classCode);
    bool mayChange(const QString& classCode, const QString& action);
    bool runWrite(const std::function<void()>& write);
    bool setParent(const QString& id, const QString& parent);
    void exportSelected(const QString& target, const QString& file);
    QString t(const QString& text);
    const QString& caption(const ClassView& view, const QString& text);
    void message(const QString& text);
    bool ask(const QString& text);
    QTreeWidgetItem* focusedNode() const;
    int focusedRow() const;
    QString parentRowId(int row);

    db::Connection& conn_;
    db::Query Q_Var, Sql_Help, Sql_Var;
    db::Dataset Q_Domain;
    ObjectTreeModel model_;
    QString currentClass_;
    QHash<QString, QString> captions_; // translated column captions, by caption
    bool shown_ = false;

    QTreeWidget* Tree = nullptr;
    QWidget* Panel_TOOL = nullptr;
    QTreeView* TreeDomain = nullptr;
    QLineEdit* C_Search = nullptr;
    TmBtn* Btn_Load = nullptr;
    TmBtn* Btn_Option = nullptr;
    TmBtn* Btn_New = nullptr;
    TmBtn* Btn_Del = nullptr;
    TmBtn* Btn_Menu = nullptr;
    QMenu* P_Menu = nullptr;
    QMenu* P_Ins = nullptr;
    QAction* Btn_Ins = nullptr;
    QAction* Btn_NewChild = nullptr;
    QMenu* P_Service = nullptr;
    QMenu* P_Base = nullptr;
    QMenu* P_Sync = nullptr;
    QMenu* Popup_Tree = nullptr;
};

} // namespace zelm::sandrel
