#pragma once

// The exchange files of the suite: XML in UTF-8 with the root element Zelm, header values as element
// text in a fixed order, then the element TABLES whose children are table rows, one element per row
// named after its table, the columns as attributes (upper-case names); a Null column has no attribute.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

namespace zelm::exchange {

using Attributes = QVector<QPair<QString, QString>>;

struct ExchangeRow {
    QString element;
    Attributes attributes;

    // The attribute's value; nothing when the row has no such attribute (a Null column).
    std::optional<QString> value(const QString& name) const;
};

struct ExchangeFile {
    Attributes header; // the header elements in order, TABLES not among them
    QVector<ExchangeRow> rows;

    // The first header element of that name; the empty text when there is none.
    QString headerValue(const QString& name) const;
    // Sets the first header element of that name, or adds it at the end.
    void setHeaderValue(const QString& name, const QString& value);
};

QByteArray toXml(const ExchangeFile& file);

// A text as part of a file name: every character but letters, digits, "-" and "_" becomes "_", so
// that a code from the database can never lead out of the folder.
QString fileNamePart(const QString& text);
// Nothing, with the reason in error, when the text is not such a file.
std::optional<ExchangeFile> fromXml(const QByteArray& xml, QString* error);

// Writes the whole file or nothing (an existing file stays as it was on failure).
bool saveFile(const ExchangeFile& file, const QString& path, QString* error);
std::optional<ExchangeFile> loadFile(const QString& path, QString* error);

} // namespace zelm::exchange
