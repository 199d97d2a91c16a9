/*
 * Sends a statement through libpq and keeps the rows it returns on the client, so moving between
 * them never goes back to the server. Both exec() and open() pass through run(), which drops the
 * old result, turns the parameters into text and, when rows come back, stores them with their
 * column types. From then on row_ is the cursor that the reading methods share, and value() parses
 * the server's text on demand. Rows must be fetched by a successful run before a field is read,
 * since without a result every column number is out of range.
 */
#include "Query.h"

#include "PgValue.h"

namespace zelm::db {

struct Query::Result {
    detail::ResultPtr pg;
    std::vector<FieldType> types;
};

Query::Query(Connection& connection, const QString& sql) : connection_(connection), sql_(sql) {}

// Defined here because the header only declares Result, and unique_ptr needs the complete type to
// delete it.
Query::~Query() = default;

void Query::setSql(const QString& sql) {
    sql_ = sql;
    params_.clear();
    close();
}

void Query::setParam(int number, const Variant& value) {
    if (number < 1)
        throw DbException(
            detail::clientError("42P02", QStringLiteral("Параметры нумеруются с 1: $%1").arg(number)));
    // The list only grows: setting $3 on an empty list makes three entries, with $1 and $2 Null,
    // and a later $1 fills its slot without shortening it.
    if (params_.size() < size_t(number))
        params_.resize(size_t(number), Variant::null());
    params_[size_t(number - 1)] = value;
}

void Query::setParams(std::vector<Variant> values) {
    params_ = std::move(values);
}

void Query::clearParams() {
    params_.clear();
}

bool Query::run(bool wantRows) {
    close();
    rowsAffected_ = 0;
    std::vector<std::optional<QByteArray>> texts;
    texts.reserve(params_.size());
    for (const Variant& p : params_)
        texts.push_back(detail::variantParam(p));
    detail::ResultPtr r = detail::exec(connection_, sql_.toUtf8(), texts, lastError_);
    if (!r)
        return false;
    // PQcmdTuples gives an empty string for statements such as CREATE TABLE, which converts to 0.
    rowsAffected_ = QByteArray(PQcmdTuples(r.get())).toLongLong();
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        // The server has already carried out the statement here, so open() on an UPDATE returns
        // false although the update ran and rowsAffected_ holds its count.
        if (wantRows) {
            lastError_ = detail::clientError("", QStringLiteral("Запрос не вернул строк"));
            connection_.setLastError(lastError_);
            return false;
        }
        return true;
    }
    auto result = std::make_unique<Result>();
    const int columns = PQnfields(r.get());
    result->types.reserve(size_t(columns));
    for (int c = 0; c < columns; ++c)
        result->types.push_back(detail::fieldTypeFromOid(PQftype(r.get(), c)));
    result->pg = std::move(r);
    result_ = std::move(result);
    return true;
}

bool Query::exec() {
    return run(false);
}

bool Query::open() {
    return run(true);
}

// Parameters, rowsAffected_ and lastError_ stay, so the same statement can be run again.
void Query::close() {
    result_.reset();
    row_ = 0;
}

bool Query::isActive() const {
    return result_ != nullptr;
}

int Query::rowCount() const {
    return result_ ? PQntuples(result_->pg.get()) : 0;
}

int Query::columnCount() const {
    return result_ ? int(result_->types.size()) : 0;
}

void Query::requireColumn(int column) const {
    if (column < 0 || column >= columnCount())
        throw DbException(detail::clientError("42703", QStringLiteral("Нет поля с номером %1").arg(column)));
}

int Query::requireColumn(const QString& name) const {
    const int column = columnIndex(name);
    if (column < 0)
        throw DbException(detail::clientError("42703", QStringLiteral("Поле «%1» не найдено").arg(name)));
    return column;
}

QString Query::columnName(int column) const {
    requireColumn(column);
    return QString::fromUtf8(PQfname(result_->pg.get(), column));
}

FieldType Query::columnType(int column) const {
    requireColumn(column);
    return result_->types[size_t(column)];
}

// When two columns share a name the leftmost wins; the others can be reached by number.
int Query::columnIndex(const QString& name) const {
    for (int c = 0; c < columnCount(); ++c) {
        if (QString::fromUtf8(PQfname(result_->pg.get(), c)).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

bool Query::first() {
    row_ = 0;
    return rowCount() > 0;
}

// With 3 rows row_ goes 0, 1, 2, 3; the step to 3 returns false, and further calls leave it there.
bool Query::next() {
    if (!isActive())
        return false;
    if (row_ < rowCount())
        ++row_;
    return row_ < rowCount();
}

bool Query::eof() const {
    return row_ >= rowCount();
}

bool Query::isNull(int column) const {
    requireColumn(column);
    // eof() is tested first so that libpq is never asked for a row past the end.
    return eof() || PQgetisnull(result_->pg.get(), row_, column);
}

bool Query::isNull(const QString& name) const {
    return isNull(requireColumn(name));
}

Variant Query::value(int column) const {
    // This call also checks the column and the cursor, so the code below can use result_ and row_
    // directly.
    if (isNull(column))
        return Variant::null();
    PGresult* r = result_->pg.get();
    const FieldType type = result_->types[size_t(column)];
    detail::Cell cell;
    if (!detail::parseCell(type, PQgetvalue(r, row_, column), PQgetlength(r, row_, column), cell))
        throw DbException(
            detail::clientError("22P02", QStringLiteral("Значение «%1» поля «%2» не читается как «%3»")
                                             .arg(QString::fromUtf8(PQgetvalue(r, row_, column)),
                                                  columnName(column), detail::typeName(type))));
    return detail::cellVariant(type, cell);
}

Variant Query::value(const QString& name) const {
    return value(requireColumn(name));
}

} // namespace zelm::db
