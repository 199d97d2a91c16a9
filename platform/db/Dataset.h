#pragma once

#include "Connection.h"
#include "FieldType.h"
#include "platform/Export.h"
#include "platform/Variant.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zelm::db {

class Dataset;

// A field of a dataset: of the current row, or of a fixed row (Dataset::fieldAt) for reading without moving.
// A handle: cheap to copy, valid while the dataset keeps its fields. Null reads as the empty value (0, "",
// false, invalid date). A value that does not convert throws DbException (22P02 bad text, 22003 out of range,
// 42804 no such conversion).
class ZELM_PLATFORM_EXPORT Field {
public:
    QString name() const;
    FieldType type() const;
    int index() const { return column_; }
    bool isCalculated() const;

    bool isNull() const;
    // Numeric without trailing zeros, uuid as uuidText(), dates in ISO form, bytea as UTF-8.
    QString asString() const;
    std::int32_t asInt() const;
    std::int64_t asInt64() const;
    double asDouble() const;
    // Scaled by 10,000, rounded half away from zero.
    std::int64_t asCurrency() const;
    bool asBool() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    // Numeric as Currency when it fits exactly (else Double), uuid as its text, bytea as "\x..." hex text.
    Variant asVariant() const;

    // In edit or insert state, or for a calculated field inside the calculation handler. The value converts
    // to the field's type; the empty text clears a non-text field.
    void setValue(const Variant& value) const;
    void setBytes(const QByteArray& value) const;

private:
    friend class Dataset;
    Field(Dataset* dataset, int column, int row) : dataset_(dataset), column_(column), row_(row) {}

    Dataset* dataset_;
    int column_;
    int row_; // -1: the current row
};

enum class DatasetState { Inactive, Browse, Edit, Insert, CalcFields };

// The user's event handlers, one per event. A "before" handler refuses by returning false or throwing
// (DbException keeps its error, another exception its what()); the operation then does nothing and returns
// false. Exceptions from "after" handlers and onCalcFields reach the caller of the operation.
struct DatasetEvents {
    std::function<bool(Dataset&)> beforePost;
    std::function<void(Dataset&)> afterPost;
    std::function<bool(Dataset&)> beforeDelete;
    std::function<void(Dataset&)> afterDelete;
    std::function<bool(Dataset&)> beforeScroll;
    std::function<void(Dataset&)> afterScroll;
    std::function<void(Dataset&)> afterOpen;
    // Called with the row current and the state CalcFields: when rows are loaded, after a post, and on
    // recalculate(). Sets the calculated fields from the others.
    std::function<void(Dataset&)> onCalcFields;
};

// Rows held in memory with typed fields, a current row, editing and events.
//
// Opened from a statement (with Variant parameters, as Query) on a connection, or, with no statement, as an
// in-memory table of the fields given by addField(). With setUpdateTable() a post writes the row to that
// table (UPDATE of the changed columns by the key, or INSERT of the assigned columns, re-reading the row the
// server returns) and remove() deletes it by the key; without it only the rows in memory change.
//
// Operations return false on failure and keep the error in lastError(); field() of a name that does not exist
// and setValue in the wrong state throw DbException (42703, 55000). Moving, refreshing or posting while in
// edit or insert state first posts the row if it was changed (else cancels), as a grid expects.
//
// The user's events are the handlers in events(). The Qt signals below tell views about changes (DatasetModel
// listens to them); they are not meant for business logic.
class ZELM_PLATFORM_EXPORT Dataset : public QObject {
    Q_OBJECT
public:
    // Without a connection the dataset is an in-memory table.
    explicit Dataset(Connection* connection = nullptr, QObject* parent = nullptr);
    ~Dataset() override;

    // The connection this dataset runs on; a module handed the dataset attaches its own queries to it.
    Connection* connection() const;

    // Replacing the statement closes the dataset and drops the parameters.
    void setSql(const QString& sql);
    QString sql() const;
    void setParam(int number, const Variant& value);
    void setParams(std::vector<Variant> values);
    // The table that post and remove write to, and the fields that identify a row in it. Names are folded and
    // quoted as Connection::escapeIdentifier does. An empty table name turns writing back off.
    void setUpdateTable(const QString& table, const QStringList& keyFields);

    // Fields of an in-memory table (a dataset without a statement); only while closed.
    void addField(const QString& name, FieldType type);
    // Calculated fields come after the others and are filled by events().onCalcFields.
    void addCalculatedField(const QString& name, FieldType type);

    bool open();
    void close();
    // Runs the statement again and stays on the same row: found by the key when there is one, else by number.
    bool refresh();
    // Runs onCalcFields for every row.
    void recalculate();

    // Reads the statement's rows a page at a time, in the order of orderFields, which together tell every
    // row apart (the last of them is never Null): open() reads the first page and fetchMore() the next, as a
    // view scrolls; refresh() reads again as many rows as there are. The statement is read as a subquery, so
    // it does not order or limit its own rows. A pageSize of 0 reads every row at once (the default). With
    // keptPages, at most that many pages stay in memory: pages far from the rows last asked for are dropped,
    // and read again from where they started when a row of theirs is asked for (rows keep their numbers);
    // refresh() reads again the pages held.
    void setPaging(const QStringList& orderFields, int pageSize, int keptPages = 0);
    // Rows remain to be read, and reading them has not failed.
    bool canFetchMore() const;
    // Every row of the statement is in memory.
    bool hasAllRows() const;
    // The next page. Only in browse state.
    bool fetchMore();
    // Every remaining row, all held in memory from then on (a dataset that drops pages reads the dropped
    // ones again), for a caller that needs every row at once.
    bool fetchAll();
    // Every remaining row, as the user moving to the last row asks for: a dataset that drops pages keeps
    // only the last ones.
    bool readToEnd();
    // Over every row of the statement, read or not, in one statement: per field the sum (count false) or the
    // number of non-Null values (count true). Null for a calculated field, and for all when it fails.
    std::vector<Variant> totals(const std::vector<std::pair<int, bool>>& fields);
    bool isActive() const;

    int fieldCount() const;
    // Case-insensitive, as unquoted names are; -1 when there is none.
    int fieldIndex(const QString& name) const;
    Field field(const QString& name);
    Field field(int column);
    // A field of another row, for reading it without moving (views use this).
    Field fieldAt(int row, int column);

    bool first();
    bool last();
    // Past the last row (or before the first) the position stays and eof() (bof()) turns true.
    bool next();
    bool prior();
    bool moveTo(int row);
    bool bof() const;
    bool eof() const;
    int recordCount() const;
    // -1 when there are no rows.
    int currentRow() const;

    DatasetState state() const;
    bool isModified() const;
    bool edit();
    // A new row before the current one (insert) or after the last (append), all Null, in insert state.
    bool insert();
    bool append();
    bool post();
    void cancel();
    bool remove();

    DatasetEvents& events();
    const DbError& lastError() const;

signals:
    void aboutToReset();
    void resetDone();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    // Rows read from the server after the last one.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended(int first, int last);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowsChanged(int firstRow, int lastRow);
    void currentRowChanged(int row);

private:
    friend class Field;
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace zelm::db
