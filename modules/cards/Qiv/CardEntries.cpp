/*
 * Reads the objects of a class with an owner's mask flags, shows them as a tree and changes single
 * mask rows. ReadEntries builds one SELECT whose column list grows with the query's options, then
 * reads the columns back by the same counting, so both halves must change together. PlaceEntries
 * depends on the order of the entries it is given, because a parent has to come before its
 * children.
 */
#include "CardEntries.h"

#include "runtime/F_DataSetSql.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QTreeWidget>

namespace zelm::qiv {

namespace {

// Numeric order puts code 2 before 10, where text order puts 10 first. The cast stands inside a
// case because the caller's check covers the entries' own codes, not their parents'; a parent code
// that is no number sorts as null, among the first. The last key, o.Code, settles ties such as 01
// and 1.
QString orderBy(bool numeric) {
    if (!numeric)
        return QStringLiteral(" order by o.ParentCode::text nulls first, o.Code::text");
    return QStringLiteral(
        " order by case when dbo.IsNum(o.ParentCode::text) = 1 then "
        "cast(o.ParentCode::text as bigint) end nulls first, "
        "case when dbo.IsNum(o.Code::text) = 1 then cast(o.Code::text as bigint) end, o.Code");
}

} // namespace

std::vector<Entry> ReadEntries(db::Query& q, const EntryQuery& query) {
    std::vector<Variant> params{Variant(query.entryClass), fds::idParam(query.owner)};
    QString sql = QStringLiteral("select o.RowGuid, o.ParentID, o.Code::text, o.Title");
    // The class is $1 and the owner $2, so the first mask becomes $3. Pushing before reading
    // params.size() gives the right number: three masks take $3, $4 and $5.
    for (const QString& mask : query.masks) {
        params.push_back(Variant(mask));
        sql +=
            QStringLiteral(", dbo.MskPart($%1::text, $2::uuid, o.Code::text) is not null").arg(params.size());
    }
    // The rights text must stay the last selected column, since the reading loop looks for it
    // right after the mask flags.
    if (query.rights)
        sql += QStringLiteral(", dbo.GetMvl($2::uuid, '{' || upper(o.RowGuid::text) || '}')");
    sql += QStringLiteral(" from dbo.Object o where o.ClassID = $1::text::citext");
    if (query.activeDocs)
        sql += QStringLiteral(" and dbo.GetLvl(o.RowGuid, 'ACTIVEDOC') = 1");
    if (query.dialogClasses)
        sql += QStringLiteral(
            " and not exists (select 1 from dbo.Object_Msk m where m.MasterID = 'CLASSDLGFORM' "
            "and m.CodeID = o.RowGuid and m.CodeMsk in ('02', '03'))");
    // One code that is no number switches the whole class to text order. The check runs on the
    // same q, so it has to finish before the main statement is set on it; with textOrder it is
    // skipped.
    const bool numeric =
        !query.textOrder &&
        fds::openValue(q,
                       QStringLiteral("select not exists (select 1 from dbo.Object o where "
                                      "o.ClassID = $1::text::citext and dbo.IsNum(o.Code) = 0)"),
                       {Variant(query.entryClass)})
            .toBool();
    sql += orderBy(numeric);

    q.setSql(sql);
    q.setParams(std::move(params));
    if (!q.open())
        fds::raise(q.lastError());
    std::vector<Entry> entries;
    entries.reserve(q.rowCount());
    for (bool more = q.first(); more; more = q.next()) {
        Entry e{q.value(0), q.value(1), q.value(2).toString(), q.value(3).toString(), {}, {}};
        // Columns 0 to 3 are fixed. With three masks the flags are columns 4 to 6 and the rights
        // text is column 7.
        int column = 4;
        for (qsizetype i = 0; i < query.masks.size(); ++i)
            e.member.append(q.value(column++).toBool());
        if (query.rights)
            e.rights = q.value(column).toString();
        entries.push_back(std::move(e));
    }
    q.close();
    return entries;
}

QList<QTreeWidgetItem*> PlaceEntries(QTreeWidget* tree, const std::vector<Entry>& entries,
                                     const std::function<void(QTreeWidgetItem*, const Entry&)>& fill) {
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(qsizetype(entries.size()));
    // Identifiers are unique, so the first node holding one is the only one.
    QHash<QString, QTreeWidgetItem*> byId;
    for (const Entry& e : entries) {
        // Only nodes already placed can be found, so an entry that comes before its parent, or
        // whose parent is not in the list, stays at the top level.
        QTreeWidgetItem* parent = e.parentId.isBlank() ? nullptr : byId.value(e.parentId.toString());
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, e.id.toString());
        byId.insert(e.id.toString(), node);
        fill(node, e);
        nodes.append(node);
    }
    return nodes;
}

void FitEntryColumns(QTreeWidget* tree, int stretchColumn, int codeColumn) {
    QHeaderView* header = tree->header();
    const QFontMetrics metrics(header->font());
    int used = 0;
    for (int c = 0; c < tree->columnCount(); ++c) {
        if (c == stretchColumn || tree->isColumnHidden(c))
            continue;
        int width = 0;
        // A title may hold line breaks; the widest line counts, not the whole text.
        for (const QString& line : tree->headerItem()->text(c).split(u'\n'))
            width = std::max(width, metrics.horizontalAdvance(line));
        width += 24;
        // A code column titled 30 pixels wide gets 54 with the margin and is then raised to 80.
        if (c == codeColumn)
            width = std::max(width, 80);
        header->resizeSection(c, width);
        used += width;
    }
    // With a viewport of 700 and 420 used, the stretch column gets 280; with 600 used it still
    // gets 200 and the columns run past the viewport.
    header->resizeSection(stretchColumn, std::max(200, tree->viewport()->width() - used));
}

void SetMaskMember(db::Query& q, const QString& mask, const Variant& owner, const Variant& entry,
                   bool member) {
    // The insert checks for an existing row first, so putting in a member twice adds no second
    // row; taking out one that is not there deletes nothing.
    if (member)
        fds::execStatement(
            q,
            QStringLiteral(
                "insert into dbo.Object_Msk (MasterID, CodeID, MskID) select $1::text, $2::uuid, $3::uuid "
                "where not exists (select 1 from dbo.Object_Msk where MasterID = "
                "$1::text::citext and CodeID = $2::uuid and MskID = $3::uuid)"),
            {Variant(mask), fds::idParam(owner), fds::idParam(entry)});
    else
        fds::execStatement(q,
                           QStringLiteral("delete from dbo.Object_Msk where MasterID = $1::text::citext and "
                                          "CodeID = $2::uuid and MskID = $3::uuid"),
                           {Variant(mask), fds::idParam(owner), fds::idParam(entry)});
}

} // namespace zelm::qiv
