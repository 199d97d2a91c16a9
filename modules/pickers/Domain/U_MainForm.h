#pragma once

// The tree picker: the objects of one class as a tree, optionally beside the tree of their groups;
// search by code or by the words of the title, the object's card, the new-object wizard, and the choice
// of one object, which the export reads from the focused row once the form has closed.

#include "MainFormSql.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace zelm {
class TmBtn;
}

namespace zelm::domain {

class TreeDomainDelegate;

class TMainForm : public TModuleForm {
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TMainForm(db::Connection& connection);
    ~TMainForm() override;

    QString DomainName;
    QString Title;
    QString ClassTitle;
    QString SqlStr;
    Variant Flg;
    Variant FindCode;
    int isEdit = 0;
    bool isView = false;
    int FontSize = 0; // 0: the default font of the list

    // What showing does: the class, the edit level, the caption and the lists. False when the class does
    // not exist (the user was told; the lists stay empty).
    bool formShow();
    bool priceMode() const;
    QString groupClass() const { return groupClass_; }

    Q_INVOKABLE void ItemSearch(const Variant& text);
    // The objects of the group with that RowGuid into the object tree.
    void loadGroupObjects(const QString& groupId);
    void editObject();
    void newObject();
    void choose();
    void cancel();
    // A column of the focused object; Null when nothing is focused.
    Variant focusedValue(const QString& field) const;

    db::Dataset& domainRows() { return Q_Domain; }
    QTreeView* objectTree() const { return TreeDomain; }
    QTreeWidget* groupTree() const { return TreeGroup; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    qint64 onNotice(int wParam, qint64 lParam) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    bool openStatement(const Statement& statement);
    void treeIfNeeded();
    void showColumns();
    void loadGroups();
    void focusGroup(const QString& groupId);
    void focusFirstObject();
    bool classAllowsEditing();
    bool formKey(QKeyEvent* key);
    void setFocusColours(bool focused);
    PickerScope scope() const;

    db::Query Q_Var, Q_Main, Sql_Help;
    db::Dataset Q_Domain;
    db::DatasetModel model_;
    QString groupClass_;
    QVariant classId_;
    bool shown_ = false;
    bool numericCodes_ = false;

    TreeDomainDelegate* priceDelegate_ = nullptr;
    QLabel* L_Title = nullptr;
    QTreeWidget* TreeGroup = nullptr;
    QTreeView* TreeDomain = nullptr;
    QWidget* Panel_TOOL = nullptr;
    QLineEdit* C_Search = nullptr;
    TmBtn* Btn_Ok = nullptr;
    TmBtn* Btn_Object = nullptr;
    TmBtn* Btn_Ins = nullptr;
    TmBtn* Btn_Cancel = nullptr;
};

} // namespace zelm::domain
