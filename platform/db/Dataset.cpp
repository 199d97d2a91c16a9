/*
 * Keeps the rows of a statement, or of fields declared in memory, in typed columns, and serves
 * cursor moves, edits and write-back over them. Dataset forwards to Impl, which holds the state; a
 * Field carries a column and row number and goes through Impl for each access. open() fills the
 * columns, appendPage() adds later pages, and at() turns a row number into a place in the columns,
 * rereading a dropped page if needed. Edits change the columns at once; post() sends them to the
 * update table and cancel() restores the old row. Row changes must stay between their paired
 * signals.
 */
#include "Dataset.h"

#include "DatasetPaging.h"
#include "PgValue.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace zelm::db {

using detail::Cell;
using detail::Storage;

namespace {

// One column of values; only the vector of the column's storage kind is used.
struct Column {
    QString name;
    FieldType type = FieldType::Text;
    Storage storage = Storage::Text;
    // Calculated columns stand after those of the statement, an order the index arithmetic in Impl
    // relies on.
    bool calculated = false;
    // One flag a row, 1 for Null. It is kept for each storage kind, so its length is the number of
    // rows the column holds.
    std::vector<std::uint8_t> nulls;
    std::vector<std::int64_t> ints;
    std::vector<double> reals;
    std::vector<QString> texts;
    std::vector<QUuid> uuids;
    std::vector<QByteArray> blobs;

    Column(QString n, FieldType t, bool calc)
        : name(std::move(n)), type(t), storage(detail::storageOf(t)), calculated(calc) {}

    // Calls f with the one vector in use. The vectors differ in type, so f has to be a generic
    // lambda.
    template <typename F> void forData(F&& f) {
        switch (storage) {
        case Storage::Int:
            f(ints);
            break;
        case Storage::Real:
            f(reals);
            break;
        case Storage::Text:
            f(texts);
            break;
        case Storage::Uuid:
            f(uuids);
            break;
        case Storage::Blob:
            f(blobs);
            break;
        }
    }

    // Keeps the first n rows, or adds Null rows up to n.
    void resize(size_t n) {
        // Added rows get the flag 1 and a default value; rows that stay keep what they had. To
        // blank existing rows, callers resize to 0 first.
        nulls.resize(n, 1);
        forData([n](auto& v) { v.resize(n); });
    }
    void insertRow(size_t r) {
        nulls.insert(nulls.begin() + std::ptrdiff_t(r), 1);
        forData([r](auto& v) {
            using Value = typename std::decay_t<decltype(v)>::value_type;
            v.insert(v.begin() + std::ptrdiff_t(r), Value());
        });
    }
    void removeRow(size_t r) { eraseRows(r, 1); }
    // n Null rows before row r.
    void insertRows(size_t r, size_t n) {
        nulls.insert(nulls.begin() + std::ptrdiff_t(r), n, 1);
        forData([r, n](auto& v) {
            using Value = typename std::decay_t<decltype(v)>::value_type;
            v.insert(v.begin() + std::ptrdiff_t(r), n, Value());
        });
    }
    void eraseRows(size_t r, size_t n) {
        nulls.erase(nulls.begin() + std::ptrdiff_t(r), nulls.begin() + std::ptrdiff_t(r + n));
        forData(
            [r, n](auto& v) { v.erase(v.begin() + std::ptrdiff_t(r), v.begin() + std::ptrdiff_t(r + n)); });
    }

    // A Null row returns before the switch with the cell's value members untouched, so callers
    // test c.null first.
    Cell get(size_t r) const {
        Cell c;
        c.null = nulls[r] != 0;
        if (c.null)
            return c;
        switch (storage) {
        case Storage::Int:
            c.i = ints[r];
            break;
        case Storage::Real:
            c.d = reals[r];
            break;
        case Storage::Text:
            c.s = texts[r];
            break;
        case Storage::Uuid:
            c.u = uuids[r];
            break;
        case Storage::Blob:
            c.b = blobs[r];
            break;
        }
        return c;
    }
    // Null also overwrites the stored value, so an old text or byte array is not kept in memory
    // behind the flag.
    void set(size_t r, const Cell& c) {
        nulls[r] = c.null;
        switch (storage) {
        case Storage::Int:
            ints[r] = c.null ? 0 : c.i;
            break;
        case Storage::Real:
            reals[r] = c.null ? 0 : c.d;
            break;
        case Storage::Text:
            texts[r] = c.null ? QString() : c.s;
            break;
        case Storage::Uuid:
            uuids[r] = c.null ? QUuid() : c.u;
            break;
        case Storage::Blob:
            blobs[r] = c.null ? QByteArray() : c.b;
            break;
        }
    }
    // Two Nulls count as equal here, unlike in SQL. A numeric is held as its text, so 1.0 and 1.00
    // differ.
    bool equal(size_t r, const Cell& c) const {
        if ((nulls[r] != 0) != c.null)
            return false;
        if (c.null)
            return true;
        switch (storage) {
        case Storage::Int:
            return ints[r] == c.i;
        case Storage::Real:
            return reals[r] == c.d;
        case Storage::Text:
            return texts[r] == c.s;
        case Storage::Uuid:
            return uuids[r] == c.u;
        case Storage::Blob:
            return blobs[r] == c.b;
        }
        return false;
    }
};

struct FieldDef {
    QString name;
    FieldType type;
};

// Pages a statement when a dataset that drops pages reads to its end.
constexpr int readAhead = 10;

// The first match wins and case is ignored, so with two statement columns of one name the later
// one is reachable by number alone. Returns -1 when nothing matches.
int findColumn(const std::vector<Column>& columns, const QString& name) {
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(c);
    }
    return -1;
}

} // namespace

struct Dataset::Impl {
    Dataset* q;
    // Borrowed, and may be null for a dataset that lives in memory; code that sends statements
    // checks it or relies on a caller that did.
    Connection* connection;
    QString sql;
    // The element at index 0 is $1. Paging appends its own values after these.
    std::vector<Variant> params;
    QString updateTable;
    QStringList keyFields;
    // Used when the SQL is blank. Closing does not clear them, so the dataset can be opened again
    // with the same fields.
    std::vector<FieldDef> memoryFields;
    std::vector<FieldDef> calcFields;
    // Reading a page at a time: the order fields, the rows of a page (0: all at once), whether rows remain on
    // the server, whether reading them failed, and the order values of the last row read from the server.
    QStringList pageKeys;
    int pageSize = 0;
    bool more = false;
    // Stops further page reads, so that a view asking again on each repaint does not repeat a
    // failing statement. open() and close() clear it.
    bool fetchFailed = false;
    std::vector<Cell> pageLast;
    // Dropping pages far from the view: at most keptPages pages are held (0: every row read is), unless
    // fetchAll() asked for every row. The columns hold the rows from windowStart on; marks tell where each
    // page read starts and the order values of the row before it, to read it again.
    struct PageMark {
        std::vector<Cell> after; // empty: from the first row
        int first = 0;
        int rows = 0;
    };
    int keptPages = 0;
    // Set by fetchAll() and cleared by the next open(); while it is set trim() drops nothing.
    bool keepAll = false;
    // While views are told of rows changing, the window stays as it is: rows not held read as Null.
    int pinned = 0;
    // Counts instead of setting a flag, so that pins can nest, and unpins even when a handler
    // throws. While the count is above 0, hold() and trim() leave the window alone.
    struct Pin {
        explicit Pin(Impl* impl) : d(impl) { ++d->pinned; }
        ~Pin() { --d->pinned; }
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;
        Impl* d;
    };
    // Row r is at index r - windowStart in the columns: with a window from 200, row 215 is at
    // index 15.
    int windowStart = 0;
    // Ordered by first row and without gaps. Filled when the dataset drops pages, empty otherwise.
    std::vector<PageMark> marks;

    std::vector<Column> columns;
    // Counts the rows known, held or dropped. The number in the columns is held().
    int rows = 0;
    int current = -1;
    bool bof = true;
    bool eof = true;
    bool active = false;
    DatasetState state = DatasetState::Inactive;
    // The row being calculated, or -1 outside a calculation.
    int calcRow = -1;
    std::vector<Cell> original;         // the row before edit, for cancel and the key of the UPDATE
    std::vector<std::uint8_t> modified; // per column, in edit and insert state
    DatasetEvents events;
    DbError lastError;

    // Returns false so that a caller can record the error and leave in one statement.
    bool fail(const DbError& e) {
        lastError = e;
        return false;
    }
    bool fail(const char* sqlstate, const QString& message) {
        return fail(detail::clientError(sqlstate, message));
    }
    // For calls that return a value or a Field and so have no status to give. The error is also
    // kept in lastError before it is thrown.
    [[noreturn]] void raise(const char* sqlstate, const QString& message) {
        lastError = detail::clientError(sqlstate, message);
        throw DbException(lastError);
    }

