/*
 * Reads, writes and removes one text per owner and field name in dbo.VarTvl. The forms call
 * keyProblem first, and only with a usable key do they create the editor that calls readText and
 * storeText.
 */
#include "F_RtfStore.h"

#include "outside/common/Guarded.h"
#include "runtime/F_DataSetSql.h"

namespace zelm::rtf {

// The owner is checked first, so when both are missing only the owner is reported. A field name of
// blanks counts as missing.
QString keyProblem(const Variant& owner, const QString& field) {
    if (!outside::isGuid(owner))
        return QStringLiteral("Не указан объект, которому принадлежит текст");
    if (field.trimmed().isEmpty())
        return QStringLiteral("Не указано имя текста");
    return {};
}

QString readText(db::Query& q, const Variant& owner, const QString& field) {
    return fds::openValue(q, QStringLiteral("select dbo.GetTvl($1::uuid, $2::text)"), {owner, Variant(field)})
        .toString();
}

// The delete compares the name as citext, so "header" also removes the row of "HEADER".
void storeText(db::Query& q, const Variant& owner, const QString& field, const QString& text) {
    if (text.isEmpty()) {
        fds::execStatement(
            q,
            QStringLiteral(
                "delete from dbo.VarTvl where MasterID = $1::uuid and FieldName = $2::text::citext"),
            {owner, Variant(field)});
        return;
    }
    // One statement serves first and later saves: a second store for the same key replaces TVL. It
    // relies on a unique index over MasterID and FieldName.
    fds::execStatement(q,
                       QStringLiteral("insert into dbo.VarTvl (MasterID, FieldName, TVL) values ($1::uuid, "
                                      "$2::text, $3::text) on conflict (MasterID, FieldName) do update set "
                                      "TVL = excluded.TVL"),
                       {owner, Variant(field), Variant(text)});
}

} // namespace zelm::rtf
