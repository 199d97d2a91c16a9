#pragma once

// What a user may see and do: the access lists (masks owned by the user's object) and the rights texts
// on document kinds and dictionaries, written through the server's administration routines, which refuse
// anyone but an administrator. Failures throw DbException with the server's message.

#include "CardEntries.h"

#include <QList>
#include <QString>
#include <span>

namespace zelm::qiv {

struct AccessList {
    const char* title;      // the list's key, shown translated
    const char* mask;       // the mask name
    const char* shownWhen;  // a class that must have objects for the list to be shown; null for always
    const char* entryClass; // the class of the entries
    int rights;             // rights places: 5 document kinds, 3 dictionaries, 0 none
};

// The access lists in the order the card shows them.
std::span<const AccessList> AccessLists();
// The lists shown for this database (those whose class has objects), in order.
QList<const AccessList*> ShownAccessLists(db::Query& q);
// The list with that key (its untranslated title); null when there is none.
const AccessList* AccessListByTitle(const QString& title);

// The entries of the list with the user's membership and rights text.
std::vector<Entry> ReadAccessEntries(db::Query& q, const AccessList& list, const Variant& user);

// Box n (from 0) of a rights text: allowed unless its character is "1".
bool RightAllowed(const QString& rights, int n);
// The text of the boxes: "0" ticked, "1" cleared.
QString RightsText(const QList<bool>& boxes);

void SetAccessMember(db::Query& q, const Variant& user, const AccessList& list, const Variant& entry,
                     bool member);
void SetRights(db::Query& q, const Variant& user, const Variant& entry, const QString& rights);
void ClearAccessList(db::Query& q, const Variant& user, const AccessList& list);
// Replaces the user's lists with copies of another user's, all in one transaction; rights stay.
void CopyAccessLists(db::Query& q, const Variant& user, const Variant& from,
                     const QList<const AccessList*>& lists);

} // namespace zelm::qiv
