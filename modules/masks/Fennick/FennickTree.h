#pragma once

// What the tick-list dialogs share: a tree whose first column (hidden) keeps the row's identifier and
// whose second holds the tick box, filled parent before child, and the database error box.

#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace zelm::fennick {

QTreeWidget* makeTickTree(QWidget* parent, const QStringList& titles);

// Adds rows under the row whose identifier is their parent's; a parent not added yet leaves the row at
// the top level.
class TreeFiller {
public:
    explicit TreeFiller(QTreeWidget* tree) : tree_(tree) {}
    QTreeWidgetItem* add(const QString& id, const QString& parentId, bool ticked, const QStringList& texts);

private:
    QTreeWidget* tree_;
    QHash<QString, QTreeWidgetItem*> nodes_;
};

// A tick-list dialog: its queries on the caller's connection, the tree, what showing does the first time,
// and Ctrl+Q closing it from any control.
class TickDialog : public TModuleForm {
    Q_OBJECT
public:
    explicit TickDialog(db::Connection& connection) : Q_Var(connection), Sql_Help(connection) {}
    virtual void formShow() = 0;
    QTreeWidget* tree() const { return TreeList; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    db::Query Q_Var, Sql_Help;
    QTreeWidget* TreeList = nullptr;

private:
    bool shown_ = false;
};

// The server's message of the query's last error, in the information box.
void showDbError(QWidget* parent, const db::Query& query);

} // namespace zelm::fennick
