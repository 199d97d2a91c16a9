#pragma once

// The statements of the stock-goods and reservation tabs. The typed search text is always a parameter.

#include "platform/Variant.h"

#include <QString>
#include <vector>

namespace zelm::brunex {

struct TabStatement {
    QString sql;
    std::vector<Variant> params;
};

// The steps of a search, tried in order until one finds rows: empty text every row; a text without a
// blank the codes containing it, then the barcodes equal to it, then the titles containing it; a text
// with blanks the titles containing every word (two blanks in a row make an empty word, which every title
// contains).
std::vector<TabStatement> StockGoodsSearch(const QString& text);

// Every reservation in date order, with the titles, code, group and unit of what it names.
QString ReserveSql();

// Deletes the reservations older than DAYRESERVE days of the settings; none without the setting.
QString ReserveExpiredSql();

} // namespace zelm::brunex
