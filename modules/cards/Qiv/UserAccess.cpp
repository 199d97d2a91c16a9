/*
 * Holds the fixed table of access lists and turns the reads and changes of a user's access into
 * statements on the caller's query object. ShownAccessLists and AccessListByTitle hand out
 * pointers into that table, which stay valid for the whole run, so callers may keep them.
 * ReadAccessEntries translates a table row into an EntryQuery, while the writing functions pass
 * ids, mask names and rights texts to the dbo.User_ routines. A rights text marks what is refused,
 * not what is allowed.
 */
#include "UserAccess.h"

#include "runtime/F_DataSetSql.h"

#include <array>

namespace zelm::qiv {

namespace {

// The title is the key AccessListByTitle searches by and the first match wins, so titles must stay
// unique.
constexpr std::array<AccessList, 11> lists{{
    {"Роли", "ROLESUSER", nullptr, "ROLES", 0},
    {"Счета", "ACCOUNTUSER", "ACCOUNT", "ACCOUNT", 0},
    {"Документы", "VDCUSER", "VDC", "VDC", 5},
    {"События", "TYPEEVENTUSER", "TYPEEVENT", "TYPEEVENT", 0},
    {"Группа товаров", "GOODSUSER", "GROUPGOODS", "GROUPGOODS", 0},
    {"Справочники", "DOMAINUSER", nullptr, "CLASS", 3},
    {"Отчеты", "REPORTUSER", nullptr, "BALANSREPORT", 0},
    {"Отделы", "DEPARTMENTUSER", "DEPARTMENT", "DEPARTMENT", 0},
    {"Склады", "STOCKUSER", "STOCK", "STOCK", 0},
    {"Терминал", "TERMINALUSER", "COMPUTERS", "COMPUTERS", 0},
    {"Базы", "BASEUSER", "DATABASES", "DATABASES", 0},
}};

} // namespace

std::span<const AccessList> AccessLists() {
    return lists;
}

QList<const AccessList*> ShownAccessLists(db::Query& q) {
    QStringList classes;
    for (const AccessList& list : lists)
        if (list.shownWhen)
            classes << QString::fromLatin1(list.shownWhen);
    // The names come back as they were sent, not as ClassID spells them, so the exact comparison
    // below holds although citext ignores letter case.
    q.setSql(QStringLiteral("select c::text from unnest($1::text[]) c "
                            "where exists (select 1 from dbo.Object o where o.ClassID = c::citext)"));
    // The names are joined unquoted into an array literal such as {ACCOUNT,VDC}, so a class name
    // in the table must not contain commas, braces, quotes or blanks.
    q.setParams({Variant(QStringLiteral("{%1}").arg(classes.join(u',')))});
    if (!q.open())
        fds::raise(q.lastError());
    QStringList present;
    for (bool more = q.first(); more; more = q.next())
        present << q.value(0).toString();
    q.close();
    QList<const AccessList*> shown;
    // Walking the table again, not the answer, keeps the table's order whatever order the rows
    // came in.
    for (const AccessList& list : lists)
        if (!list.shownWhen || present.contains(QString::fromLatin1(list.shownWhen)))
            shown.append(&list);
    return shown;
}

const AccessList* AccessListByTitle(const QString& title) {
    for (const AccessList& list : lists)
        if (title == QString::fromUtf8(list.title))
            return &list;
    return nullptr;
}

std::vector<Entry> ReadAccessEntries(db::Query& q, const AccessList& list, const Variant& user) {
    EntryQuery query;
    query.entryClass = QString::fromLatin1(list.entryClass);
    query.owner = user;
    query.masks = {QString::fromLatin1(list.mask)};
    // The number of rights places also tells the kind of list: 5 asks for document kinds, 3 for
    // dictionaries, and 0 sets none of these four switches.
    query.activeDocs = list.rights == 5;
    query.dialogClasses = list.rights == 3;
    query.textOrder = list.rights != 0;
    query.rights = list.rights != 0;
    return ReadEntries(q, query);
}

// A text that is too short allows the rest: with "01" box 0 is allowed, box 1 is refused and boxes
// 2 and up are allowed. n must not be negative.
bool RightAllowed(const QString& rights, int n) {
    return n >= rights.size() || rights.at(n) != u'1';
}

// Ticked, cleared, ticked gives "010", which RightAllowed reads back as the same three boxes.
QString RightsText(const QList<bool>& boxes) {
    QString text;
    for (bool ticked : boxes)
        text += ticked ? u'0' : u'1';
    return text;
}

void SetAccessMember(db::Query& q, const Variant& user, const AccessList& list, const Variant& entry,
                     bool member) {
    fds::execStatement(q, QStringLiteral("select dbo.User_MskSet($1::uuid, $2::text, $3::uuid, $4::boolean)"),
                       {fds::idParam(user), Variant(list.mask), fds::idParam(entry), Variant(member)});
}

void SetRights(db::Query& q, const Variant& user, const Variant& entry, const QString& rights) {
    fds::execStatement(q, QStringLiteral("select dbo.User_RightsSet($1::uuid, $2::uuid, $3::text)"),
                       {fds::idParam(user), fds::idParam(entry), Variant(rights)});
}

void ClearAccessList(db::Query& q, const Variant& user, const AccessList& list) {
    fds::execStatement(q, QStringLiteral("select dbo.User_MskClear($1::uuid, $2::text)"),
                       {fds::idParam(user), Variant(list.mask)});
}

void CopyAccessLists(db::Query& q, const Variant& user, const Variant& from,
                     const QList<const AccessList*>& chosen) {
    if (from.isBlank())
        return;
    QStringList masks;
    for (const AccessList* list : chosen)
        masks << QString::fromLatin1(list->mask);
    // The chosen masks travel as one array, for example {ROLESUSER,ACCOUNTUSER}, so a single
    // statement covers them; an empty choice sends {}.
    fds::execStatement(
        q, QStringLiteral("select dbo.User_AccessCopy($1::uuid, $2::uuid, $3::text[])"),
        {fds::idParam(user), fds::idParam(from), Variant(QStringLiteral("{%1}").arg(masks.join(u',')))});
}

} // namespace zelm::qiv
