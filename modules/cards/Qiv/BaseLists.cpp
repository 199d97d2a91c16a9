/*
 * Translates a kind of transfer list into an EntryQuery for ReadEntries, and checks and sets the
 * password of a branch database through SQL functions.
 */
#include "BaseLists.h"

#include "runtime/F_DataSetSql.h"

namespace zelm::qiv {

QStringList BaseListMasks(BaseList list) {
    if (list == BaseList::Stocks)
        return {QStringLiteral("STOCK")};
    return {QStringLiteral("VDC"), QStringLiteral("VDC_SALDO"), QStringLiteral("VDC_DISCOUNT")};
}

// The flags in Entry::member follow the order of BaseListMasks: for Documents index 1 is
// VDC_SALDO, for Stocks index 0 is the only one.
std::vector<Entry> ReadBaseEntries(db::Query& q, BaseList list, const Variant& base) {
    EntryQuery query;
    query.entryClass = list == BaseList::Stocks ? QStringLiteral("STOCK") : QStringLiteral("VDC");
    query.owner = base;
    query.masks = BaseListMasks(list);
    query.activeDocs = list == BaseList::Documents;
    return ReadEntries(q, query);
}

bool BasePasswordIsSet(db::Query& q, const Variant& base) {
    // No database chosen counts as no password, and the server is not asked.
    if (base.isBlank())
        return false;
    const bool set = fds::openValue(q, QStringLiteral("select dbo.Base_PswIsSet($1::uuid)"), {base}).toBool();
    q.close();
    return set;
}

void SetBasePassword(db::Query& q, const Variant& base, const QString& password) {
    fds::execStatement(q, QStringLiteral("select dbo.Base_PswSet($1::uuid, $2::text)"),
                       {fds::idParam(base), Variant(password)});
}

} // namespace zelm::qiv
