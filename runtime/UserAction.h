#pragma once

// User actions run from Qt slots, where no exception may escape: a database failure is shown to the user
// in the information box and the action ends there.

#include "platform/Dialogs.h"
#include "platform/db/Connection.h"

#include <exception>

namespace zelm {

template <class Action> void guarded(QWidget* parent, Action&& action) {
    try {
        action();
    } catch (const db::DbException& e) {
        showInfo(parent, e.error().text());
    } catch (const std::exception& e) {
        showInfo(parent, QString::fromUtf8(e.what()));
    }
}

} // namespace zelm