    // Asks a "before" handler for permission; no handler means yes. A refusal and an exception
    // both become a recorded error and false, so the calling operation stops before it has changed
    // anything of its own.
    bool allow(const std::function<bool(Dataset&)>& handler) {
        if (!handler)
            return true;
        try {
            if (handler(*q))
                return true;
            return fail("", QStringLiteral("Действие отменено"));
        } catch (const DbException& e) {
            return fail(e.error());
        } catch (const std::exception& e) {
            return fail("", QString::fromUtf8(e.what()));
        }
    }
    // Runs after the change is done, so an exception from the handler goes on to the caller and
    // the change stays.
    void notify(const std::function<void(Dataset&)>& handler) {
        if (handler)
            handler(*q);
    }

    // A field without a row of its own follows the dataset: the current row, or the row being
    // calculated. One Field taken before a loop therefore reads each row in turn, and works within
    // onCalcFields too.
    int rowOf(const Field& f) const {
        if (f.row_ >= 0)
            return f.row_;
        return state == DatasetState::CalcFields ? calcRow : current;
    }
    Column& columnOf(const Field& f) {
        // A Field keeps a number, not a pointer, and the columns may have been rebuilt since it
        // was made, so the number is checked at each access.
        if (f.column_ < 0 || size_t(f.column_) >= columns.size())
            raise("42703", QStringLiteral("Нет поля с номером %1").arg(f.column_));
        return columns[size_t(f.column_)];
    }
    Cell cellOf(const Field& f) {
        const Column& c = columnOf(f);
        const int r = rowOf(f);
        if (r < 0 || r >= rows)
            return Cell();
        // at() has to run before isHeld(), because it may read the page. If the window is pinned
        // or the read failed, the row is still not held and reads as Null.
        const size_t local = at(r);
        return isHeld(r) ? c.get(local) : Cell();
    }
    template <typename F> auto read(const Field& f, F&& convert) {
        const Column& c = columnOf(f);
        // Conversion errors are noted in lastError and thrown on, so both ways of learning of them
        // agree.
        try {
            return convert(c.type, cellOf(f));
        } catch (const DbException& e) {
            lastError = e.error();
            throw;
        }
    }

    // Checks who may write what: a calculation may set calculated fields of its row, and edit or
    // insert state may set the other fields of the current row. Anything else raises 55000.
    void store(const Field& f, const std::function<Cell(FieldType)>& make) {
        Column& c = columnOf(f);
        if (state == DatasetState::CalcFields) {
            if (!c.calculated)
                raise("55000",
                      QStringLiteral("При расчёте задаются только вычисляемые поля, а не «%1»").arg(c.name));
        } else if (c.calculated) {
            raise("55000", QStringLiteral("Вычисляемое поле «%1» задаётся только при расчёте").arg(c.name));
        } else if (state != DatasetState::Edit && state != DatasetState::Insert) {
            raise("55000",
                  QStringLiteral("Набор данных не в режиме правки: поле «%1» не изменить").arg(c.name));
        }
        const int row = rowOf(f);
        if (row < 0 || row >= rows || (state != DatasetState::CalcFields && row != current))
            raise("55000", QStringLiteral("Изменять можно только текущую строку"));
        Cell cell;
        try {
            // The value is converted before the column is touched, so a value of the wrong type
            // leaves the cell and its modified mark as they were.
            cell = make(c.type);
        } catch (const DbException& e) {
            lastError = e.error();
            throw;
        }
        c.set(at(row), cell);
        // Calculated cells are not marked as modified, so they do not make a row count as changed.
        // Their callers send the signals.
        if (state != DatasetState::CalcFields) {
            modified[size_t(f.column_)] = 1;
            emit q->rowsChanged(row, row);
        }
    }

    // Puts a Null row before the current one, or at the end for append and for a dataset without a
    // current row. Pending edits are posted or cancelled first, which can itself change the row
    // count, so the position is worked out after that.
    bool insertAt(bool atEnd) {
        if (!requireActive() || !checkBrowseMode())
            return false;
        if (!allow(events.beforeScroll))
            return false;
        const int row = atEnd || current < 0 ? rows : current;
        // The window reaches the row, or the last row when the new one comes after it.
        const size_t local = row < rows ? at(row) : rows > 0 ? at(rows - 1) + 1 : 0;
        // Taken after the place in the columns is known, since at() reads no page while the window
        // is pinned.
        const Pin pin(this);
        emit q->rowAboutToBeInserted(row);
        for (Column& c : columns)
            c.insertRow(local);
        // The row counts toward the page it was put on; one added at the end goes to the last
        // page. With no pages marked this does nothing.
        markRows(row < rows ? row : rows - 1, 1);
        ++rows;
        emit q->rowInserted(row);
        original.clear();
        modified.assign(columns.size(), 0);
        state = DatasetState::Insert;
        bof = eof = false;
        // The new row often has the number the old current row had. Clearing the number first
        // makes setCurrent see a change and send its signal.
        current = -1;
        setCurrent(row);
        notify(events.afterScroll);
        return true;
    }

    std::vector<Cell> rowCells(int r) {
        std::vector<Cell> out;
        out.reserve(columns.size());
        // at() comes before the copying because it may read a dropped page and so refill the
        // columns.
        const size_t local = at(r);
        for (const Column& c : columns)
            out.push_back(c.get(local));
        return out;
    }

    // Statement fields go first and calculated ones last; columns.size() - calcFields.size() is
    // then the index of the first calculated column.
    void buildColumns(const std::vector<FieldDef>& base) {
        columns.clear();
        columns.reserve(base.size() + calcFields.size());
        for (const FieldDef& f : base)
            columns.emplace_back(f.name, f.type, false);
        for (const FieldDef& f : calcFields)
            columns.emplace_back(f.name, f.type, true);
    }

    bool duplicateNames() {
        for (size_t c = 0; c < calcFields.size(); ++c) {
            const int first = findColumn(columns, calcFields[c].name);
            // With 5 columns of which 2 are calculated, the second calculated one belongs at index
            // 4. A match found earlier means its name is taken. fail() returns false, so it is
            // negated to answer "yes, duplicates".
            if (first >= 0 && size_t(first) != columns.size() - calcFields.size() + c)
                return !fail("42701",
                             QStringLiteral("Поле «%1» уже есть в наборе данных").arg(calcFields[c].name));
        }
        return false;
    }

    // The first rows (at most limit) of a statement result replace the columns and rows.
    bool load(PGresult* r, int limit = std::numeric_limits<int>::max()) {
        // Paged callers ask the server for one row more than they want. The limit keeps that extra
        // row out, and the caller uses the full count to see that more remain.
        const int n = std::min(PQntuples(r), limit);
        const int nc = PQnfields(r);
        std::vector<FieldDef> defs;
        defs.reserve(size_t(nc));
        for (int c = 0; c < nc; ++c)
            defs.push_back({QString::fromUtf8(PQfname(r, c)), detail::fieldTypeFromOid(PQftype(r, c))});
        buildColumns(defs);
        if (duplicateNames())
            return false;
        // The rows start as Null, because readRows writes just the cells that have a value.
        for (Column& c : columns)
            c.resize(size_t(n));
        if (!readRows(r, n, 0)) {
            columns.clear();
            return false;
        }
        // The row count and window change once the values have been read. The page marks are left
        // to the caller, which knows whether pages are dropped.
        rows = n;
        windowStart = 0;
        marks.clear();
        return true;
    }

