#pragma once

// The tree of document kinds: the active kinds of one mode (documents or balances) that the user may see,
// arranged by their parents, and the personnel-move kinds when the settings show them.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QList>
#include <QString>

class QTreeWidget;

namespace zelm::tavrel {

enum class KindMode { Documents = 0, Balances = 1 };

struct KindNode {
    QString id; // RowGuid of the kind, as text
    QString parentId;
    QString typeDoc; // the type number as text, empty when the kind has none
    QString title;
    bool folder = false;
};

// restrictTo: the user whose VDCUSER mask limits the kinds; Null lists every active kind.
QList<KindNode> ReadKinds(db::Query& Q_Var, KindMode mode, bool restricted, const Variant& userId);
// The personnel-move root (id of the class object) followed by one node per move type; empty when the
// class has no objects.
QList<KindNode> ReadPersonMoveKinds(db::Query& Q_Var);

// Fills the tree: each kind under its parent when the parent is listed, else at the top level; then the
// personnel-move root with its moves. Column 0 holds the id, 1 the type, 2 the title.
void FillKindTree(QTreeWidget* Tree, const QList<KindNode>& kinds, const QList<KindNode>& personMoves);

} // namespace zelm::tavrel
