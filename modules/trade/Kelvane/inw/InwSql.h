#pragma once

// The statements of the stocktaking sheet (kind 0, at the day chosen for it) and of the series re-sort
// sheet (kind 1, at the working date): every value a parameter, built without a form so that tests can
// read them.

#include "platform/Variant.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace zelm::kelvane {

enum class InwRows { All, Result, Uncounted };

// The advanced search of the goods window; an empty text adds no condition.
struct InwFilter {
    QString text; // only digits: the goods code starts with it; else the title contains it
    QString group, country, producer, model, year;
};

struct InwQuery {
    int kind = 0;         // 0 stocktaking, 1 re-sort
    Variant stock;        // the stock's RowGuid
    QDate date;           // the sheet's day
    bool detailed = true; // one row per batch; else one per goods
    bool boxes = false;   // quantities also in boxes and pieces
    bool noBarcodes = false;
    QString text; // goods code starting with it or title containing it; empty: all
    InwRows rows = InwRows::All;
    // The advanced search: its conditions in place of the text; the rows are listed one by one.
    std::optional<InwFilter> filter;
};

struct Statement {
    QString sql;
    std::vector<Variant> params;
};

Statement inwSheetSql(const InwQuery& q);

// The day the stocktaking sheet is proposed at: the newest stocktaking document not yet closed off (its
// header Flg 0), of the stock when one is given; Null when there is none.
Statement newestStocktakingSql(const Variant& stock);

} // namespace zelm::kelvane
