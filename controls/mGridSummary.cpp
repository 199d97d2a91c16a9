/*
 * Works out the sums of group rows and of the footer. A footer is added up over the shown rows
 * when the dataset is fully read, and otherwise taken from totals the dataset supplies. Those
 * totals are asked for once for all columns and kept until serverFootersValid_ is cleared. Both
 * ways give the same kind of value for a field type, so the footer text is formatted alike.
 */
#include "DisplayFormat.h"
#include "mGrid.h"
#include "mGridModel.h"

#include <algorithm>

namespace zelm {

using db::FieldType;

// Every kind other than none and count is added up as a sum. No rows give a zero sum, not null.
Variant TmGrid::summaryValue(const TmGridColumn* column, TSummaryKind kind, const QList<int>& rows) const {
    db::Dataset* ds = dataset();
    const int src = model_->sourceColumn(column);
    if (kind == TSummaryKind::skNone)
        return Variant::null();
    // Without a field a count is still 0, while a sum is null, which footerText shows as nothing.
    if (!ds || src < 0)
        return kind == TSummaryKind::skCount ? Variant(0) : Variant::null();
    if (kind == TSummaryKind::skCount) {
        int n = 0;
        for (int r : rows)
            n += !ds->fieldAt(r, src).isNull();
        return Variant(n);
    }
    const FieldType type = ds->field(src).type();
    // Integers and money add up exactly; money keeps four places as the database does.
    std::int64_t exact = 0;
    double real = 0;
    for (int r : rows) {
        const db::Field f = ds->fieldAt(r, src);
        if (f.isNull())
            continue;
        try {
            switch (type) {
            case FieldType::Int32:
            case FieldType::Int64:
                exact += f.asInt64();
                break;
            case FieldType::Numeric:
                // Added as scaled integers, so cents do not drift: 1.25 and 2.10 add as 12500 +
                // 21000 = 33500, which is 3.35.
                exact += f.asCurrency();
                break;
            default:
                real += f.asDouble();
                break;
            }
        } catch (const db::DbException&) {
            // A text that is no number adds nothing.
        }
    }
    switch (type) {
    case FieldType::Int32:
    case FieldType::Int64:
        return Variant(static_cast<long long>(exact));
    case FieldType::Numeric:
        return Variant::currency(exact);
    default:
        return Variant(real);
    }
}

Variant TmGrid::serverFooter(const TmGridColumn* column) const {
    db::Dataset* ds = dataset();
    if (!serverFootersValid_) {
        std::vector<std::pair<int, bool>> wanted;
        // Columns without a footer get an entry too, with -1 as the dataset column. The totals are
        // looked up below by position in columns_, so leaving one out would shift the rest.
        for (const TmGridColumn* c : columns_)
            wanted.emplace_back(c->footerKind() == TSummaryKind::skNone ? -1 : model_->sourceColumn(c),
                                c->footerKind() == TSummaryKind::skCount);
        serverFooters_ = ds->totals(wanted);
        serverFootersValid_ = true;
    }
    const auto at = std::find(columns_.begin(), columns_.end(), column);
    const Variant v =
        at == columns_.end() ? Variant::null() : serverFooters_.at(size_t(at - columns_.begin()));
    const int src = model_->sourceColumn(column);
    // Must come before the null test, so that a missing count reads as 0 rather than as an empty
    // footer.
    if (column->footerKind() == TSummaryKind::skCount)
        return Variant(v.isNull() ? 0 : v.toInt());
    if (v.isNull() || src < 0)
        return v;
    // The same kinds as the sums over the rows in memory.
    switch (ds->field(src).type()) {
    case FieldType::Int32:
    case FieldType::Int64:
        return Variant(static_cast<long long>(v.toInt64()));
    case FieldType::Numeric:
        return Variant::currency(v.toCurrency());
    default:
        return Variant(v.toDouble());
    }
}

Variant TmGrid::footerValue(const TmGridColumn* column) const {
    // A footer of kind none skips the totals and gets its null from summaryValue.
    if (db::Dataset* ds = dataset(); ds && !ds->hasAllRows() && column->footerKind() != TSummaryKind::skNone)
        return serverFooter(column);
    // Over the rows the filters leave.
    const std::vector<int> shown = model_->shownRows();
    return summaryValue(column, column->footerKind(), QList<int>(shown.begin(), shown.end()));
}

QString TmGrid::footerText(const TmGridColumn* column) const {
    const Variant v = footerValue(column);
    if (v.isNull())
        return {};
    return FormatDecimalText(column->footerFormat(), v.toString());
}

} // namespace zelm
