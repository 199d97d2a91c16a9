#pragma once

// Which document kinds a list offers: the rules that narrow the active kinds by what the caller asks for,
// read in one statement. Folder kinds are left out.

#include "platform/Variant.h"

#include <QList>
#include <QString>

namespace zelm::db {
class Query;
}

namespace zelm::tolvane {

struct ListKind {
    QString id; // RowGuid of the kind, as text
    QString typeDoc;
    QString title;
};

// The list window's choice: the caller's kind (VDCID), its type, the counterparty, the fixed kind and the
// type asked for.
struct ListFilter {
    Variant vdcId;
    Variant callerType; // TYPEDOC of vdcId; Null when vdcId is empty
    Variant contrId;
    Variant docVdcId;
    Variant typeDoc;
    Variant userId; // the USERS object of the caller's login
};
QList<ListKind> ReadListKinds(db::Query& q, const ListFilter& f);

// F2 in the list window: every active kind the user's roles allow.
QList<ListKind> ReadAllKinds(db::Query& q, const Variant& userId);

// The related-document window's choice for a master of the given kind and a type asked for (0: none).
QList<ListKind> ReadRelatedKinds(db::Query& q, const Variant& masterKind, int typeDoc, const Variant& userId);

} // namespace zelm::tolvane
