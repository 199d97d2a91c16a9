#pragma once

// Mask rows (Object_Msk): the members of an owner's named list in Ord order, and the writes the page
// and the dialogs make. Each write is one transaction.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>
#include <vector>

namespace zelm::pellacor {

// A mask: its name, the owner and the class whose objects may be members.
struct MaskKey {
    Variant mask;
    Variant owner;
    Variant memberClass;
};

// Why the key names no list that can be edited; empty when it does.
QString keyProblem(const MaskKey& key);

struct Member {
    Variant row; // the mask row's RowGuid
    Variant object;
    QString code;
    QString title;
};

struct Entry {
    Variant object;
    QString code;
    QString title;
};

// The members in list order.
std::vector<Member> readMembers(db::Query& q, const Variant& mask, const Variant& owner);
// The objects of a class in code order.
std::vector<Entry> readObjects(db::Query& q, const Variant& classId);
// The owners whose mask holds the object as a member.
std::vector<Variant> ownersHolding(db::Query& q, const Variant& mask, const Variant& member);

// Appends the object at the end of the list.
void addMember(db::Query& q, const Variant& mask, const Variant& owner, const Variant& object);
// Takes the row out of its list together with the comment kept on it.
void removeMember(db::Query& q, const Variant& row);
// Moves the row one place up (-1) or down (+1) and numbers the list 1, 2, ... in its new order.
void moveMember(db::Query& q, const Variant& mask, const Variant& owner, const Variant& row, int delta);
// For each (owner, object) pair: the mask of that owner holds the object exactly when wanted.
struct Membership {
    Variant owner;
    Variant object;
    bool wanted = false;
};
void storeMemberships(db::Query& q, const Variant& mask, const std::vector<Membership>& memberships);

} // namespace zelm::pellacor
