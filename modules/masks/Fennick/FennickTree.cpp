/*
 * Builds the tick tree and drives the dialog around it. makeTickTree sets the column layout that
 * TreeFiller::add relies on: identifier in 0, tick in 1, texts from 2 on. TickDialog runs formShow
 * once, from its first show event.
 */
#include "FennickTree.h"

#include "platform/db/Query.h"
#include "runtime/ZelmLibDialogs.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

namespace zelm::fennick {

QTreeWidget* makeTickTree(QWidget* parent, const QStringList& titles) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("TreeList"));
    tree->setHeaderLabels(QStringList{QStringLiteral("RowGuid"), QString()} + titles);
    tree->hideColumn(0);
    tree->setTreePosition(1); // the branches beside the ticks, not in the hidden column
    tree->header()->setStretchLastSection(true);
    tree->setColumnWidth(1, 90); // room for the tick under two levels of branches
    return tree;
}

QTreeWidgetItem* TreeFiller::add(const QString& id, const QString& parentId, bool ticked,
                                 const QStringList& texts) {
    QTreeWidgetItem* parent = parentId.isEmpty() ? nullptr : nodes_.value(parentId);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, id);
    // With auto-tristate off, a parent's tick and its children's ticks do not change one another.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate & ~Qt::ItemIsEditable);
    item->setCheckState(1, ticked ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < texts.size(); ++i)
        item->setText(2 + i, texts[i]);
    // The first row with an identifier keeps it: a repeated one is shown, but children go under
    // the first.
    if (!id.isEmpty() && !nodes_.contains(id))
        nodes_.insert(id, item);
    if (parent)
        parent->setExpanded(true);
    return item;
}

void TickDialog::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    if (!shown_) {
        // Set before formShow runs, so that a show event arriving while it works does not start it
        // again.
        shown_ = true;
        formShow();
    }
}

void TickDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Q && (event->modifiers() & Qt::ControlModifier)) {
        close();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

void showDbError(QWidget*, const db::Query& query) {
    ShowInfo(query.lastError().text());
}

} // namespace zelm::fennick
