#pragma once

// What the columns of an import mean: the names the column menu offers for a target, the meaning of a
// column caption, and the reading and checking of one pasted row.

#include "platform/Variant.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace zelm::fennick {

enum class ImportMode { Class, Document, OpeningBalance };

struct ImportTarget {
    ImportMode mode = ImportMode::Document;
    QString classCode; // class mode: the class of the new objects
    Variant id;        // the class object or the document
};

// The names of the column menu after its empty item, in the menu's order.
QStringList menuNames(const ImportTarget& target);

// The meaning (a key such as "code" or "price") of an upper-cased caption; empty for a column not read.
QString meaningOf(const ImportTarget& target, const QString& caption);

struct ImportRow {
    int line = 0; // the line of the pasted text
    QHash<QString, QString> values;
    QString value(const QString& key) const { return values.value(key); }
    bool has(const QString& key) const { return !values.value(key).isEmpty(); }
};

// The row's values by the columns' captions; a later column of the same meaning wins.
ImportRow readRow(const ImportTarget& target, const QStringList& captions, const QStringList& cells,
                  int line);

// Why a row cannot be written: a message with %1 standing for the value it names, so that the message
// is translated before the value goes in.
struct ImportReason {
    QString text;
    QString arg;
    bool isEmpty() const { return text.isEmpty(); }
};

// Why the row cannot be written as it stands (a number that is not one, a date in no known form, a text
// too long); empty when its values are well formed.
ImportReason checkRow(const ImportRow& row);

// Numbers and dates as the pasted text writes them: "," or "." before the fraction, spaces between
// thousands; dates as dd.mm.yyyy, dd/mm/yyyy, yyyy-mm-dd and the like.
bool readNumber(const QString& text, double* value);
bool readDate(const QString& text, QDate* date);

} // namespace zelm::fennick
