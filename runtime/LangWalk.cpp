/*
 * Gathers the visible texts of Qt widgets, actions and models into a LangPass, each with a setter
 * that puts the translation back. collectTexts sorts an object by kind; the collectors then follow
 * its menus, actions and models through reach and reachModel, which lead back into the walk. The
 * pass's visited marks end cycles and prevent double collecting, so one pass must serve the whole
 * walk. The setters run later, from LangPass::run. forEachOwned is separate: it takes a caller's
 * visitor through an object tree.
 */
#include "LangWalk.h"

#include "LangPass.h"
#include "platform/db/DatasetModel.h"

#include <QAbstractProxyModel>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace zelm {

namespace {

// A text of an object; the translation is shown only while the object lives.
template <class T, class Set> void add(LangPass& pass, T* owner, const QString& text, Set set) {
    // The QPointer turns null when the owner is deleted before the setter runs. Whatever else a
    // setter captures, such as an item or an index, has no such guard and must stay valid until
    // then.
    pass.add(text, [guard = QPointer<T>(owner), set](const QString& t) {
        if (guard)
            set(guard.data(), t);
    });
}

// Items of item widgets and combo boxes: their change signals stay quiet, so no handler of the form
// runs in the middle of a translation.
template <class T, class Set> void addQuiet(LangPass& pass, T* owner, const QString& text, Set set) {
    // Only the widget's own signals are blocked; its model still reports the change, so the
    // display is refreshed.
    add(pass, owner, text, [set](T* o, const QString& t) {
        const QSignalBlocker quiet(o);
        set(o, t);
    });
}

// The tool tip Qt makes up for an action that has none of its own: the text without "&" and "...".
QString madeUpToolTip(QString text) {
    text.remove(QStringLiteral("..."));
    // After a removal the loop steps over the character that moved into the gap, so a doubled "&"
    // keeps one: "R&&D..." becomes "R&D", while "&Open..." becomes "Open".
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'&')
            text.remove(i, 1);
    return text.trimmed();
}

bool isTabPage(const QWidget* w) {
    // QTabWidget keeps its pages in an internal QStackedWidget, so a page's parent is that stack
    // and its grandparent the tab widget; a page of a plain stacked widget fails the second cast.
    const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget());
    const auto* tabs = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(const_cast<QWidget*>(w)) >= 0;
}

// The kinds whose texts are walked as string lists, tree nodes and list items; everything else
// reached from an object is handed over to a hook when there is one.
bool isListKind(const QObject* o) {
    return qobject_cast<const QStringListModel*>(o) || qobject_cast<const QStandardItemModel*>(o);
}

void handOver(QObject* target, LangPass& pass) {
    // pass.handOver marks the object, so it is tested last and only objects the hook really gets
    // are marked. These marks are separate from those of visit: an object already walked can still
    // be handed over.
    if (pass.rules().handOver && !isListKind(target) && pass.handOver(target))
        pass.rules().handOver(target);
}

void reach(QObject* target, LangPass& pass) {
    // A menu's own action stands for the menu.
    if (auto* action = qobject_cast<QAction*>(target);
        action && action->menu() && action->menu()->menuAction() == action)
        target = action->menu();
    if (!target)
        return;
    collectTexts(target, pass);
    handOver(target, pass);
}

// Columns a view hides hold keys and codes for the code, not texts for the user.
bool hiddenColumn(const QAbstractItemView* view, int column) {
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->isColumnHidden(column);
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->isColumnHidden(column);
    return false;
}

void collectStandardItem(QStandardItem* item, QStandardItemModel* model, const QAbstractItemView* view,
                         LangPass& pass) {
    add(pass, model, item->text(), [item](QStandardItemModel*, const QString& t) { item->setText(t); });
    // A child in a hidden column is left out together with everything below it.
    for (int row = 0; row < item->rowCount(); ++row)
        for (int column = 0; column < item->columnCount(); ++column)
            if (QStandardItem* child = item->child(row, column); child && !hiddenColumn(view, column))
                collectStandardItem(child, model, view, pass);
}

void reachModel(QAbstractItemModel* model, const QAbstractItemView* view, LangPass& pass);

