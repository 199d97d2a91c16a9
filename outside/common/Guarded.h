#pragma once

// The stand-ins run user actions from Qt slots and exports, where no exception may escape: a failure
// is shown to the user in the information box and the action answers false.

#include "platform/Dialogs.h"
#include "platform/Variant.h"
#include "platform/db/Connection.h"
#include "runtime/TModuleForm.h"
#include "runtime/ZelmLibDialogs.h"

#include <QUuid>
#include <exception>
#include <utility>

namespace zelm::outside {

// The text a user reads for a database error: the suite's wording where it has one, else the server's.
inline QString errorText(const db::DbError& error) {
    const QString text = SqlErrorText(error, QStringLiteral("Err"));
    return text.isEmpty() ? error.text() : text;
}

template <class Action> bool guarded(QWidget* parent, Action&& action) {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const db::DbException& e) {
        showError(parent, errorText(e.error()));
    } catch (const std::exception& e) {
        showError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        showError(parent, QStringLiteral("Непредвиденная ошибка"));
    }
    return false;
}

// An identifier the server can read: braced or plain GUID text.
inline bool isGuid(const Variant& id) {
    return !id.isBlank() && !QUuid::fromString(id.toString().trimmed()).isNull();
}

// The form's open connection; a form without one says so and cannot start.
inline db::Connection* requireConnection(TModuleForm* form) {
    db::Connection* connection = form->connection();
    if (!connection || !connection->isOpen()) {
        showError(form, QStringLiteral("Нет соединения с базой данных"));
        return nullptr;
    }
    return connection;
}

} // namespace zelm::outside
