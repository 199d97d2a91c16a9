#pragma once

// The entries of a class as the user and database cards list them: each with whether it is a member of
// the owner's masks and, for the user card, the owner's rights text on it. Entries come in the order of
// their parent's code and then their own, as numbers when every code of the class is one, else as text.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace zelm::qiv {

struct EntryQuery {
    QString entryClass;
    Variant owner;              // whose masks and rights texts are read
    QStringList masks;          // one membership flag per mask
    bool activeDocs = false;    // document kinds with ACTIVEDOC only
    bool dialogClasses = false; // classes whose CLASSDLGFORM has neither "02" nor "03"
    bool textOrder = false;     // by text whatever the codes are
    bool rights = false;        // read the owner's rights text on each entry
};

struct Entry {
    Variant id;
    Variant parentId;
    QString code;
    QString title;
    QList<bool> member; // by mask
    QString rights;
};

std::vector<Entry> ReadEntries(db::Query& q, const EntryQuery& query);

// Places the entries as a tree: each under the first node whose column 0 holds its parent's RowGuid,
// else at the top; fill sets a node's other columns. The nodes in entry order.
QList<QTreeWidgetItem*> PlaceEntries(QTreeWidget* tree, const std::vector<Entry>& entries,
                                     const std::function<void(QTreeWidgetItem*, const Entry&)>& fill);

// The columns of a list of entries fitted to its width: every shown column as wide as its title (its
// widest line; the code column at least 80), the stretch column takes the rest, at least 200.
void FitEntryColumns(QTreeWidget* tree, int stretchColumn, int codeColumn = -1);

// The mask rows of an owner: a member put in or taken out (every row of it).
void SetMaskMember(db::Query& q, const QString& mask, const Variant& owner, const Variant& entry,
                   bool member);

} // namespace zelm::qiv