    // The first n rows of a result of the same columns into the rows from `at` on.
    bool readRows(PGresult* r, int n, int at) {
        const int nc = PQnfields(r);
        for (int i = 0; i < n; ++i) {
            const int row = at + i;
            for (int col = 0; col < nc; ++col) {
                // Skipped cells keep what is there, so the target rows must be Null on entry.
                if (PQgetisnull(r, i, col))
                    continue;
                // Result columns map to dataset columns by position. Calculated columns lie beyond
                // the result's count and are not touched.
                Column& c = columns[size_t(col)];
                const char* v = PQgetvalue(r, i, col);
                const int len = PQgetlength(r, i, col);
                bool ok = true;
                switch (c.type) {
                case FieldType::Text:
                    c.texts[size_t(row)] = QString::fromUtf8(v, len);
                    break;
                case FieldType::Uuid:
                    ok = detail::parseUuid(v, len, c.uuids[size_t(row)]);
                    break;
                case FieldType::Int32:
                case FieldType::Int64:
                    ok = detail::parseInt64(v, len, c.ints[size_t(row)]);
                    break;
                case FieldType::Numeric:
                    // Kept as the server's text, so that no digit is lost to a binary fraction.
                    c.blobs[size_t(row)] = QByteArray(v, len);
                    break;
                case FieldType::Double:
                    ok = detail::parseDouble(v, len, c.reals[size_t(row)]);
                    break;
                case FieldType::Bool:
                    // The text form of a boolean in PostgreSQL is "t" or "f".
                    c.ints[size_t(row)] = v[0] == 't';
                    break;
                case FieldType::Date:
                    ok = detail::parseDate(v, len, c.ints[size_t(row)]);
                    break;
                case FieldType::DateTime:
                    ok = detail::parseTimestamp(v, len, false, c.ints[size_t(row)]);
                    break;
                case FieldType::DateTimeTz:
                    ok = detail::parseTimestamp(v, len, true, c.ints[size_t(row)]);
                    break;
                case FieldType::Bytes:
                    ok = detail::parseByteaHex(v, len, c.blobs[size_t(row)]);
                    break;
                }
                if (!ok)
                    return fail("22P02",
                                QStringLiteral("Значение «%1» поля «%2» не читается как «%3»")
                                    .arg(QString::fromUtf8(v, len), QString::fromUtf8(PQfname(r, col)),
                                         detail::typeName(c.type)));
                // The flag is cleared after the value has parsed, so a cell that fails stays Null.
                c.nulls[size_t(row)] = 0;
            }
        }
        return true;
    }

    detail::ResultPtr run(const QByteArray& statement, const std::vector<std::optional<QByteArray>>& values) {
        if (!connection) {
            fail("08003", QStringLiteral("Набору данных не задано соединение"));
            return nullptr;
        }
        return detail::exec(*connection, statement, values, lastError);
    }

    // A statement that must return rows.
    detail::ResultPtr select(const QByteArray& statement,
                             const std::vector<std::optional<QByteArray>>& values) {
        detail::ResultPtr r = run(statement, values);
        // A statement such as an update without RETURNING succeeds without giving rows, which is
        // an error for a dataset.
        if (r && PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
            fail("", QStringLiteral("Запрос не вернул строк"));
            return nullptr;
        }
        return r;
    }

    detail::ResultPtr runSelect() { return select(sql.toUtf8(), paramValues()); }

    // The statements of the pages after the first are run again and again: each is prepared once on the
    // connection (by its text), so that the server does not plan it for every page.
    std::map<QByteArray, QByteArray> preparedPages;
    detail::ResultPtr selectPrepared(const QByteArray& statement,
                                     const std::vector<std::optional<QByteArray>>& values) {
        // Shared by the datasets of the process: prepared names belong to a connection, and two
        // datasets on one connection must not pick the same name.
        static std::atomic<int> names{0};
        auto it = preparedPages.find(statement);
        const bool prepare = it == preparedPages.end();
        // The name is entered before the statement is prepared, and taken out again below if that
        // first run fails. Otherwise the next call would execute a name the server may not know.
        if (prepare)
            it = preparedPages.emplace(statement, "zelm_page_" + QByteArray::number(++names)).first;
        detail::ResultPtr r =
            detail::execPrepared(*connection, it->second, statement, values, prepare, lastError);
        if (!r && prepare)
            preparedPages.erase(it);
        if (r && PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
            fail("", QStringLiteral("Запрос не вернул строк"));
            return nullptr;
        }
        return r;
    }
    void dropPrepared() {
        for (const auto& [text, name] : preparedPages) {
            // A failure to deallocate goes into a throwaway error, so that closing does not
            // overwrite the last real one. The caller checks that there is a connection.
            DbError ignored;
            detail::exec(*connection, "deallocate " + name, {}, ignored);
        }
        preparedPages.clear();
    }

    // Paging needs a page size and a statement; a dataset in memory is not paged even when a size
    // is set.
    bool paged() const { return pageSize > 0 && !sql.trimmed().isEmpty(); }

    std::vector<std::optional<QByteArray>> paramValues() const {
        std::vector<std::optional<QByteArray>> values;
        values.reserve(params.size());
        for (const Variant& p : params)
            values.push_back(detail::variantParam(p));
        return values;
    }

    std::vector<QByteArray> quotedKeys() const {
        std::vector<QByteArray> keys;
        // Quoting throws when the connection is not open, which is why runPage calls this inside
        // its try.
        for (const QString& k : pageKeys)
            keys.push_back(quote(k));
        return keys;
    }

    // Where a page starts: at the first row, after the last row read, or at the rows whose first order
    // field is Null.
    enum class From { Start, Last, FirstNull };

    // At most limit rows (0: all) of the statement in the page order.
    detail::ResultPtr runPage(From from, int limit, const std::vector<Cell>& bound = {}) {
        if (!connection) {
            fail("08003", QStringLiteral("Набору данных не задано соединение"));
            return nullptr;
        }
        try {
            std::vector<std::optional<QByteArray>> values = paramValues();
            QByteArray statement;
            // Null order values are not sent as parameters; afterNull tells the statement builder
            // about them. With 2 parameters and a bound of (5, Null), values ends as 3 entries,
            // afterNull is {false, true}, and the bound's numbering starts at $3.
            if (from == From::Last) {
                std::vector<bool> afterNull;
                for (size_t k = 0; k < bound.size(); ++k) {
                    afterNull.push_back(bound[k].null);
                    if (!bound[k].null)
                        values.push_back(detail::cellParam(
                            columns[size_t(findColumn(columns, pageKeys[int(k)]))].type, bound[k]));
                }
                statement = detail::pageStatement(sql.toUtf8(), quotedKeys(), &afterNull,
                                                  int(params.size()) + 1, limit);
                // These pages are prepared and reused under their text. The first page and the
                // page of Nulls go out as ordinary statements.
                return selectPrepared(statement, values);
            } else if (from == From::FirstNull) {
                statement = detail::firstNullStatement(sql.toUtf8(), quotedKeys(), limit);
            } else {
                statement = detail::pageStatement(sql.toUtf8(), quotedKeys(), nullptr, 0, limit);
            }
            return select(statement, values);
        } catch (const DbException& e) {
            fail(e.error());
            return nullptr;
        }
    }

    // The order values of the last row read from the server, to read on from; false when an order field is
    // not among the fields.
    bool rememberLast() {
        // Checks every order field before reading any value. A calculated field does not qualify,
        // as the server knows nothing of it.
        for (const QString& k : pageKeys) {
            const int c = findColumn(columns, k);
            if (c < 0 || columns[size_t(c)].calculated)
                return fail("42703", QStringLiteral("Поле порядка «%1» не найдено").arg(k));
        }
        // Without rows the bound is one Null cell per order field and not an empty vector, because
        // fetchAfter takes an empty bound to mean the start.
        pageLast = rows > 0 ? keysOf(rows - 1) : std::vector<Cell>(size_t(pageKeys.size()));
        return true;
    }

    // The order values of a row held.
    std::vector<Cell> keysOf(int row) {
        std::vector<Cell> keys;
        const size_t local = at(row);
        for (const QString& k : pageKeys) {
            const int c = findColumn(columns, k);
            keys.push_back(c < 0 ? Cell() : columns[size_t(c)].get(local));
        }
        return keys;
    }

    // Rows read from the server: at most limit (0: all) after a row (none: from the first row), with those
    // whose first order value is Null that a bound on it passed over.
    struct Fetched {
        detail::ResultPtr rows, tail;
        int n = 0, nTail = 0;
        bool more = false;
    };
    // Asks for one row over the limit to learn whether more remain. With a limit of 100, 101 rows
    // give n = 100 and more. If 60 come, the tail asks for 41; should all 41 arrive, 40 are used
    // and more is set again.
    bool fetchAfter(const std::vector<Cell>& bound, int limit, Fetched& f) {
        const bool fromStart = bound.empty();
        f.rows = runPage(fromStart ? From::Start : From::Last, limit > 0 ? limit + 1 : 0, bound);
        if (!f.rows)
            return false;
        const int got = PQntuples(f.rows.get());
        // The bound on the first order field passed over the rows where it is Null, which come last: a page
        // that came short goes on with them.
        if (!fromStart && !bound[0].null && (limit == 0 || got <= limit)) {
            f.tail = runPage(From::FirstNull, limit > 0 ? limit - got + 1 : 0);
            if (!f.tail)
                return false;
        }
        const int gotTail = f.tail ? PQntuples(f.tail.get()) : 0;
        f.n = limit > 0 ? std::min(got, limit) : got;
        f.nTail = limit > 0 ? std::min(gotTail, limit - f.n) : gotTail;
        f.more = limit > 0 && got + gotTail > limit;
        // readRows places values by position, so a table altered between two pages must be caught
        // here and not written into the wrong columns.
        const int fields = int(columns.size() - calcFields.size());
        if (PQnfields(f.rows.get()) != fields || (f.tail && PQnfields(f.tail.get()) != fields))
            return fail("", QStringLiteral("Следующая страница пришла с другими полями"));
        return true;
    }
    // The fetched rows into the columns from row `local` of the columns on (the rows are there, Null).
    bool place(const Fetched& f, int local) {
        // The tail follows directly after the first result, in the order the server would have
        // given them.
        return readRows(f.rows.get(), f.n, local) &&
               (!f.tail || readRows(f.tail.get(), f.nTail, local + f.n));
    }

