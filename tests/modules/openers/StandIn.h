#pragma once

// What the stand-in modules of the opener tests share: each call is written, with its arguments, into a
// temporary table of the connection the caller handed on, and the answer is read from another one. Both
// tables exist only on the test's own connection, so a call that arrives on any other connection fails.

#include "platform/Variant.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"

#include <QStringList>
#include <stdexcept>

namespace zelm::standin {

inline QString describe(const Variant& v) {
    if (v.isEmpty())
        return QStringLiteral("<empty>");
    if (v.isNull())
        return QStringLiteral("<null>");
    return v.toString();
}

inline QString pointer(const void* p) {
    return QString::number(reinterpret_cast<quintptr>(p));
}

inline db::Connection& connectionOf(db::Dataset* DS) {
    if (!DS || !DS->connection())
        throw std::runtime_error("no dataset with a connection");
    return *DS->connection();
}

inline void record(db::Dataset* DS, const QString& call, const QStringList& args) {
    db::Query q(connectionOf(DS), QStringLiteral("insert into stand_in_calls (call, args) values ($1, $2)"));
    q.setParams({Variant(call), Variant(args.join(u'|'))});
    if (!q.exec())
        throw db::DbException(q.lastError());
}

// The answer the test set for the call; the empty text when none.
inline QString answer(db::Dataset* DS, const QString& call) {
    db::Query q(connectionOf(DS), QStringLiteral("select answer from stand_in_answers where call = $1"));
    q.setParam(1, Variant(call));
    if (!q.open())
        throw db::DbException(q.lastError());
    return q.rowCount() ? q.value(0).toString() : QString();
}

inline QStringList recordFields(const RecDll* PP) {
    return {describe(PP->RowGuid), QString::number(PP->MessageID), describe(PP->Code),
            QStringLiteral("%1%2%3%4").arg(PP->Ins).arg(PP->Pst).arg(PP->Del).arg(PP->Mov)};
}

} // namespace zelm::standin
