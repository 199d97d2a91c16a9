#pragma once

#include <QString>

namespace zelm::db {
class Query;
}

namespace zelm::brascot {

// The class of the dictionary a browser node names by its code: the code itself when a CLASS object
// has it, else the class whose groups (its text attribute GROUPER) the object of that code belongs to.
// The empty text when the code names neither. A database error throws DbException.
QString dictionaryClass(db::Query& q, const QString& code);

} // namespace zelm::brascot