    // ---- the window of a dataset that drops pages ----

    bool windowed() const { return keptPages > 0 && paged(); }
    // Measured on the flags of the first column, since the columns are resized together.
    int held() const { return columns.empty() ? 0 : int(columns.front().nulls.size()); }
    bool isHeld(int row) const { return row >= windowStart && row < windowStart + held(); }
    bool holdsAll() const { return windowStart == 0 && held() == rows; }
    // The place of a row in the columns, its page read again first when it was dropped.
    size_t at(int row) {
        // hold() may move windowStart, so the subtraction comes after it. Row numbers outside the
        // dataset cause no read, and callers check them separately.
        if (windowed() && !isHeld(row) && row >= 0 && row < rows)
            hold(row);
        return size_t(row - windowStart);
    }
    // The page a row is on.
    int pageOf(int row) const {
        // Finds the first page starting after the row and steps back one. With pages starting at
        // 0, 100 and 200, row 150 stops at index 2 and gives page 1. Without marks the answer is
        // -1.
        auto it = std::upper_bound(marks.begin(), marks.end(), row,
                                   [](int r, const PageMark& m) { return r < m.first; });
        return int(it - marks.begin()) - 1;
    }
    // The pages held: the first and the last.
    std::pair<int, int> heldPages() const {
        // The pair -1, -2 makes last - first + 1 come to 0 when nothing is held.
        return held() == 0 ? std::pair{-1, -2}
                           : std::pair{pageOf(windowStart), pageOf(windowStart + held() - 1)};
    }
    // Page marks for rows from `first` on, read after `after`: one a page.
    void addMarks(int first, int count, std::vector<Cell> after) {
        // 250 rows with a page size of 100 give pages of 100, 100 and 50. The later marks take
        // their bounds from the rows themselves, so the rows must be in the columns before this is
        // called.
        for (int s = 0; s < count; s += pageSize) {
            PageMark m;
            m.after = s == 0 ? std::move(after) : keysOf(first + s - 1);
            m.first = first + s;
            m.rows = std::min(pageSize, count - s);
            marks.push_back(std::move(m));
        }
    }
    // A row came (delta 1) or went (-1) on the page of `row`; the pages after it move.
    void markRows(int row, int delta) {
        const int p = pageOf(row);
        if (p < 0)
            return;
        // A page whose last row went keeps its mark with 0 rows, so page numbers do not shift.
        marks[size_t(p)].rows += delta;
        for (size_t k = size_t(p) + 1; k < marks.size(); ++k)
            marks[k].first += delta;
    }
    // Reads page p again before (front) or after the rows held; false with the error kept when it fails.
    bool readPage(int p, bool front) {
        PageMark& m = marks[size_t(p)];
        // Also needed because a limit of 0 means every row to fetchAfter.
        if (m.rows == 0)
            return true;
        Fetched f;
        if (!fetchAfter(m.after, m.rows, f))
            return false;
        // Null rows are opened up first and filled afterwards. At the front the window start moves
        // back by the same number, so rows already held keep their numbers.
        const int local = front ? 0 : held();
        for (Column& c : columns)
            c.insertRows(size_t(local), size_t(m.rows));
        if (front)
            windowStart -= m.rows;
        // Rows the server no longer has stay Null: the rows keep their numbers until the next load.
        if (!place(f, local))
            return false;
        // Calculated values were dropped with the page and are not on the server, so they are
        // worked out again.
        for (int r = m.first; r < m.first + m.rows; ++r)
            calc(r);
        return true;
    }
    // Holds the page of a row: the pages next to those held are added to them, any other page replaces them
    // (in edit or insert state the pages between are read too, so the row being edited stays).
    void hold(int row) {
        if (pinned)
            return;
        const int p = pageOf(row);
        if (p < 0)
            return;
        auto [first, last] = heldPages();
        const bool editing = state == DatasetState::Edit || state == DatasetState::Insert;
        // With pages 3 to 5 held, page 6 or 2 is joined to them, while page 9 empties the window
        // and is read alone. During an edit pages 6 to 9 are read instead, since the typed values
        // exist nowhere else.
        if (held() == 0 || (!editing && (p < first - 1 || p > last + 1))) {
            for (Column& c : columns)
                c.resize(0);
            windowStart = marks[size_t(p)].first;
            // An empty range just before p: the first loop below finds nothing to do and the
            // second reads p itself.
            first = p;
            last = p - 1;
        }
        bool ok = true;
        while (ok && p < first)
            ok = readPage(--first, true);
        while (ok && p > last)
            ok = readPage(++last, false);
        // Drops from the end farther from the page asked for. With pages 2 to 5 held and p = 2,
        // the middle is 3 and the last pages go.
        trim(p < first + (last - first) / 2);
    }
    // Drops pages while more are held than kept: those at the end away from the view.
    void trim(bool dropLast) {
        // An edited row holds values not yet on the server, so nothing is dropped until the edit
        // ends.
        if (!windowed() || keepAll || pinned || state == DatasetState::Edit || state == DatasetState::Insert)
            return;
        for (;;) {
            const auto [first, last] = heldPages();
            if (last - first + 1 <= keptPages)
                break;
            const PageMark& m = marks[size_t(dropLast ? last : first)];
            const int n = std::min(m.rows, held());
            for (Column& c : columns)
                c.eraseRows(dropLast ? size_t(held() - n) : 0, size_t(n));
            if (!dropLast)
                windowStart += n;
            // A page without rows frees nothing, so the range would stay the same and the loop
            // would not end.
            if (n == 0)
                break;
        }
    }

    // Every row of the statement into the columns, for a caller that needs them all at once (ordering,
    // export); the rows keep their numbers, those that came since are appended.
    bool reloadAll() {
        if (state != DatasetState::Browse)
            return fail("55000", QStringLiteral("Строки дочитываются только вне правки"));
        Fetched f;
        if (!fetchAfter({}, 0, f)) {
            fetchFailed = true;
            return false;
        }
        const Pin pin(this);
        const int count = f.n;
        const int before = rows;
        // Views can be told of added rows precisely, but fewer rows than before are announced as a
        // full reset.
        if (count < before)
            emit q->aboutToReset();
        for (Column& c : columns) {
            // Going through 0 blanks every row. A plain resize would keep old values, and a cell
            // now Null on the server would go on showing the old one.
            c.resize(0);
            c.resize(size_t(count));
        }
        windowStart = 0;
        marks.clear();
        more = false;
        if (!place(f, 0)) {
            rows = 0;
            fetchFailed = true;
            if (count < before)
                emit q->resetDone();
            return false;
        }
        // Sent before the count grows. With 500 rows before and 520 now, views hear of rows 500 to
        // 519 appended and then of rows 0 to 499 changed.
        if (count > before)
            emit q->rowsAboutToBeAppended(before, count - 1);
        rows = count;
        // The marks read their bounds from the new rows, so this follows both the filling and the
        // new count.
        addMarks(0, rows, {});
        rememberLast();
        calcAll();
        if (count < before) {
            current = std::min(current, rows - 1);
            emit q->resetDone();
        } else {
            if (count > before)
                emit q->rowsAppended(before, count - 1);
            if (before > 0)
                emit q->rowsChanged(0, before - 1);
        }
        return true;
    }

