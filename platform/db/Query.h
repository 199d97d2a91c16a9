#pragma once

#include "Connection.h"
#include "FieldType.h"
#include "platform/Export.h"
#include "platform/Variant.h"

#include <QString>
#include <memory>
#include <vector>

namespace zelm::db {

// One statement at a time on a shared connection: text with $1..$n placeholders, Variant parameters, and the
// rows of the last result. Parameters travel apart from the text (untyped, the server infers their types):
// Empty and Null go as NULL, Currency as an exact decimal with four places, Date as an ISO date or timestamp.
// exec() and open() return false on failure and keep the error in lastError() (and the connection's).
// Reading a field that does not exist or a value that cannot be read throws DbException.
class ZELM_PLATFORM_EXPORT Query {
public:
    explicit Query(Connection& connection, const QString& sql = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // The connection the query runs on; openers hand it on to the modules they call.
    Connection& connection() const { return connection_; }

    // Replaces the text; drops the parameters and the result.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    // Parameter $number (from 1); parameters not set before the highest one go as NULL.
    void setParam(int number, const Variant& value);
    void setParams(std::vector<Variant> values);
    void clearParams();

    // A statement without rows (rows it does return are kept all the same).
    bool exec();
    // A statement with rows, positioned on the first one.
    bool open();
    void close();
    bool isActive() const;
    // Rows inserted, updated or deleted by the last statement.
    qint64 rowsAffected() const { return rowsAffected_; }
    const DbError& lastError() const { return lastError_; }

    int rowCount() const;
    int columnCount() const;
    QString columnName(int column) const;
    FieldType columnType(int column) const;
    // Case-insensitive, as unquoted names are; -1 when there is none.
    int columnIndex(const QString& name) const;

    // Back to the first row; true when there is one, as for a dataset.
    bool first();
    // Moves on; past the last row eof() turns true.
    bool next();
    bool eof() const;
    int row() const { return row_; }

    // Values of the current row; Null when there is no current row.
    bool isNull(int column) const;
    bool isNull(const QString& name) const;
    Variant value(int column) const;
    Variant value(const QString& name) const;

private:
    bool run(bool wantRows);
    int requireColumn(const QString& name) const;
    void requireColumn(int column) const;

    struct Result;
    Connection& connection_;
    QString sql_;
    std::vector<Variant> params_;
    std::unique_ptr<Result> result_;
    int row_ = 0;
    qint64 rowsAffected_ = 0;
    DbError lastError_;
};

} // namespace zelm::db
