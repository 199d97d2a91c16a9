/*
 * Resolves batches in two ways: by queries on the Price table, where a code of given goods becomes
 * an id with its price or an id becomes its code, and by asking the user through module Series.
 * The caller lends the query object; the two table lookups replace its statement and result, so
 * values wanted from it must be read before. In findBatch a failed query is raised as an error,
 * while finding nothing comes back as Null.
 */
#include "BatchLookup.h"

#include "platform/Dialogs.h"
#include "platform/TextBuffer.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/ModuleCall.h"

namespace zelm::ulmaro {

namespace {
using GetLotFn = void(TextBuffer* Result, db::Dataset* DS, Variant GoodsID, VarSrm* Srm);
} // namespace

Batch findBatch(db::Query& q, const Variant& goods, const QString& code) {
    if (goods.isBlank())
        return {};
    // Ordering by RowGuid settles which row is taken when several share goods and series.
    q.setSql(QStringLiteral("select RowGuid, Price from dbo.Price where MasterID = $1::uuid and Series = $2 "
                            "order by RowGuid limit 1"));
    q.setParams({Variant(goods.toString()), Variant(code)});
    if (!q.open())
        fds::raise(q.lastError());
    if (q.rowCount() == 0)
        return {};
    return {q.value(0), q.value(1)};
}

Variant batchCode(db::Query& q, const Variant& id) {
    if (id.isBlank())
        return Variant::null();
    return fds::openValue(q, QStringLiteral("select Series::text from dbo.Price where RowGuid = $1::uuid"),
                          {Variant(id.toString())});
}

void refuseBatch(QWidget* parent) {
    showMessage(parent, {QStringLiteral("Окно сообщений"), QStringLiteral("Не правильная серия"),
                         MessageIcon::Error, MessageButtons::Ok, Answer::Ok});
}

QString pickSeries(db::Query& q, const Variant& goods, const Variant& date, const Variant& typeDoc,
                   VarSrm* Srm, const Variant& field) {
    ModuleCall call(q, QStringLiteral("Series.dll"));
    auto* open = call.require<exports::ObjectForm>("Doc_Prg");
    if (!open)
        return QString();
    RecDll rec;
    rec.RowGuid = goods;
    rec.MessageID = 3;
    rec.Ins = rec.Pst = rec.Del = rec.Mov = true;
    rec.TypePrice = Variant(1);
    rec.TypeDoc = typeDoc.isBlank() ? Variant(QString()) : typeDoc;
    rec.Date_Up = date;
    rec.FieldName = field;
    // The form gets the address of rec, so the chosen code can be read from rec.Series only after
    // open returns.
    open(call.dataset(), 0, &rec, Srm);
    return rec.Series.isBlank() ? QString() : rec.Series.toString();
}

QString getLot(db::Query& q, const Variant& goods, VarSrm* Srm, QWidget* parent) {
    ModuleCall call(q, QStringLiteral("Series.dll"));
    auto* fn = call.require<GetLotFn>("GetLot", parent);
    if (!fn)
        return QStringLiteral("-");
    TextBuffer answer;
    fn(&answer, call.dataset(), goods, Srm);
    return readText(&answer);
}

} // namespace zelm::ulmaro
