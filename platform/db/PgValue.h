#pragma once

// Internal to the data-access layer: statement execution and the conversions between the server's text
// forms, the in-memory cells and Variants.

#include "Connection.h"
#include "FieldType.h"
#include "platform/Variant.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <vector>

namespace zelm::db::detail {

struct ResultClear {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultClear>;

DbError errorFrom(PGconn* conn, const PGresult* result);
DbError clientError(const char* sqlstate, const QString& message);
[[noreturn]] void raise(const char* sqlstate, const QString& message);

// Runs one statement with untyped text parameters (nullopt is NULL) and text results. On success the
// result holds rows (PGRES_TUPLES_OK) or none (PGRES_COMMAND_OK); on failure it is null, error is set and
// so is the connection's lastError().
ResultPtr exec(Connection& connection, const QByteArray& sql,
               const std::vector<std::optional<QByteArray>>& params, DbError& error);

// The same with a statement prepared under a name on the connection, prepared first when asked (or when the
// session no longer knows it), so that running it again plans nothing anew.
ResultPtr execPrepared(Connection& connection, const QByteArray& name, const QByteArray& sql,
                       const std::vector<std::optional<QByteArray>>& params, bool prepare, DbError& error);

// A Variant as a statement parameter: nullopt for Empty and Null.
std::optional<QByteArray> variantParam(const Variant& value);

FieldType fieldTypeFromOid(Oid type);
QString typeName(FieldType type);

// Where a column of each type keeps its values.
enum class Storage : std::uint8_t { Int, Real, Text, Uuid, Blob };
Storage storageOf(FieldType type);

// One value. Int holds integers, booleans (0/1), dates (days since 1970-01-01) and timestamps (microseconds
// since 1970-01-01 00:00, the wall clock for DateTime and UTC for DateTimeTz); Blob holds numeric text and
// bytea.
struct Cell {
    bool null = true;
    std::int64_t i = 0;
    double d = 0;
    QString s;
    QUuid u;
    QByteArray b;
};

// Server text to a value; false when the text is not of that type.
bool parseInt64(const char* text, int length, std::int64_t& out);
bool parseDouble(const char* text, int length, double& out);
bool parseBool(const char* text, int length, bool& out);
bool parseUuid(const char* text, int length, QUuid& out);
bool parseDate(const char* text, int length, std::int64_t& days);
bool parseTimestamp(const char* text, int length, bool withZone, std::int64_t& micros);
bool parseByteaHex(const char* text, int length, QByteArray& out);
bool parseCell(FieldType type, const char* text, int length, Cell& out);

// A value to the server's text form (for parameters); the cell must not be null.
QByteArray cellParam(FieldType type, const Cell& cell);

// Reading a value as another kind; throw DbException when it does not convert. Null reads as the empty value.
QString cellString(FieldType type, const Cell& cell);
std::int64_t cellInt64(FieldType type, const Cell& cell);
double cellDouble(FieldType type, const Cell& cell);
std::int64_t cellCurrency(FieldType type, const Cell& cell);
bool cellBool(FieldType type, const Cell& cell);
QDate cellDate(FieldType type, const Cell& cell);
QDateTime cellDateTime(FieldType type, const Cell& cell);
QByteArray cellBytes(FieldType type, const Cell& cell);
Variant cellVariant(FieldType type, const Cell& cell);

// A Variant stored into a column of that type; throws DbException when it does not convert.
Cell cellFromVariant(FieldType type, const Variant& value);

} // namespace zelm::db::detail