// A model's column captions the form gave it, and the nodes of trees and lists.
void collectModel(QAbstractItemModel* model, const QAbstractItemView* view, LangPass& pass) {
    // A model shown by several views is collected once, with the table-or-tree choice and the
    // hidden columns of the view that comes first.
    if (!pass.visit(model))
        return;
    // Under a table view the rows count as data and a standard item model gives only its headers;
    // under any other view its rows are collected too.
    const bool nodes = !qobject_cast<const QTableView*>(view);
    if (auto* proxy = qobject_cast<QAbstractProxyModel*>(model)) {
        // The proxy gives no texts itself; its source is reached with the same view, so a chain of
        // proxies is followed down to the model that holds the texts.
        reachModel(proxy->sourceModel(), view, pass);
    } else if (auto* dataset = qobject_cast<db::DatasetModel*>(model)) {
        const QHash<QString, QString> captions = dataset->captions();
        for (auto it = captions.cbegin(); it != captions.cend(); ++it)
            add(pass, dataset, it.value(),
                [field = it.key()](db::DatasetModel* m, const QString& t) { m->setCaption(field, t); });
    } else if (auto* standard = qobject_cast<QStandardItemModel*>(model)) {
        for (int column = 0; column < standard->columnCount(); ++column)
            if (QStandardItem* header = standard->horizontalHeaderItem(column))
                add(pass, standard, header->text(),
                    [header](QStandardItemModel*, const QString& t) { header->setText(t); });
        if (nodes)
            for (int row = 0; row < standard->rowCount(); ++row)
                for (int column = 0; column < standard->columnCount(); ++column)
                    if (QStandardItem* item = standard->item(row, column);
                        item && !hiddenColumn(view, column))
                        collectStandardItem(item, standard, view, pass);
    } else if (auto* lines = qobject_cast<QStringListModel*>(model)) {
        for (int row = 0; row < lines->rowCount(); ++row)
            add(pass, lines, lines->data(lines->index(row)).toString(),
                [row](QStringListModel* m, const QString& t) { m->setData(m->index(row), t); });
    }
}

// A view's model.
void reachModel(QAbstractItemModel* model, const QAbstractItemView* view, LangPass& pass) {
    if (!model)
        return;
    collectModel(model, view, pass);
    handOver(model, pass);
}

void collectTreeItem(QTreeWidget* tree, QTreeWidgetItem* item, LangPass& pass) {
    for (int column = 0; column < item->columnCount(); ++column)
        if (!tree->isColumnHidden(column))
            addQuiet(pass, tree, item->text(column),
                     [item, column](QTreeWidget*, const QString& t) { item->setText(column, t); });
    for (int i = 0; i < item->childCount(); ++i)
        collectTreeItem(tree, item->child(i), pass);
}

void collectItemWidget(QWidget* w, LangPass& pass) {
    // The item widgets derive from the item views, so they are tested before QAbstractItemView;
    // otherwise they would be walked through their internal models, which collectModel does not
    // know.
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        QTreeWidgetItem* header = tree->headerItem();
        for (int column = 0; header && column < header->columnCount(); ++column)
            addQuiet(pass, tree, header->text(column),
                     [header, column](QTreeWidget*, const QString& t) { header->setText(column, t); });
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            collectTreeItem(tree, tree->topLevelItem(i), pass);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            addQuiet(pass, list, list->item(i)->text(),
                     [item = list->item(i)](QListWidget*, const QString& t) { item->setText(t); });
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        for (int column = 0; column < table->columnCount(); ++column)
            if (QTableWidgetItem* header = table->horizontalHeaderItem(column))
                addQuiet(pass, table, header->text(),
                         [header](QTableWidget*, const QString& t) { header->setText(t); });
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        reachModel(view->model(), view, pass);
    }
}

