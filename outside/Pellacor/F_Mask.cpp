/*
 * Reads and edits the rows of dbo.Object_Msk, where a row ties a member object (MskID) to an owner
 * (CodeID) under a mask name (MasterID). The functions work on the caller's query and keep no
 * state, so readers copy their rows out before the query runs its next statement. Each writer
 * opens a transaction on the query's connection and commits as its last step, so an error raised
 * on the way leaves before the commit. Mask names are matched through citext, so their case does
 * not matter in a lookup.
 */
#include "F_Mask.h"

#include "outside/common/Guarded.h"
#include "runtime/F_DataSetSql.h"

#include <algorithm>
#include <utility>

namespace zelm::pellacor {

namespace {

// The list order of the position helpers on the server (dbo.msk_members).
const QString listOrder = QStringLiteral("m.Ord, m.CodeMsk, m.RowGuid");

// A failed commit is raised as an error, so a writer that returns normally after this call has
// stored its changes.
void commit(db::Transaction& transaction, db::Query& q) {
    if (!transaction.commit())
        fds::raise(q.connection().lastError());
}

// The VarMvl rows refer to the mask row through MasterID and go first. No transaction is opened
// here: the caller must hold one, so that both deletes take effect together.
void deleteRow(db::Query& q, const Variant& row) {
    fds::execStatement(q, QStringLiteral("delete from dbo.VarMvl where MasterID = $1::uuid"), {row});
    fds::execStatement(q, QStringLiteral("delete from dbo.Object_Msk where RowGuid = $1::uuid"), {row});
}

} // namespace

// Reports the first problem found, in the order name, owner, class. A name of blanks counts as
// missing, and the owner must be a GUID because the statements cast it to uuid.
QString keyProblem(const MaskKey& key) {
    if (key.mask.toString().trimmed().isEmpty())
        return QStringLiteral("Не указано имя списка");
    if (!outside::isGuid(key.owner))
        return QStringLiteral("Не указан владелец списка");
    if (key.memberClass.toString().trimmed().isEmpty())
        return QStringLiteral("Не указан класс объектов списка");
    return {};
}

// The left join keeps a mask row whose object no longer exists; it is listed without a title and
// can still be removed. The columns are read by position, so the select list and the fields of
// Member must keep the same order.
std::vector<Member> readMembers(db::Query& q, const Variant& mask, const Variant& owner) {
    fds::execStatement(
        q,
        QStringLiteral("select m.RowGuid, m.MskID, m.CodeMsk::text, o.Title from dbo.Object_Msk m "
                       "left join dbo.Object o on o.RowGuid = m.MskID where m.MasterID = "
                       "$1::text::citext and m.CodeID = $2::uuid order by %1")
            .arg(listOrder),
        {mask, owner});
    std::vector<Member> members;
    for (bool more = q.first(); more && !q.eof(); more = q.next())
        members.push_back({q.value(0), q.value(1), q.value(2).toString(), q.value(3).toString()});
    return members;
}

std::vector<Entry> readObjects(db::Query& q, const Variant& classId) {
    fds::execStatement(q,
                       QStringLiteral("select RowGuid, Code::text, Title from dbo.Object where ClassID = "
                                      "$1::text::citext order by Code"),
                       {classId});
    std::vector<Entry> entries;
    for (bool more = q.first(); more && !q.eof(); more = q.next())
        entries.push_back({q.value(0), q.value(1).toString(), q.value(2).toString()});
    return entries;
}

// The reverse lookup of readMembers: it starts from the member and finds the owners. The rows come
// in no set order.
std::vector<Variant> ownersHolding(db::Query& q, const Variant& mask, const Variant& member) {
    fds::execStatement(
        q,
        QStringLiteral("select CodeID from dbo.Object_Msk where MasterID = $1::text::citext and "
                       "MskID = $2::uuid"),
        {mask, member});
    std::vector<Variant> owners;
    for (bool more = q.first(); more && !q.eof(); more = q.next())
        owners.push_back(q.value(0));
    return owners;
}

// Inserts without looking for an existing row, unlike storeMemberships; the page takes present
// members out of its choices beforehand.
void addMember(db::Query& q, const Variant& mask, const Variant& owner, const Variant& object) {
    db::Transaction transaction(q.connection());
    // The server numbers the new row after the last one and fills its codes.
    fds::execStatement(
        q,
        QStringLiteral("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ($1::text, "
                       "$2::uuid, $3::uuid)"),
        {mask, owner, object});
    commit(transaction, q);
}

void removeMember(db::Query& q, const Variant& row) {
    db::Transaction transaction(q.connection());
    deleteRow(q, row);
    commit(transaction, q);
}

void moveMember(db::Query& q, const Variant& mask, const Variant& owner, const Variant& row, int delta) {
    db::Transaction transaction(q.connection());
    // The order is read under a lock, so a list another user changed meanwhile is moved as it now is.
    fds::execStatement(
        q,
        QStringLiteral("select m.RowGuid from dbo.Object_Msk m where m.MasterID = $1::text::citext "
                       "and m.CodeID = $2::uuid order by %1 for update")
            .arg(listOrder),
        {mask, owner});
    std::vector<QString> rows;
    for (bool more = q.first(); more && !q.eof(); more = q.next())
        rows.push_back(q.value(0).toString());
    const QString moved = row.toString();
    // GUID text is compared without regard to case, since the same id may be written in either.
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const QString& r) {
        return r.compare(moved, Qt::CaseInsensitive) == 0;
    });
    const auto to = at + delta;
    if (at == rows.end() || to < rows.begin() || to >= rows.end())
        return;
    // With rows A, B, C, moving C by -1 swaps positions 2 and 1 and gives A, C, B, numbered 1, 2,
    // 3.
    std::iter_swap(at, to);
    // The whole list is numbered, not just the two swapped rows: where Ord values were equal, code
    // and RowGuid decided the order, and swapping equal numbers would change nothing.
    for (size_t i = 0; i < rows.size(); ++i)
        fds::execStatement(q, QStringLiteral("update dbo.Object_Msk set Ord = $2 where RowGuid = $1::uuid"),
                           {Variant(rows[i]), Variant(int(i + 1))});
    commit(transaction, q);
}

void storeMemberships(db::Query& q, const Variant& mask, const std::vector<Membership>& memberships) {
    // One transaction spans all pairs, so a dialog's ticks are stored together or not at all.
    db::Transaction transaction(q.connection());
    for (const Membership& m : memberships) {
        // A membership that already exists is left untouched, so it keeps its place in the list
        // and its VarMvl rows.
        if (m.wanted) {
            fds::execStatement(q,
                               QStringLiteral("insert into dbo.Object_Msk (MasterID, CodeID, MskID) select "
                                              "$1::text, $2::uuid, $3::uuid where not exists (select 1 from "
                                              "dbo.Object_Msk where MasterID = $1::text::citext and CodeID = "
                                              "$2::uuid and MskID = $3::uuid)"),
                               {mask, m.owner, m.object});
            continue;
        }
        const Variant row =
            fds::openValue(q,
                           QStringLiteral("select RowGuid from dbo.Object_Msk where MasterID = "
                                          "$1::text::citext and CodeID = $2::uuid and MskID = "
                                          "$3::uuid"),
                           {mask, m.owner, m.object});
        // Null means the object was not a member, so there is nothing to delete.
        if (!row.isNull())
            deleteRow(q, row);
    }
    commit(transaction, q);
}

} // namespace zelm::pellacor
