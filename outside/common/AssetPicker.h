#pragma once

// The fixed-asset pickers: objects of one class to choose from; the choice is written into the request
// (Code, RowGuid and the field it fills) and, when a window is given, announced to it by WM_USER with the
// request's MessageID and 1.

#include "ChoiceList.h"
#include "Guarded.h"

#include "platform/Window.h"
#include "runtime/ZelmVar.h"

namespace zelm::outside {

inline void pickAsset(const QString& classId, const QString& title, db::Dataset* DS, WindowHandle wnd,
                      RecDll* PP) {
    if (!DS || !DS->connection() || !PP)
        return;
    guarded(nullptr, [&] {
        db::Dataset rows(DS->connection());
        const int row =
            chooseRow(title, rows,
                      QStringLiteral("select o.RowGuid, o.Code::text as Code, o.Title from dbo.Object o "
                                     "where o.ClassID = $1::citext order by o.Code"),
                      {Variant(classId)});
        if (row < 0)
            return;
        PP->RowGuid = rows.fieldAt(row, 0).asVariant();
        PP->Code = rows.fieldAt(row, 1).asVariant();
        // The answer names the field it fills: the one the caller asked for, else analytic 2.
        if (PP->FieldName.isBlank())
            PP->FieldName = Variant(QStringLiteral("UN_2"));
        if (wnd)
            sendNotice(wnd, PP->MessageID, 1);
    });
}

} // namespace zelm::outside