    // Reads the pages held again from where they start; pages after them move by the rows they gained or
    // lost. At the end, rows that came since are read too, a page of them at most.
    bool refreshWindow() {
        // Rows may be known while none is held, for instance after a failed read. The current
        // row's page is then read to have a window to refresh.
        if (held() == 0 && rows > 0)
            at(std::max(current, 0));
        const auto [first, last] = heldPages();
        const bool atEnd = windowStart + held() == rows;
        const int oldHeld = held();
        Fetched f;
        // With the window at the end, one page more is asked for, so that rows added since come
        // in. Without any page there is nothing to read and the answer is true.
        if (first < 0 || !fetchAfter(marks[size_t(first)].after, atEnd ? oldHeld + pageSize : oldHeld, f))
            return first < 0;
        std::vector<Cell> key;
        std::vector<int> keyColumns;
        // The key is copied before the columns are overwritten. A key field that is not found
        // leaves the key short, and the search below is then skipped.
        if (isHeld(current))
            for (const QString& k : keyFields) {
                const int c = findColumn(columns, k);
                if (c < 0)
                    break;
                keyColumns.push_back(c);
                key.push_back(columns[size_t(c)].get(size_t(current - windowStart)));
            }
        const int count = f.n + f.nTail;
        const Pin pin(this);
        emit q->aboutToReset();
        for (Column& c : columns) {
            c.resize(0);
            c.resize(size_t(count));
        }
        const bool ok = place(f, 0);
        // With 200 rows held and 195 returned this is -5: the total falls by 5 and the pages after
        // the window start 5 rows earlier.
        const int delta = count - oldHeld;
        // Copied because the marks of the window are cut off two lines below and built anew from
        // the same starting bound.
        const std::vector<Cell> after = marks[size_t(first)].after;
        std::vector<PageMark> later(marks.begin() + last + 1, marks.end());
        marks.resize(size_t(first));
        rows += delta;
        addMarks(windowStart, count, after);
        for (PageMark& m : later) {
            m.first += delta;
            marks.push_back(std::move(m));
        }
        // Just a window at the end says anything about what follows the last known row; otherwise
        // the bound for further reading stays as it was.
        if (atEnd) {
            more = f.more;
            rememberLast();
        }
        int row = -1;
        if (!key.empty() && key.size() == size_t(keyFields.size()))
            for (int i = 0; i < count && row < 0; ++i) {
                bool same = true;
                for (size_t k = 0; k < key.size() && same; ++k)
                    same = columns[size_t(keyColumns[k])].equal(size_t(i), key[k]);
                if (same)
                    row = windowStart + i;
            }
        // If the row is gone, or was not held, the cursor keeps its number, capped at the last
        // row; with no rows that is -1.
        current = row >= 0 ? row : std::min(current, rows - 1);
        bof = eof = rows == 0;
        modified.assign(columns.size(), 0);
        calcAll();
        emit q->resetDone();
        emit q->currentRowChanged(current);
        notify(events.afterScroll);
        return ok;
    }

    // Rows after the last one read (at most limit, 0: all) appended to the rows.
    bool appendPage(int limit) {
        if (!active)
            return fail("55000", QStringLiteral("Набор данных закрыт"));
        // A view that asks for more while told of rows changing gets them later.
        if (!more || fetchFailed || pinned)
            return true;
        // A page read may drop other pages and extend the rows, which must not happen around a row
        // being edited.
        if (state != DatasetState::Browse)
            return fail("55000", QStringLiteral("Строки дочитываются только вне правки"));
        // The new rows follow the rows held: the last page read is held again when the view went elsewhere,
        // so that views can still read the row before the new ones.
        if (windowed() && rows > 0 && windowStart + held() != rows)
            at(rows - 1);
        bool ok;
        {
            // Ends with this block, before trim(), which does nothing while the window is pinned.
            const Pin pin(this);
            ok = appendRows(limit);
        }
        // Reading moves toward the end, so surplus pages go from the front.
        trim(false);
        return ok;
    }
    bool appendRows(int limit) {
        Fetched f;
        if (!fetchAfter(pageLast, limit, f)) {
            fetchFailed = true;
            return false;
        }
        more = f.more;
        const int count = f.n + f.nTail;
        // The server had no further rows: more is already updated, and views need no signal.
        if (count == 0)
            return true;
        // Holds when the last page could not be brought back. The window then starts afresh at the
        // new rows, since the columns must not have a gap.
        if (windowStart + held() != rows) {
            for (Column& c : columns)
                c.resize(0);
            windowStart = rows;
        }
        // Read beside the rows first: views learn of the new rows only once they are all there.
        const int first = rows;
        const int local = first - windowStart;
        for (Column& c : columns)
            c.resize(size_t(local + count));
        // On a bad value the new rows are cut off again. The row count has not changed yet, so
        // views notice nothing.
        if (!place(f, local)) {
            for (Column& c : columns)
                c.resize(size_t(local));
            fetchFailed = true;
            return false;
        }
        emit q->rowsAboutToBeAppended(first, first + count - 1);
        rows = first + count;
        // pageLast is still the bound these rows were read after, which the first new mark needs;
        // rememberLast() replaces it next.
        if (windowed())
            addMarks(first, count, pageLast);
        rememberLast();
        // Comes after the count has grown, because calc() ignores rows beyond it.
        for (int row = first; row < rows; ++row)
            calc(row);
        emit q->rowsAppended(first, rows - 1);
        return true;
    }

    // Runs the calculation handler for one row. For its duration the state is CalcFields, which
    // points fields without a row at this one and lets store() accept calculated fields.
    void calc(int row) {
        if (!events.onCalcFields || calcFields.empty() || row < 0 || row >= rows)
            return;
        const DatasetState saved = state;
        const size_t firstCalc = columns.size() - calcFields.size();
        const size_t local = at(row);
        // Cleared first, so a field the handler does not set comes out Null and not with an
        // earlier result.
        for (size_t c = firstCalc; c < columns.size(); ++c)
            columns[c].set(local, Cell());
        state = DatasetState::CalcFields;
        calcRow = row;
        // Puts the former state back even when the handler throws. That state can be Browse or one
        // of the edit states.
        struct Restore {
            Impl* d;
            DatasetState s;
            ~Restore() {
                d->state = s;
                d->calcRow = -1;
            }
        } restore{this, saved};
        events.onCalcFields(*q);
    }
    void calcAll() {
        if (!events.onCalcFields || calcFields.empty())
            return;
        // Covers the rows held; those dropped are calculated when readPage brings them back.
        for (int r = windowStart; r < windowStart + held(); ++r)
            calc(r);
    }

    void setCurrent(int row) {
        if (row == current)
            return;
        current = row;
        emit q->currentRowChanged(row);
    }
    // Moves to another row with the scroll events; the caller has left edit state.
    bool scrollTo(int row) {
        if (row == current)
            return true;
        // The "before" handler can refuse the move, and the cursor has not moved by then.
        if (!allow(events.beforeScroll))
            return false;
        setCurrent(row);
        notify(events.afterScroll);
        return true;
    }

    bool requireActive() {
        if (!active)
            return fail("55000", QStringLiteral("Набор данных закрыт"));
        return true;
    }

    // Called before leaving a row: changed values are posted, an untouched edit is cancelled.
    // Cancelling an insert removes its row, so callers must look at the row count and current row
    // again afterwards.
    bool checkBrowseMode() {
        if (state != DatasetState::Edit && state != DatasetState::Insert)
            return true;
        if (std::any_of(modified.begin(), modified.end(), [](std::uint8_t m) { return m != 0; }))
            return q->post();
        q->cancel();
        return true;
    }

    // Throws when not connected, so callers work within a try or turn the exception into a status.
    QByteArray quote(const QString& name) const { return connection->escapeIdentifierUtf8(name); }

    // WHERE of the key fields for the row as it was; false when a key is missing.
    bool keyCondition(const std::vector<Cell>& row, QByteArray& where,
                      std::vector<std::optional<QByteArray>>& values) {
        if (keyFields.isEmpty())
            return fail("", QStringLiteral("Для таблицы «%1» не заданы ключевые поля").arg(updateTable));
        for (const QString& key : keyFields) {
            const int c = findColumn(columns, key);
            if (c < 0 || columns[size_t(c)].calculated)
                return fail("42703", QStringLiteral("Ключевое поле «%1» не найдено").arg(key));
            const Cell& cell = row[size_t(c)];
            // A comparison with Null matches no row in SQL, so it is reported here with the name
            // of the field.
            if (cell.null)
                return fail("", QStringLiteral("Ключевое поле «%1» пусто").arg(key));
            // Placeholders go on from the values already present: after 3 values for SET, the
            // first key becomes $4.
            values.push_back(detail::cellParam(columns[size_t(c)].type, cell));
            where += (where.isEmpty() ? " where " : " and ") + quote(columns[size_t(c)].name) + " = $" +
                     QByteArray::number(qsizetype(values.size()));
        }
        return true;
    }

    // The row the server returned (RETURNING *) into the columns of the same name.
    void reread(PGresult* r, int row) {
        if (PQntuples(r) < 1)
            return;
        for (int k = 0; k < PQnfields(r); ++k) {
            const int c = findColumn(columns, QString::fromUtf8(PQfname(r, k)));
            // The table may have columns the statement did not select. They have no place here and
            // are skipped.
            if (c < 0 || columns[size_t(c)].calculated)
                continue;
            Column& col = columns[size_t(c)];
            Cell cell;
            // A value that does not parse as the column's type, as when the statement shows the
            // column converted, leaves the cell as it is.
            if (!PQgetisnull(r, 0, k) &&
                !detail::parseCell(col.type, PQgetvalue(r, 0, k), PQgetlength(r, 0, k), cell))
                continue;
            col.set(at(row), cell);
        }
    }

