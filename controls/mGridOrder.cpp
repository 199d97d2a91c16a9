// The grid's own order of rows: the columns' title filters, then their sort order.

#include "DisplayFormat.h"
#include "mGrid.h"
#include "mGridModel.h"
#include "uTable.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <limits>

namespace zelm {

using db::FieldType;

namespace {

// Picks which of the three value vectors in SortColumn is filled, and so how two rows are
// compared. Integer also stands for booleans and for dates turned into counts.
enum class KeyKind { Integer, Real, Text };

// One column's values as keys, read once: sorting compares plain numbers or collation keys.
struct SortColumn {
    KeyKind kind = KeyKind::Text;
    bool descending = false;
    // Indexed by dataset row, like the value vector in use, and sized for all rows rather than
    // those that passed the filters. A row flagged here is placed by the null rule and its stored
    // value is not compared.
    std::vector<char> null;
    std::vector<std::int64_t> integer;
    std::vector<double> real;
    std::vector<QCollatorSortKey> text;
};

// Types not named here fall to Text. makeFilter uses the same split to decide whether an operand
// may be read as a number.
KeyKind kindOf(FieldType t) {
    switch (t) {
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Bool:
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::DateTimeTz:
        return KeyKind::Integer;
    case FieldType::Numeric:
    case FieldType::Double:
        return KeyKind::Real;
    default:
        return KeyKind::Text;
    }
}

// Dates give days and timestamps give milliseconds. The units never meet in one comparison,
// because a column has one field type. The caller leaves null fields out.
std::int64_t integerKey(const db::Field& f) {
    switch (f.type()) {
    case FieldType::Date:
        return f.asDate().toJulianDay();
    case FieldType::DateTime:
    case FieldType::DateTimeTz:
        return f.asDateTime().toMSecsSinceEpoch();
    default:
        return f.asInt64();
    }
}

// One collator per thread, built on first use. Sort keys and text conditions both go through it,
// so they agree on order: case is ignored, and digits compare as numbers, which puts "Row 2"
// before "Row 10".
QCollator& collator() {
    static thread_local QCollator c = [] {
        QCollator made(QLocale(QLocale::Russian, QLocale::Russia));
        made.setCaseSensitivity(Qt::CaseInsensitive);
        made.setNumericMode(true);
        return made;
    }();
    return c;
}

// A title condition: an operator and its operand; numbers and dates compare by value.
struct ColumnFilter {
    const TmGridColumn* column = nullptr;
    int source = -1;
    // An empty set means no value list, not a list that rejects everything.
    QSet<QString> values;
    enum class Op { None, Contains, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual } op = Op::None;
    QString operand;
    // True when the operand was read as a number or date. Otherwise the comparison signs work on
    // the shown text through the collator.
    bool byValue = false;
    // For date and timestamp columns this is the Julian day of the operand.
    double number = 0;
    bool plainText = false;
};

// Splits the title condition into a sign and an operand. On a Numeric column ">= 1 500,5" gives
// GreaterEqual, the operand "1 500,5", then number 1500.5 with byValue set.
ColumnFilter makeFilter(const TmGridColumn* column, int source, FieldType type) {
    ColumnFilter f;
    f.column = column;
    f.source = source;
    for (const QString& v : column->filterValues())
        f.values.insert(v);
    QString text = column->filterText().trimmed();
    // With no condition op stays None, but the value list gathered above still filters.
    if (text.isEmpty())
        return f;
    using Op = ColumnFilter::Op;
    // The two-character signs must come first: were "<" tried before "<>", the text "<>5" would be
    // read as Less with the operand ">5".
    static const std::pair<const char*, Op> ops[] = {{"<>", Op::NotEqual},  {">=", Op::GreaterEqual},
                                                     {"<=", Op::LessEqual}, {"=", Op::Equal},
                                                     {">", Op::Greater},    {"<", Op::Less}};
    f.op = Op::Contains;
    for (const auto& [sign, op] : ops)
        if (text.startsWith(QLatin1String(sign))) {
            f.op = op;
            text = text.mid(int(qstrlen(sign))).trimmed();
            break;
        }
    f.operand = text;
    if (f.op != Op::Contains) {
        bool ok = false;
        if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::DateTimeTz) {
            // The operand names a day even for timestamp columns, and orderedRows cuts the field
            // to its day to match. A text that is no such date leaves byValue false.
            const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
            ok = d.isValid();
            f.number = double(d.toJulianDay());
        } else if (kindOf(type) != KeyKind::Text) {
            QString n = text;
            n.remove(u' ').remove(QChar(0xA0)).replace(u',', u'.');
            f.number = n.toDouble(&ok);
        }
        f.byValue = ok;
    }
    return f;
}

// Here c is the three-way result of value against operand: negative, zero or positive.
bool compareOp(ColumnFilter::Op op, int c) {
    using Op = ColumnFilter::Op;
    switch (op) {
    case Op::Equal:
        return c == 0;
    case Op::NotEqual:
        return c != 0;
    case Op::Less:
        return c < 0;
    case Op::LessEqual:
        return c <= 0;
    case Op::Greater:
        return c > 0;
    case Op::GreaterEqual:
        return c >= 0;
    default:
        return true;
    }
}

// One number column: its values travel with the rows, so the sort reads them in place. The rows come in
// ascending order, so breaking ties by the row keeps the sort stable. Null is lower than any value.
template <typename T>
void sortPairs(std::vector<int>& rows, const std::vector<T>& values, const std::vector<char>& null,
               bool descending) {
    // rows is both input and output, so the values and the nulls are gathered completely before
    // the first write. Together they number rows.size(), so the writes fill it exactly.
    std::vector<std::pair<T, int>> pairs;
    pairs.reserve(rows.size());
    for (int r : rows)
        if (!null[size_t(r)])
            pairs.emplace_back(values[size_t(r)], r);
    if (descending)
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
            // The tie test stays ascending by row. Values 5, 3, 5 in rows 0, 1, 2 give 0, 2, 1;
            // reversing an ascending sort would give 2, 0, 1.
            return b.first < a.first || (!(a.first < b.first) && a.second < b.second);
        });
    else
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
            return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
        });
    std::vector<int> nulls;
    for (int r : rows)
        if (null[size_t(r)])
            nulls.push_back(r);
    size_t i = 0;
    // Ascending puts the nulls first, descending last.
    if (!descending)
        for (int r : nulls)
            rows[i++] = r;
    for (const auto& p : pairs)
        rows[i++] = p.second;
    if (descending)
        for (int r : nulls)
            rows[i++] = r;
}

