/*
 * Converts exchange files between memory, XML text and disk. Saving goes through toXml and loading
 * through fromXml, which leaves the table rows to readRows; one XML reader carries both position
 * and error state through all of them. Functions that can fail write the reason through the error
 * pointer, which must therefore not be null.
 */
#include "ExchangeFile.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zelm::exchange {

namespace {

const QString rootName = QStringLiteral("Zelm");
const QString tablesName = QStringLiteral("TABLES");

// The rows under TABLES: empty elements whose attributes are the columns.
void readRows(QXmlStreamReader& xml, ExchangeFile& file) {
    while (xml.readNextStartElement()) {
        ExchangeRow row;
        // Name and attributes must be copied before the reader moves on, as they belong to the
        // current start tag.
        row.element = xml.name().toString();
        for (const QXmlStreamAttribute& a : xml.attributes())
            row.attributes.append({a.name().toString(), a.value().toString()});
        // Steps to the row's end tag; without this the loop would take that tag for the end of
        // TABLES and stop after one row. A nested element is an error.
        xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml.hasError())
            return;
        file.rows.append(std::move(row));
    }
}

} // namespace

std::optional<QString> ExchangeRow::value(const QString& name) const {
    for (const auto& [key, text] : attributes)
        if (key == name)
            return text;
    return std::nullopt;
}

QString ExchangeFile::headerValue(const QString& name) const {
    for (const auto& [key, text] : header)
        if (key == name)
            return text;
    return QString();
}

void ExchangeFile::setHeaderValue(const QString& name, const QString& value) {
    // Replacing in place keeps the element's position, which matters because the header order is
    // fixed.
    for (auto& [key, text] : header)
        if (key == name) {
            text = value;
            return;
        }
    header.append({name, value});
}

QString fileNamePart(const QString& text) {
    QString part = text;
    // Letters of any alphabet stay. "A/B.1" becomes "A_B_1", so different codes can give the same
    // name part.
    for (QChar& c : part)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    return part;
}

QByteArray toXml(const ExchangeFile& file) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(rootName);
    // A header entry must not be called TABLES, or fromXml would read it as the row section.
    for (const auto& [name, text] : file.header)
        xml.writeTextElement(name, text);
    xml.writeStartElement(tablesName);
    for (const ExchangeRow& row : file.rows) {
        // Attributes may still follow an empty element until the next element is written; it needs
        // no end call.
        xml.writeEmptyElement(row.element);
        for (const auto& [name, text] : row.attributes)
            xml.writeAttribute(name, text);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

std::optional<ExchangeFile> fromXml(const QByteArray& text, QString* error) {
    QXmlStreamReader xml(text);
    ExchangeFile file;
    if (!xml.readNextStartElement() || xml.name() != rootName) {
        *error =
            xml.hasError() ? xml.errorString() : QStringLiteral("нет корневого элемента %1").arg(rootName);
        return std::nullopt;
    }
    while (!xml.hasError() && xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        // TABLES is accepted at any place among the header elements, and rows of a repeated one
        // are added to the earlier rows.
        if (name == tablesName) {
            readRows(xml, file);
            continue;
        }
        const QString value = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (!xml.hasError())
            file.header.append({name, value});
    }
    // Whatever follows the root must be well formed too.
    while (!xml.hasError() && !xml.atEnd())
        xml.readNext();
    // Catches errors from the header, the rows and the tail alike; what was read so far is
    // dropped.
    if (xml.hasError()) {
        *error = QStringLiteral("%1 (строка %2)").arg(xml.errorString()).arg(xml.lineNumber());
        return std::nullopt;
    }
    return file;
}

bool saveFile(const ExchangeFile& file, const QString& path, QString* error) {
    QSaveFile out(path);
    // The target is replaced only by commit; leaving earlier discards the temporary data.
    if (!out.open(QIODevice::WriteOnly) || out.write(toXml(file)) < 0 || !out.commit()) {
        *error = QStringLiteral("не удалось записать файл «%1»: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}

std::optional<ExchangeFile> loadFile(const QString& path, QString* error) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("не удалось прочитать файл «%1»: %2").arg(path, in.errorString());
        return std::nullopt;
    }
    return fromXml(in.readAll(), error);
}

} // namespace zelm::exchange