    bool write() {
        try {
            std::vector<std::optional<QByteArray>> values;
            QByteArray statement;
            const QByteArray table = quote(updateTable);
            // An insert names the modified fields alone, so the server's defaults fill the others.
            // A field explicitly set to Null is modified and is sent as Null.
            if (state == DatasetState::Insert) {
                QByteArray names, placeholders;
                for (size_t c = 0; c < columns.size(); ++c) {
                    if (!modified[c] || columns[c].calculated)
                        continue;
                    const Cell cell = columns[c].get(at(current));
                    values.push_back(cell.null ? std::nullopt
                                               : std::optional(detail::cellParam(columns[c].type, cell)));
                    names += (names.isEmpty() ? "" : ", ") + quote(columns[c].name);
                    placeholders +=
                        (placeholders.isEmpty() ? "$" : ", $") + QByteArray::number(qsizetype(values.size()));
                }
                statement = values.empty() ? "insert into " + table + " default values returning *"
                                           : "insert into " + table + " (" + names + ") values (" +
                                                 placeholders + ") returning *";
            } else {
                QByteArray sets;
                for (size_t c = 0; c < columns.size(); ++c) {
                    if (!modified[c] || columns[c].calculated)
                        continue;
                    const Cell cell = columns[c].get(at(current));
                    values.push_back(cell.null ? std::nullopt
                                               : std::optional(detail::cellParam(columns[c].type, cell)));
                    sets += (sets.isEmpty() ? "" : ", ") + quote(columns[c].name) + " = $" +
                            QByteArray::number(qsizetype(values.size()));
                }
                // Nothing the table knows of was changed, so posting succeeds without a statement.
                if (sets.isEmpty())
                    return true;
                QByteArray where;
                // Uses the row as it was before the edit, so that a changed key field still finds
                // the old record.
                if (!keyCondition(original, where, values))
                    return false;
                statement = "update " + table + " set " + sets + where + " returning *";
            }
            detail::ResultPtr r = run(statement, values);
            if (!r)
                return false;
            if (PQntuples(r.get()) != 1)
                return fail("", QStringLiteral("Запись не найдена в таблице «%1»: её изменили или удалили")
                                    .arg(updateTable));
            // Brings in what the server decided: defaults, generated keys and changes made by
            // triggers.
            reread(r.get(), current);
            return true;
        } catch (const DbException& e) {
            return fail(e.error());
        }
    }

    bool deleteRow() {
        try {
            std::vector<std::optional<QByteArray>> values;
            QByteArray where;
            if (!keyCondition(rowCells(current), where, values))
                return false;
            detail::ResultPtr r = run("delete from " + quote(updateTable) + where, values);
            if (!r)
                return false;
            // libpq gives the count as text; an empty text turns into 0 and is reported as a
            // missing record.
            if (QByteArray(PQcmdTuples(r.get())).toLongLong() != 1)
                return fail("", QStringLiteral("Запись не найдена в таблице «%1»: её изменили или удалили")
                                    .arg(updateTable));
            return true;
        } catch (const DbException& e) {
            return fail(e.error());
        }
    }

    // Without a connection or an update table, post() and remove() change the rows in memory and
    // send nothing.
    bool writesBack() const { return connection && !updateTable.isEmpty(); }

    // Takes a row out of the rows; the next one (or the new last) becomes current.
    void takeOut(int row) {
        // Found before the pin is set, because a pinned window would not read the row's page.
        const size_t local = at(row);
        {
            const Pin pin(this);
            emit q->rowAboutToBeRemoved(row);
            for (Column& c : columns)
                c.removeRow(local);
            markRows(row, -1);
            --rows;
            emit q->rowRemoved(row);
        }
        // The next row moves into the same number, so the number is cleared to make the signal go
        // out. Removing the last of 5 rows, number 4, gives min(4, 3) = 3.
        current = -1;
        setCurrent(std::min(row, rows - 1));
        bof = eof = rows == 0;
    }

    void resetRows() {
        emit q->aboutToReset();
        columns.clear();
        rows = 0;
        windowStart = 0;
        marks.clear();
        current = -1;
        bof = eof = true;
        original.clear();
        modified.clear();
        emit q->resetDone();
    }
};

// ---- Field ----

QString Field::name() const {
    return dataset_->d_->columnOf(*this).name;
}

FieldType Field::type() const {
    return dataset_->d_->columnOf(*this).type;
}

bool Field::isCalculated() const {
    return dataset_->d_->columnOf(*this).calculated;
}

bool Field::isNull() const {
    return dataset_->d_->cellOf(*this).null;
}

// The readers below work alike: read() takes the cell of the field's row and hands it, with the
// column type, to the conversion. A row outside the dataset is passed on as Null.
QString Field::asString() const {
    return dataset_->d_->read(*this, detail::cellString);
}

std::int32_t Field::asInt() const {
    const std::int64_t v = asInt64();
    // 2147483648 is one too large and raises 22003; narrowing it without the check would change
    // its value.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        dataset_->d_->raise("22003",
                            QStringLiteral("Значение %1 поля «%2» не помещается в целое").arg(v).arg(name()));
    return std::int32_t(v);
}

std::int64_t Field::asInt64() const {
    return dataset_->d_->read(*this, detail::cellInt64);
}

double Field::asDouble() const {
    return dataset_->d_->read(*this, detail::cellDouble);
}

std::int64_t Field::asCurrency() const {
    return dataset_->d_->read(*this, detail::cellCurrency);
}

bool Field::asBool() const {
    return dataset_->d_->read(*this, detail::cellBool);
}

QDate Field::asDate() const {
    return dataset_->d_->read(*this, detail::cellDate);
}

QDateTime Field::asDateTime() const {
    return dataset_->d_->read(*this, detail::cellDateTime);
}

QByteArray Field::asBytes() const {
    return dataset_->d_->read(*this, detail::cellBytes);
}

Variant Field::asVariant() const {
    return dataset_->d_->read(*this, detail::cellVariant);
}

// Const because a Field is a handle: the value goes into the dataset. The conversion waits for
// store(), which has the column type and checks first whether writing is allowed.
void Field::setValue(const Variant& value) const {
    dataset_->d_->store(*this, [&](FieldType t) { return detail::cellFromVariant(t, value); });
}

void Field::setBytes(const QByteArray& value) const {
    dataset_->d_->store(*this, [&](FieldType t) {
        // A field of another type takes the bytes as UTF-8 text and converts that as setValue
        // would.
        if (t == FieldType::Bytes) {
            Cell c;
            c.null = false;
            c.b = value;
            return c;
        }
        return detail::cellFromVariant(t, Variant(QString::fromUtf8(value)));
    });
}

// ---- Dataset ----

Dataset::Dataset(Connection* connection, QObject* parent) : QObject(parent), d_(std::make_unique<Impl>()) {
    d_->q = this;
    d_->connection = connection;
}

Connection* Dataset::connection() const {
    return d_->connection;
}

Dataset::~Dataset() = default;

// Parameters belong to the old text and are dropped, so they have to be set after the SQL.
void Dataset::setSql(const QString& sql) {
    close();
    d_->sql = sql;
    d_->params.clear();
}

QString Dataset::sql() const {
    return d_->sql;
}

void Dataset::setParam(int number, const Variant& value) {
    if (number < 1)
        d_->raise("42P02", QStringLiteral("Параметры нумеруются с 1: $%1").arg(number));
    // Numbers skipped so far become Null: setting $3 first leaves $1 and $2 Null until they are
    // set.
    if (d_->params.size() < size_t(number))
        d_->params.resize(size_t(number), Variant::null());
    d_->params[size_t(number - 1)] = value;
}

void Dataset::setParams(std::vector<Variant> values) {
    d_->params = std::move(values);
}

void Dataset::setUpdateTable(const QString& table, const QStringList& keyFields) {
    d_->updateTable = table;
    d_->keyFields = keyFields;
}

void Dataset::addField(const QString& name, FieldType type) {
    if (d_->active)
        d_->raise("55000", QStringLiteral("Поля задаются только закрытому набору данных"));
    d_->memoryFields.push_back({name, type});
}

