#pragma once
// The first look at an order, before its form is made: the header's kind, type and date.
#include "U_Dm.h"
#include "platform/Variant.h"

#include <QDateTime>
#include <optional>

namespace zelm::yarvel {

struct OrderHeader {
    Variant VDCID;
    int TypeDoc = 0;
    int TypePay = 0;
    QDateTime DocDate;
};

// Reads the header of DocID into dm.Sql_Help. A table without the column Card gets it first (derived from
// CardID, as the shipped schema has it). Empty when there is no such header.
std::optional<OrderHeader> readOrderHeader(TDm& dm, const Variant& DocID);

} // namespace zelm::yarvel
