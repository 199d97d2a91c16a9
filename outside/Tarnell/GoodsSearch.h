#pragma once

#include "platform/Variant.h"

#include <QDate>
#include <QString>

namespace zelm::db {
class Dataset;
}

namespace zelm::tarnell {

// What the goods picker lists: objects of class GOODS whose code or title holds every word of the
// search text (any letter case), and, when a stock is given, only those with a positive balance there
// in the month of the date (or the last month kept).
struct GoodsFilter {
    QString words;
    Variant stockId; // blank: every goods item
    QDate date;
};

// Fields RowGuid, Code, Title, Price, ordered by code. False with the dataset's error on failure.
bool openGoods(db::Dataset& rows, const GoodsFilter& filter);

// A word as a LIKE pattern that matches it anywhere, its wildcard characters taken literally.
QString containsPattern(const QString& word);

} // namespace zelm::tarnell