void collectWidget(QWidget* w, LangPass& pass) {
    const bool hints = pass.rules().hintsOfEditsAndTabs;
    // A header view is itself an item view on its owner's model; let through, it could claim that
    // model in the pass, and hiddenColumn would then see no hidden columns. A line edit is dropped
    // only when hints are off.
    if (qobject_cast<QHeaderView*>(w) || (!hints && qobject_cast<QLineEdit*>(w)))
        return;
    auto* tool = qobject_cast<QToolButton*>(w);
    // A tool button that shows an action takes its texts from the action.
    const bool followsAction = tool && tool->defaultAction();
    // With hints off, a tab widget and its pages give no window title or tool tip; the captions of
    // the pages come from the QTabBar branch below.
    if (!followsAction && (hints || !(qobject_cast<QTabWidget*>(w) || isTabPage(w)))) {
        add(pass, w, w->windowTitle(), [](QWidget* o, const QString& t) { o->setWindowTitle(t); });
        add(pass, w, w->toolTip(), [](QWidget* o, const QString& t) { o->setToolTip(t); });
    }

    if (auto* label = qobject_cast<QLabel*>(w)) {
        add(pass, label, label->text(), [](QLabel* o, const QString& t) { o->setText(t); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (!followsAction)
            add(pass, button, button->text(), [](QAbstractButton* o, const QString& t) { o->setText(t); });
        if (auto* push = qobject_cast<QPushButton*>(w))
            reach(push->menu(), pass);
        if (tool)
            reach(tool->menu(), pass);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        add(pass, group, group->title(), [](QGroupBox* o, const QString& t) { o->setTitle(t); });
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            add(pass, tabs, tabs->tabText(i), [i](QTabBar* o, const QString& t) { o->setTabText(i, t); });
            if (hints)
                add(pass, tabs, tabs->tabToolTip(i),
                    [i](QTabBar* o, const QString& t) { o->setTabToolTip(i, t); });
        }
    } else if (auto* box = qobject_cast<QToolBox*>(w)) {
        for (int i = 0; i < box->count(); ++i) {
            add(pass, box, box->itemText(i), [i](QToolBox* o, const QString& t) { o->setItemText(i, t); });
            if (hints)
                add(pass, box, box->itemToolTip(i),
                    [i](QToolBox* o, const QString& t) { o->setItemToolTip(i, t); });
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Only the combo's own list of texts: a model of its own holds data.
        if (auto* items = qobject_cast<QStandardItemModel*>(combo->model())) {
            // Marked without being collected, so a view that shares this model does not add the
            // same rows again; the texts go through the combo, which sets them by index.
            pass.visit(items);
            for (int i = 0; i < combo->count(); ++i)
                addQuiet(pass, combo, combo->itemText(i),
                         [i](QComboBox* o, const QString& t) { o->setItemText(i, t); });
        }
    } else if (auto* menu = qobject_cast<QMenu*>(w)) {
        // A menu's title is the text of its own action, so that action is marked as visited and
        // meeting it later adds nothing.
        pass.visit(menu->menuAction());
        add(pass, menu, menu->title(), [](QMenu* o, const QString& t) { o->setTitle(t); });
    } else {
        collectItemWidget(w, pass);
    }
    // This brings in a menu's entries and also a tool button's default action, which
    // setDefaultAction puts among the button's actions.
    for (QAction* action : w->actions())
        reach(action, pass);
}

void collectAction(QAction* action, LangPass& pass) {
    const QString toolTip = action->toolTip();
    add(pass, action, action->text(), [](QAction* o, const QString& t) { o->setText(t); });
    // Qt derives a missing tool tip from the text, so translating the text renews it, while an
    // explicit tool tip would stop that. For "&Open..." with the tool tip "Open" only the text is
    // collected.
    if (toolTip != madeUpToolTip(action->text()))
        add(pass, action, toolTip, [](QAction* o, const QString& t) { o->setToolTip(t); });
    reach(action->menu(), pass);
}

// Objects of the suite's own classes: their text properties named Caption, Hint or Text, as the
// original property walk found them. Edit controls are left out: their text is data.
void collectOwnProperties(QObject* o, LangPass& pass) {
    if (qobject_cast<QLineEdit*>(o) || qobject_cast<QAbstractSpinBox*>(o))
        return;
    // The climb ends at the first class whose name starts with Q, so properties Qt declares, such
    // as a label's text, are not collected a second time. propertyOffset limits each step to what
    // that class itself adds, so inherited properties are met once.
    for (const QMetaObject* mo = o->metaObject(); mo && mo->className()[0] != 'Q'; mo = mo->superClass())
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            const QByteArray name = QByteArray(p.name()).toLower();
            if ((name == "caption" || name == "hint" || name == "text") && p.isWritable() &&
                p.metaType().id() == QMetaType::QString)
                add(pass, o, p.read(o).toString(), [p](QObject* obj, const QString& t) { p.write(obj, t); });
        }
}

// Compound controls whose children are Qt's own parts.
bool ownsParts(const QObject* o) {
    return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
           qobject_cast<const QCalendarWidget*>(o) || qobject_cast<const QLineEdit*>(o);
}

} // namespace

void collectTexts(QObject* object, LangPass& pass) {
    if (!object)
        return;
    // Other models are translated through the views that show them, which say whether rows are nodes.
    if (auto* model = qobject_cast<QAbstractItemModel*>(object)) {
        // The model is not marked here, because collectModel makes the visit itself and would
        // return at once if the mark were already set. Dataset captions need no view, hence the
        // null.
        if (qobject_cast<db::DatasetModel*>(model))
            collectModel(model, nullptr, pass);
        return;
    }
    if (!pass.visit(object))
        return;
    if (auto* w = qobject_cast<QWidget*>(object))
        collectWidget(w, pass);
    else if (auto* action = qobject_cast<QAction*>(object))
        collectAction(action, pass);
    collectOwnProperties(object, pass);
}

void forEachOwned(QObject* root, const std::function<void(QObject*)>& visit) {
    if (!root)
        return;
    // The root is visited before its children and must survive its own visit, since its children
    // are read afterwards.
    visit(root);
    if (ownsParts(root))
        return;
    // A copy that notices deletions: a visit may change the tree.
    QList<QPointer<QObject>> children;
    for (QObject* child : root->children())
        children << child;
    // A child deleted during an earlier sibling's visit has become null and is skipped; one added
    // to this parent during such a visit is not in the copy and is not visited.
    for (const QPointer<QObject>& child : children)
        if (child)
            forEachOwned(child, visit);
}

} // namespace zelm