// Takes Integer and Real keys only. A Text key would reach the second branch, where key.real is
// empty.
void sortByOneKey(std::vector<int>& rows, const SortColumn& key) {
    if (key.kind == KeyKind::Integer)
        sortPairs(rows, key.integer, key.null, key.descending);
    else
        sortPairs(rows, key.real, key.null, key.descending);
}

} // namespace

// Filters first, walking the rows in ascending order, then reads the keys of the sort columns and
// sorts what is left. The result holds dataset row numbers; the dataset itself is not reordered.
// It needs a dataset and a sourceColumns_ entry per grid column.
std::vector<int> GridModel::orderedRows() {
    db::Dataset* ds = dataset();
    const int n = ds->recordCount();
    std::vector<int> rows;
    rows.reserve(size_t(n));

    std::vector<ColumnFilter> filters;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        const TmGridColumn* col = grid_->column(c);
        const int src = sourceColumns_[size_t(c)];
        if (src >= 0 && col->isFiltered())
            filters.push_back(makeFilter(col, src, ds->field(src).type()));
    }
    // A text field without a format shows its text as it is: read it without making the cell's text.
    for (ColumnFilter& f : filters)
        f.plainText = ds->field(f.source).type() == FieldType::Text && f.column->displayFormat().isEmpty() &&
                      FieldDisplayFormat(*ds, f.column->fieldName()).isEmpty();
    // A row being added stays in sight, whatever the filters say, until it is posted.
    const int adding = insertingRow_ >= 0                        ? insertingRow_
                       : ds->state() == db::DatasetState::Insert ? ds->currentRow()
                                                                 : -1;
    // Conditions of different columns are joined by "and", and the first that fails ends the row.
    // When no row is being added, adding is -1 and matches no r.
    for (int r = 0; r < n; ++r) {
        bool pass = true;
        for (const ColumnFilter& f : filters) {
            if (r == adding)
                break;
            // The value list and the text condition are on the text the cell shows.
            const QString shown =
                f.plainText ? ds->fieldAt(r, f.source).asString() : grid_->displayText(r, f.column);
            if (!f.values.isEmpty() && !f.values.contains(shown)) {
                pass = false;
                break;
            }
            if (f.op == ColumnFilter::Op::None)
                continue;
            if (f.op == ColumnFilter::Op::Contains) {
                pass = shown.contains(f.operand, Qt::CaseInsensitive);
            } else if (f.byValue) {
                // The field is compared rather than its shown text, so rounding in the display
                // format does not count: a 2.46 shown as 2.5 fails "=2,5".
                const db::Field field = ds->fieldAt(r, f.source);
                if (field.isNull()) {
                    // A null satisfies "<>" and no other sign.
                    pass = f.op == ColumnFilter::Op::NotEqual;
                } else {
                    const FieldType t = field.type();
                    // Timestamps lose their time here, so "=05.03.2024" keeps the whole day and
                    // ">05.03.2024" begins with the next one.
                    const double v = t == FieldType::Date ? field.asDate().toJulianDay()
                                     : t == FieldType::DateTime || t == FieldType::DateTimeTz
                                         ? field.asDateTime().date().toJulianDay()
                                         : field.asDouble();
                    pass = compareOp(f.op, v < f.number ? -1 : v > f.number ? 1 : 0);
                }
            } else {
                pass = compareOp(f.op, collator().compare(shown, f.operand));
            }
            if (!pass)
                break;
        }
        if (pass)
            rows.push_back(r);
    }

    // A negative sortIndex means the column is not sorted; the others rank by it, lowest first.
    // Columns sharing an index keep their grid order through the stable sort below.
    std::vector<std::pair<int, const TmGridColumn*>> by;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        const TmGridColumn* col = grid_->column(c);
        if (col->sortIndex() >= 0 && sourceColumns_[size_t(c)] >= 0)
            by.emplace_back(col->sortIndex(), col);
    }
    if (by.empty())
        return rows;
    std::stable_sort(by.begin(), by.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SortColumn> keys(by.size());
    for (size_t k = 0; k < by.size(); ++k) {
        SortColumn& key = keys[k];
        const int src = sourceColumn(by[k].second);
        key.kind = kindOf(ds->field(src).type());
        key.descending = by[k].second->sortOrder() == Qt::DescendingOrder;
        // Keys are kept for rows the filters dropped as well, so that a row number from rows
        // indexes them directly.
        key.null.resize(size_t(n));
        switch (key.kind) {
        case KeyKind::Integer:
            key.integer.resize(size_t(n));
            break;
        case KeyKind::Real:
            key.real.resize(size_t(n));
            break;
        case KeyKind::Text:
            key.text.reserve(size_t(n));
            break;
        }
        for (int r = 0; r < n; ++r) {
            const db::Field f = ds->fieldAt(r, src);
            key.null[size_t(r)] = f.isNull();
            try {
                switch (key.kind) {
                case KeyKind::Integer:
                    // The 0 is only a filler, since the null flag decides the row's place.
                    key.integer[size_t(r)] = key.null[size_t(r)] ? 0 : integerKey(f);
                    break;
                case KeyKind::Real:
                    key.real[size_t(r)] = f.asDouble();
                    break;
                case KeyKind::Text:
                    key.text.push_back(collator().sortKey(f.asString()));
                    break;
                }
            } catch (const db::DbException&) {
                key.null[size_t(r)] = true;
            }
        }
    }
    // A single number or date key takes the quicker path. It places nulls and ties as the general
    // comparison below does, so both give the same order.
    if (keys.size() == 1 && keys[0].kind != KeyKind::Text) {
        sortByOneKey(rows, keys[0]);
        return rows;
    }
    // Keys are tried in rank order and the first difference decides. Rows equal in all of them
    // keep their dataset order, because the sort is stable and rows come in ascending.
    std::stable_sort(rows.begin(), rows.end(), [&keys](int a, int b) {
        for (const SortColumn& key : keys) {
            const bool na = key.null[size_t(a)];
            const bool nb = key.null[size_t(b)];
            int c = 0;
            if (na || nb) {
                // Two nulls tie and leave the choice to the next key. A lone null is lower, which
                // the descending flip below turns into last.
                c = na == nb ? 0 : na ? -1 : 1;
            } else {
                switch (key.kind) {
                case KeyKind::Integer:
                    // Compared rather than subtracted, since the difference of two 64-bit keys
                    // could overflow.
                    c = key.integer[size_t(a)] < key.integer[size_t(b)]
                            ? -1
                            : key.integer[size_t(a)] > key.integer[size_t(b)];
                    break;
                case KeyKind::Real:
                    c = key.real[size_t(a)] < key.real[size_t(b)] ? -1
                                                                  : key.real[size_t(a)] > key.real[size_t(b)];
                    break;
                case KeyKind::Text:
                    c = key.text[size_t(a)].compare(key.text[size_t(b)]);
                    break;
                }
            }
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        // Equal rows must answer false, or the comparison would break the strict ordering that
        // std::stable_sort requires.
        return false;
    });
    return rows;
}

} // namespace zelm
