#pragma once

// The check-list picker: the objects of one class as a tree with a tick box in every row; the exports
// collect the codes or RowGuids of the ticked rows after the form has closed. In its mask-editing form
// the ticks start from an owner's mask and every change goes at once to the caller's dataset of members.

#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm::db {
class Dataset;
}

namespace zelm::domain {

class TMskForm : public TModuleForm {
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TMskForm(db::Connection& connection);

    Variant DomainName;
    QString Title;
    // The mask-editing form: the caller's dataset of the mask's members and the field holding a member's
    // code. Each tick appends a member, each untick deletes it.
    db::Dataset* I_Msk = nullptr;
    Variant MskField;
    // The mask and owner the ticks start from; MskByID keeps and tests members by RowGuid, not code.
    Variant ClassMsk, CodeID;
    bool MskByID = false;

    // What showing does: translation switch, caption, band, list. Runs once, when first shown.
    void formShow();
    void ListLoad();
    void selectAll();

    // The walks over a node and its descendants, depth first, appending to the text built so far.
    QString NodeCode(QTreeWidgetItem* node, const QString& text) const;
    QString nodeList(QTreeWidgetItem* node, const QString& text) const;
    QString NodeListID(QTreeWidgetItem* node, const QString& text) const;
    // The walk over every top-level node in order: codes, or RowGuids with ids.
    QStringList tickedValues(bool ids) const;

    QTreeWidget* tree() const { return TreeList; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish(int result);
    void TreeList_1PropertiesChange(QTreeWidgetItem* item, int column);
    QString walk(QTreeWidgetItem* node, const QString& text, int column, QChar separator) const;

    db::Query Q_Var, Sql_Help;
    bool translate_ = false;
    QString classTitle_;
    bool shown_ = false;

    QLabel* L_Title = nullptr;
    QTreeWidget* TreeList = nullptr;
};

} // namespace zelm::domain
