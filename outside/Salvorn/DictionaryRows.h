#pragma once

// Dictionary files: the Object rows of a set of objects and the rows of their attribute values, and
// their import back into a database.

#include "runtime/ExchangeFile.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace zelm::db {
class Connection;
}

namespace zelm::salvorn {

using namespace zelm::exchange;

// The kind of file written here (header element FILETYPE).
inline const QString dictionaryFileType = QStringLiteral("20");

// A file that cannot be taken in, or a conflict with what the database holds; text() is for the user.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// Appends the OBJECT row of each object (in the order given; identifiers in any GUID form) and then
// the rows of their attribute values. Throws DbException.
void appendDictionaryRows(db::Connection& connection, const QStringList& ids, ExchangeFile& file);

// Removes every row the object contributed to the file.
void removeObjectRows(ExchangeFile& file, const QString& id);

// Takes every object of the file and its attribute values in, in one transaction: an object that is
// there already (same RowGuid) is updated, attribute values are replaced one by one, nothing else is
// removed. A malformed file or a conflict throws ImportError before anything stays written; a database
// error throws DbException. Answers the number of objects.
int importDictionary(db::Connection& connection, const ExchangeFile& file);

} // namespace zelm::salvorn
