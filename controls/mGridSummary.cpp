#include "DisplayFormat.h"
#include "mGrid.h"
#include "mGridModel.h"

namespace zelm {

using db::FieldType;

Variant TmGrid::summaryValue(const TmGridColumn* column, TSummaryKind kind, const QList<int>& rows) const {
    db::Dataset* ds = dataset();
    const int src = model_->sourceColumn(column);
    if (kind == TSummaryKind::skNone)
        return Variant::null();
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

Variant TmGrid::footerValue(const TmGridColumn* column) const {
    QList<int> rows;
    if (const db::Dataset* ds = dataset())
        for (int r = 0; r < ds->recordCount(); ++r)
            rows << r;
    return summaryValue(column, column->footerKind(), rows);
}

QString TmGrid::footerText(const TmGridColumn* column) const {
    const Variant v = footerValue(column);
    if (v.isNull())
        return {};
    return FormatDecimalText(column->footerFormat(), v.toString());
}

} // namespace zelm
