#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zelm::db {
class Connection;
}

namespace zelm::salvorn {

// The objects of the dictionary a browser node names by its code, ordered by code: every object of
// the class when a CLASS object has that code, else the objects of the group of that code (through
// their reference GROUP), the group being one of a class that groups by its class (text attribute
// GROUPER). Nothing when the code names neither. Throws DbException.
std::optional<QStringList> dictionaryObjects(db::Connection& connection, const QString& code);

} // namespace zelm::salvorn
