/*
 * Puts a document selection back to blank: Variants become explicit nulls, numbers zero and flags
 * false.
 */
#include "ZelmVar.h"

namespace zelm {

void TTolvane::Clear() {
    VDCID = Variant::null();
    TypeDoc = Variant::null();
    ContrID = Variant::null();
    GoodsID = Variant::null();
    DocID = Variant::null();
    DocVdcID = Variant::null();
    DocDate = Variant::null();
    Save = false;
    DocLoadWithSaldo = false;
    TypePay = 0;
    DocNum = 0;
}

} // namespace zelm