// On a closed dataset the field is just noted and its name is checked at opening. On an open one
// the column is added at once, between reset signals, and calculated for the rows held.
void Dataset::addCalculatedField(const QString& name, FieldType type) {
    if (!d_->active) {
        d_->calcFields.push_back({name, type});
        return;
    }
    if (findColumn(d_->columns, name) >= 0)
        d_->raise("42701", QStringLiteral("Поле «%1» уже есть в наборе данных").arg(name));
    emit aboutToReset();
    d_->calcFields.push_back({name, type});
    d_->columns.emplace_back(name, type, true);
    // Sized by the rows held and not by the row count, as the columns contain the window alone.
    d_->columns.back().resize(size_t(d_->held()));
    d_->modified.push_back(0);
    // cancel() goes through original by column number, so it needs an entry for the new column as
    // well.
    if (d_->state == DatasetState::Edit)
        d_->original.emplace_back();
    emit resetDone();
    recalculate();
}

bool Dataset::open() {
    if (d_->active)
        close();
    d_->lastError = {};
    detail::ResultPtr r;
    if (d_->sql.trimmed().isEmpty()) {
        if (d_->memoryFields.empty())
            return d_->fail("", QStringLiteral("Набору данных не заданы ни запрос, ни поля"));
    } else {
        // The statement runs before any signal or change, so if it fails the dataset simply stays
        // closed. A paged one asks for one row beyond the page.
        r = d_->paged() ? d_->runPage(Impl::From::Start, d_->pageSize + 1) : d_->runSelect();
        if (!r)
            return false;
    }
    emit aboutToReset();
    bool ok = true;
    d_->more = d_->fetchFailed = d_->keepAll = false;
    if (r) {
        const int got = PQntuples(r.get());
        ok = d_->load(r.get(), d_->paged() ? d_->pageSize : std::numeric_limits<int>::max());
        // The values are copied by now, so the result's memory can go before handlers run.
        r.reset();
        if (ok && d_->paged()) {
            // With a page size of 100, a 101st row in the answer means the server has more.
            d_->more = got > d_->pageSize;
            ok = d_->rememberLast();
            if (d_->windowed())
                d_->addMarks(0, d_->rows, {});
        }
    } else {
        std::vector<FieldDef> defs(d_->memoryFields);
        d_->buildColumns(defs);
        d_->rows = 0;
        ok = !d_->duplicateNames();
    }
    if (!ok) {
        d_->columns.clear();
        d_->rows = 0;
        emit resetDone();
        return false;
    }
    // Set before the calculation, because fieldIndex() finds no names in an inactive dataset and
    // the handler looks fields up by name.
    d_->active = true;
    d_->state = DatasetState::Browse;
    d_->current = d_->rows > 0 ? 0 : -1;
    d_->bof = true;
    d_->eof = d_->rows == 0;
    d_->modified.assign(d_->columns.size(), 0);
    d_->calcAll();
    emit resetDone();
    emit currentRowChanged(d_->current);
    d_->notify(d_->events.afterOpen);
    d_->notify(d_->events.afterScroll);
    return true;
}

// Drops pending edits without posting. The dataset is already inactive when the signals go out, so
// handlers do not find a half-closed one.
void Dataset::close() {
    if (!d_->active)
        return;
    d_->active = false;
    d_->more = d_->fetchFailed = false;
    d_->state = DatasetState::Inactive;
    if (d_->connection)
        d_->dropPrepared();
    d_->resetRows();
    emit currentRowChanged(-1);
}

bool Dataset::refresh() {
    if (!d_->requireActive() || !d_->checkBrowseMode())
        return false;
    if (d_->sql.trimmed().isEmpty()) {
        // The rows in memory have no source to be read from again, so just their calculated values
        // are renewed.
        recalculate();
        return true;
    }
    if (d_->windowed())
        return d_->refreshWindow();
    // A paged dataset reads again as many rows as it holds.
    const int want = std::max(d_->pageSize, d_->rows);
    detail::ResultPtr r = d_->paged() ? d_->runPage(Impl::From::Start, want + 1) : d_->runSelect();
    if (!r)
        return false;
    // Counted before load() cuts the rows, to see below whether more remain.
    const int got = PQntuples(r.get());
    // The current row's key, to find it again.
    std::vector<std::pair<QString, Cell>> key;
    if (d_->current >= 0) {
        for (const QString& k : d_->keyFields) {
            const int c = findColumn(d_->columns, k);
            if (c >= 0)
                key.emplace_back(k, d_->columns[size_t(c)].get(size_t(d_->current)));
        }
    }
    const int oldRow = d_->current;
    emit aboutToReset();
    // Put aside and not destroyed: if the new result cannot be loaded, the old columns and row
    // count come back.
    std::vector<Column> keep = std::move(d_->columns);
    const int keepRows = d_->rows;
    if (!d_->load(r.get(), d_->paged() ? want : std::numeric_limits<int>::max()) ||
        (d_->paged() && !d_->rememberLast())) {
        d_->columns = std::move(keep);
        d_->rows = keepRows;
        emit resetDone();
        return false;
    }
    r.reset();
    d_->more = d_->paged() && got > want;
    d_->fetchFailed = false;
    int row = -1;
    // The search runs just when every key field had a value to compare. Otherwise, or when the row
    // is gone, the cursor keeps its old number, capped at the last row.
    if (!key.empty() && key.size() == size_t(d_->keyFields.size())) {
        std::vector<int> cols;
        for (const auto& [name, cell] : key)
            cols.push_back(findColumn(d_->columns, name));
        if (std::find(cols.begin(), cols.end(), -1) == cols.end()) {
            for (int i = 0; i < d_->rows && row < 0; ++i) {
                bool same = true;
                for (size_t k = 0; k < cols.size() && same; ++k)
                    same = d_->columns[size_t(cols[k])].equal(size_t(i), key[k].second);
                if (same)
                    row = i;
            }
        }
    }
    if (row < 0)
        row = std::min(oldRow, d_->rows - 1);
    d_->current = row;
    d_->bof = d_->eof = d_->rows == 0;
    d_->modified.assign(d_->columns.size(), 0);
    d_->calcAll();
    emit resetDone();
    emit currentRowChanged(d_->current);
    d_->notify(d_->events.afterScroll);
    return true;
}

// Announces the whole row range, including dropped rows, which are calculated when they are read
// again.
void Dataset::recalculate() {
    if (!d_->active || d_->rows == 0)
        return;
    d_->calcAll();
    emit rowsChanged(0, d_->rows - 1);
}

void Dataset::setPaging(const QStringList& orderFields, int pageSize, int keptPages) {
    d_->pageKeys = orderFields;
    // A page is bounded by the order values of the row before it, so without order fields paging
    // is off whatever the size.
    d_->pageSize = orderFields.isEmpty() ? 0 : std::max(pageSize, 0);
    d_->keptPages = std::max(keptPages, 0);
}

bool Dataset::canFetchMore() const {
    return d_->active && d_->more && !d_->fetchFailed;
}

bool Dataset::hasAllRows() const {
    // A closed dataset counts as complete. An open one must have nothing left on the server and no
    // page dropped.
    return !d_->active || (!d_->more && d_->holdsAll());
}

bool Dataset::fetchMore() {
    return d_->appendPage(d_->pageSize);
}

bool Dataset::fetchAll() {
    if (d_->windowed()) {
        // Set before any reading, so that trim() does not drop what is being gathered. If the
        // pages are all still held, just the remainder is appended below.
        d_->keepAll = true;
        if (d_->active && !d_->holdsAll())
            return d_->reloadAll();
    }
    return d_->appendPage(0);
}

bool Dataset::readToEnd() {
    // A dataset that keeps its rows reads the rest in one statement.
    if (!d_->windowed() || d_->keepAll)
        return d_->appendPage(0);
    // Several pages a statement, the pages far from the end dropped as they come.
    while (canFetchMore())
        if (!d_->appendPage(d_->pageSize * readAhead))
            return false;
    return true;
}

