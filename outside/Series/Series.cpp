// Series: the batch picker of one goods item.
#include "outside/common/ChoiceList.h"
#include "outside/common/Guarded.h"

#include "platform/TextBuffer.h"
#include "platform/Window.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmVar.h"

using namespace zelm;

namespace {
const QString batches = QStringLiteral("select p.RowGuid, p.Series::text as Series, p.Price from dbo.Price p "
                                       "where p.MasterID = $1::uuid order by p.Series");

// The row chosen among the goods' batches: -1 closed without a choice, -2 nothing to choose.
int pickBatch(db::Dataset& rows, const Variant& goods) {
    if (!outside::isGuid(goods))
        return -2;
    return outside::chooseRow(QStringLiteral("Партии"), rows, batches, {goods});
}
} // namespace

// Doc_Prg(query, window, request, Srm): the chosen batch goes into Series of the request, Null when none
// was chosen.
ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle, RecDll* PP, VarSrm*) {
    if (!PP)
        return;
    PP->Series = Variant::null();
    if (!DS || !DS->connection())
        return;
    outside::guarded(nullptr, [&] {
        db::Dataset rows(DS->connection());
        const int row = pickBatch(rows, PP->RowGuid);
        if (row >= 0)
            PP->Series = rows.fieldAt(row, rows.fieldIndex(QStringLiteral("Series"))).asVariant();
    });
}

// GetLot(text answer, query, goods, Srm): the chosen batch's RowGuid, empty when closed without a
// choice, "-" when the goods has no batch.
ZELM_EXPORT void GetLot(TextBuffer* Result, db::Dataset* DS, Variant GoodsID, VarSrm*) {
    writeText(Result, QStringLiteral("-"));
    if (!DS || !DS->connection())
        return;
    outside::guarded(nullptr, [&] {
        db::Dataset rows(DS->connection());
        const int row = pickBatch(rows, GoodsID);
        if (row == -1)
            writeText(Result, QString());
        else if (row >= 0)
            writeText(Result, rows.fieldAt(row, 0).asString());
    });
}
