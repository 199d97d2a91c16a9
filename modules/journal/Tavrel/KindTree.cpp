/*
 * Reads document kinds and personnel-move types into flat lists and links those lists into tree
 * items. Both readers run on the query the caller passes in, copy its rows, close it, and only
 * then hand the same query to Translate for the titles. Parents are matched by RowGuid text when
 * the tree is filled, so the readers need not return a parent before its children.
 */
#include "KindTree.h"

#include "runtime/mLang.h"

#include <QHash>
#include <QTreeWidget>

namespace zelm::tavrel {

namespace {
QString text(const db::Query& q, const char* column) {
    const Variant v = q.value(QString::fromLatin1(column));
    return v.isNull() ? QString() : v.toString();
}
} // namespace

// Balances mode keeps the kinds whose type is 100 and Documents mode the others. The coalesce to
// an empty string matters there: a kind without a type compares as false instead of null, so it is
// listed among the documents. userId is consulted only when restricted is true. A failed open
// throws DbException.
QList<KindNode> ReadKinds(db::Query& Q_Var, KindMode mode, bool restricted, const Variant& userId) {
    Q_Var.close();
    Q_Var.setSql(QStringLiteral("select k.RowGuid, k.ParentID, k.TypeDoc, k.Title, k.DocDir from ("
                                "select o.RowGuid, o.ParentID, o.Code, o.Title, "
                                "coalesce(dbo.GetMvl(o.RowGuid, 'TYPEDOC'), '') as TypeDoc, "
                                "dbo.GetLvl(o.RowGuid, 'DOCDIR') as DocDir from dbo.Object o "
                                "where o.ClassID = 'VDC' and dbo.GetLvl(o.RowGuid, 'ACTIVEDOC') = 1) k "
                                "where (k.TypeDoc = '100') = $1::boolean "
                                "and (not $2::boolean or dbo.MskPart('VDCUSER', $3::uuid, k.Code::text) = 1) "
                                "order by k.ParentID nulls first, k.Code"));
    Q_Var.setParams({Variant(mode == KindMode::Balances), Variant(restricted), userId});
    QList<KindNode> kinds;
    if (!Q_Var.open())
        throw db::DbException(Q_Var.lastError());
    for (bool ok = Q_Var.rowCount() > 0; ok && !Q_Var.eof(); Q_Var.next())
        kinds.append({text(Q_Var, "RowGuid"), text(Q_Var, "ParentID"), text(Q_Var, "TypeDoc").trimmed(),
                      text(Q_Var, "Title"), Q_Var.value(QStringLiteral("DocDir")).toInt() == 1});
    Q_Var.close();
    // Translate is given Q_Var itself, so this waits until the rows are copied and the query is
    // closed.
    for (KindNode& k : kinds)
        k.title = Translate(Q_Var, QStringLiteral("Объекты"), k.title);
    return kinds;
}

// Each row repeats the class object's id and title beside one move type, and the first row
// supplies the root node. The left join keeps the move types when the class object is not found;
// the root then has an empty id.
QList<KindNode> ReadPersonMoveKinds(db::Query& Q_Var) {
    Q_Var.close();
    Q_Var.setSql(QStringLiteral(
        "select c.RowGuid as ClassRow, dbo.ObjectTitle(1, c.RowGuid) as ClassTitle, o.RowGuid, o.Code, "
        "o.Title "
        "from dbo.Object o left join dbo.Object c on c.ClassID = 'CLASS' and c.Code = 'TYPEPERSONMOVE' "
        "where o.ClassID = 'TYPEPERSONMOVE' order by o.ParentCode nulls first, o.Code"));
    if (!Q_Var.open())
        throw db::DbException(Q_Var.lastError());
    QList<KindNode> nodes;
    for (bool ok = Q_Var.rowCount() > 0; ok && !Q_Var.eof(); Q_Var.next()) {
        if (nodes.isEmpty())
            nodes.append({text(Q_Var, "ClassRow"), QString(), QString(), text(Q_Var, "ClassTitle"), true});
        nodes.append(
            {text(Q_Var, "RowGuid"), nodes.first().id, text(Q_Var, "Code"), text(Q_Var, "Title"), false});
    }
    Q_Var.close();
    // Starts at 1 because node 0 is the root, whose title came from dbo.ObjectTitle and is kept as
    // read.
    for (int i = 1; i < nodes.size(); ++i)
        nodes[i].title = Translate(Q_Var, QStringLiteral("Объекты"), nodes[i].title);
    return nodes;
}

// Adds to whatever Tree already holds. Items belong to the tree or to their parent item once they
// are attached.
void FillKindTree(QTreeWidget* Tree, const QList<KindNode>& kinds, const QList<KindNode>& personMoves) {
    const auto item = [](const KindNode& k) {
        auto* it = new QTreeWidgetItem(QStringList{k.id, k.typeDoc, k.title});
        it->setData(0, Qt::UserRole, k.folder ? 0 : 1); // image: folder or kind
        return it;
    };
    // Every kind first, then each under its parent, so that the order of the rows does not decide where
    // a kind stands.
    QHash<QString, QTreeWidgetItem*> byId;
    QList<QTreeWidgetItem*> items;
    for (const KindNode& k : kinds) {
        QTreeWidgetItem* it = item(k);
        items.append(it);
        // With a repeated id the first item receives the children; the later one still gets its
        // own place in the tree.
        if (!byId.contains(k.id))
            byId.insert(k.id, it);
    }
    for (int i = 0; i < kinds.size(); ++i) {
        // A parent id that is not in the list gives a null pointer here, which puts the kind at
        // the top level. For a loop where A names B and B names A, A goes under B first; then the
        // walk up from A meets B, so B stays at the top with A below it.
        QTreeWidgetItem* parent = kinds[i].parentId.isEmpty() ? nullptr : byId.value(kinds[i].parentId);
        // A parent that is its own descendant would make a loop: such a kind stays at the top.
        for (QTreeWidgetItem* p = parent; p; p = p->parent())
            if (p == items[i])
                parent = nullptr;
        if (parent && parent != items[i])
            parent->addChild(items[i]);
        else
            Tree->addTopLevelItem(items[i]);
    }
    if (!personMoves.isEmpty()) {
        QTreeWidgetItem* root = item(personMoves.first());
        root->setData(0, Qt::UserRole, 0);
        Tree->addTopLevelItem(root);
        // The moves hang directly under the root, whatever their parentId says.
        for (int i = 1; i < personMoves.size(); ++i)
            root->addChild(item(personMoves[i]));
    }
}

} // namespace zelm::tavrel