std::vector<Variant> Dataset::totals(const std::vector<std::pair<int, bool>>& fields) {
    std::vector<Variant> out(fields.size(), Variant::null());
    if (!d_->connection || d_->sql.trimmed().isEmpty() || fields.empty())
        return out;
    try {
        // Calculated fields are not in the statement: they keep Null.
        std::vector<std::pair<QByteArray, bool>> wanted;
        // Result column k belongs to fields[place[k]]: if field 1 of 3 is calculated, place is {0,
        // 2}.
        std::vector<size_t> place;
        for (size_t i = 0; i < fields.size(); ++i) {
            const int c = fields[i].first;
            if (c < 0 || size_t(c) >= d_->columns.size() || d_->columns[size_t(c)].calculated)
                continue;
            wanted.emplace_back(d_->quote(d_->columns[size_t(c)].name), fields[i].second);
            place.push_back(i);
        }
        if (wanted.empty())
            return out;
        detail::ResultPtr r =
            d_->select(detail::totalsStatement(d_->sql.toUtf8(), wanted), d_->paramValues());
        // A failed statement leaves its totals Null; the reason is in lastError().
        if (!r || PQntuples(r.get()) != 1)
            return out;
        for (size_t k = 0; k < place.size(); ++k) {
            // The type comes from the result and not from the column, since a sum can have another
            // type than its terms: PostgreSQL sums integers as bigint.
            const FieldType type = detail::fieldTypeFromOid(PQftype(r.get(), int(k)));
            Cell cell;
            if (!PQgetisnull(r.get(), 0, int(k)) && detail::parseCell(type, PQgetvalue(r.get(), 0, int(k)),
                                                                      PQgetlength(r.get(), 0, int(k)), cell))
                out[place[k]] = detail::cellVariant(type, cell);
        }
    } catch (const DbException& e) {
        d_->fail(e.error());
    }
    return out;
}

bool Dataset::isActive() const {
    return d_->active;
}

int Dataset::fieldCount() const {
    return int(d_->columns.size());
}

int Dataset::fieldIndex(const QString& name) const {
    if (d_->active)
        return findColumn(d_->columns, name);
    return -1;
}

Field Dataset::field(const QString& name) {
    const int c = fieldIndex(name);
    if (c < 0)
        d_->raise("42703", d_->active
                               ? QStringLiteral("Поле «%1» не найдено").arg(name)
                               : QStringLiteral("Поле «%1» не найдено: набор данных закрыт").arg(name));
    // The row -1 makes the field follow the current row.
    return Field(this, c, -1);
}

Field Dataset::field(int column) {
    if (column < 0 || column >= fieldCount())
        d_->raise("42703", QStringLiteral("Нет поля с номером %1").arg(column));
    return Field(this, column, -1);
}

// The row is not checked here: a row outside the dataset reads as Null and refuses writing.
Field Dataset::fieldAt(int row, int column) {
    if (column < 0 || column >= fieldCount())
        d_->raise("42703", QStringLiteral("Нет поля с номером %1").arg(column));
    return Field(this, column, row);
}

bool Dataset::first() {
    if (!d_->requireActive() || !d_->checkBrowseMode())
        return false;
    // An empty dataset has nowhere to scroll, and both flags below become true.
    if (d_->rows > 0 && !d_->scrollTo(0))
        return false;
    d_->bof = true;
    d_->eof = d_->rows == 0;
    return true;
}

bool Dataset::last() {
    if (!d_->requireActive() || !d_->checkBrowseMode())
        return false;
    // The last row of a paged dataset is the statement's last.
    if (canFetchMore() && !readToEnd())
        return false;
    if (d_->rows > 0 && !d_->scrollTo(d_->rows - 1))
        return false;
    d_->eof = true;
    d_->bof = d_->rows == 0;
    return true;
}

bool Dataset::next() {
    if (!d_->requireActive() || !d_->checkBrowseMode())
        return false;
    // Reaching the end is no failure: the cursor stays, eof is set and the call returns true.
    // Loops have to test eof(), as false stands for an error or a refusal.
    if (d_->current + 1 >= d_->rows) {
        d_->eof = true;
        return true;
    }
    if (!d_->scrollTo(d_->current + 1))
        return false;
    d_->bof = d_->eof = false;
    return true;
}

bool Dataset::prior() {
    if (!d_->requireActive() || !d_->checkBrowseMode())
        return false;
    // Mirrors next(): at the first row, or with no rows, bof is set and the call succeeds.
    if (d_->current <= 0) {
        d_->bof = true;
        return true;
    }
    if (!d_->scrollTo(d_->current - 1))
        return false;
    d_->bof = d_->eof = false;
    return true;
}

bool Dataset::moveTo(int row) {
    if (!d_->requireActive())
        return false;
    if (row < 0 || row >= d_->rows)
        return d_->fail("22003",
                        QStringLiteral("Строки %1 нет: в наборе данных %2 строк").arg(row).arg(d_->rows));
    // Moving to the same row does not end an edit.
    if (row == d_->current)
        return true;
    // Leaving an unchanged new row cancels it, and the rows after it move up by one.
    const int inserted = d_->state == DatasetState::Insert ? d_->current : -1;
    const int rowsBefore = d_->rows;
    if (!d_->checkBrowseMode())
        return false;
    // With an untouched new row at 2, a request for row 5 means the row that becomes 4 once the
    // new one is gone.
    if (inserted >= 0 && d_->rows < rowsBefore && row > inserted)
        --row;
    // Checked again, because ending the edit may have removed the last row.
    if (row >= d_->rows)
        return d_->fail("22003",
                        QStringLiteral("Строки %1 нет: в наборе данных %2 строк").arg(row).arg(d_->rows));
    if (!d_->scrollTo(row))
        return false;
    d_->bof = d_->eof = false;
    return true;
}

bool Dataset::bof() const {
    return d_->bof;
}

bool Dataset::eof() const {
    return d_->eof;
}

int Dataset::recordCount() const {
    return d_->rows;
}

int Dataset::currentRow() const {
    return d_->current;
}

DatasetState Dataset::state() const {
    return d_->state;
}

bool Dataset::isModified() const {
    return std::any_of(d_->modified.begin(), d_->modified.end(), [](std::uint8_t m) { return m != 0; });
}

bool Dataset::edit() {
    if (!d_->requireActive())
        return false;
    if (d_->state == DatasetState::Edit || d_->state == DatasetState::Insert)
        return true;
    if (d_->current < 0)
        return d_->fail("55000", QStringLiteral("Нет текущей строки для правки"));
    // Copied while the state is still Browse. rowCells brings the row's page in, and from the next
    // lines on the window is kept around it.
    d_->original = d_->rowCells(d_->current);
    d_->modified.assign(d_->columns.size(), 0);
    d_->state = DatasetState::Edit;
    return true;
}

bool Dataset::insert() {
    return d_->insertAt(false);
}

bool Dataset::append() {
    return d_->insertAt(true);
}

bool Dataset::post() {
    if (!d_->requireActive())
        return false;
    if (d_->state != DatasetState::Edit && d_->state != DatasetState::Insert)
        return true;
    // The state is still an edit state here, so the handler can fill in fields and have them
    // written with the rest.
    if (!d_->allow(d_->events.beforePost))
        return false;
    if (d_->writesBack() && !d_->write()) {
        // Leave the row as the user typed it, to be corrected or cancelled.
        return false;
    }
    d_->state = DatasetState::Browse;
    d_->original.clear();
    d_->modified.assign(d_->columns.size(), 0);
    // Runs after the server's values have been read back and the state is Browse again, so
    // calculated fields match the stored row.
    d_->calc(d_->current);
    emit rowsChanged(d_->current, d_->current);
    d_->notify(d_->events.afterPost);
    return true;
}

void Dataset::cancel() {
    if (d_->state == DatasetState::Edit) {
        // The copy covers calculated columns too, so nothing has to be calculated again.
        const size_t local = d_->at(d_->current);
        for (size_t c = 0; c < d_->columns.size(); ++c)
            d_->columns[c].set(local, d_->original[c]);
        d_->state = DatasetState::Browse;
        d_->original.clear();
        d_->modified.assign(d_->columns.size(), 0);
        emit rowsChanged(d_->current, d_->current);
    } else if (d_->state == DatasetState::Insert) {
        const int row = d_->current;
        // The state changes before the row goes, so code run by the removal signals sees a dataset
        // that is no longer inserting.
        d_->state = DatasetState::Browse;
        d_->modified.assign(d_->columns.size(), 0);
        d_->takeOut(row);
        d_->notify(d_->events.afterScroll);
    }
}

bool Dataset::remove() {
    if (!d_->requireActive())
        return false;
    // A new row is not on the server yet, so it is just taken back, without the delete events.
    if (d_->state == DatasetState::Insert) {
        cancel();
        return true;
    }
    // Restores the original values first, so that the delete looks for the key the server has.
    if (d_->state == DatasetState::Edit)
        cancel();
    if (d_->current < 0)
        return d_->fail("55000", QStringLiteral("Нет строки для удаления"));
    if (!d_->allow(d_->events.beforeDelete))
        return false;
    // The server goes first: if it refuses, the row stays in view.
    if (d_->writesBack() && !d_->deleteRow())
        return false;
    d_->takeOut(d_->current);
    d_->notify(d_->events.afterDelete);
    d_->notify(d_->events.afterScroll);
    return true;
}

DatasetEvents& Dataset::events() {
    return d_->events;
}

const DbError& Dataset::lastError() const {
    return d_->lastError;
}

} // namespace zelm::db
