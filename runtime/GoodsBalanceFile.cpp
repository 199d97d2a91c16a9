/*
 * Writes and reads the XML file of goods balances and converts its rows to JSON for the server.
 * One column table drives the reading: it decides which attributes a row may have, how their
 * values are normalised, which are required and under what name they go to the server. A reader
 * first asks isGoodsBalanceFile, a quick look at the header, then fromXml, which checks the whole
 * file, and then receiverProblem, which compares the addresses with the own database. Problems
 * come back as texts for the user, not as exceptions.
 */
#include "GoodsBalanceFile.h"

#include "ExchangeColumns.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zelm::goodsfile {

namespace {

const QString rootName = QStringLiteral("Zelm");
const QString saldoName = QStringLiteral("SALDO");
const QString rowName = QStringLiteral("SALDOROW");
const QString dateFormat = QStringLiteral("dd.MM.yyyy");

// One attribute a SALDOROW may carry.
struct Column {
    QString name;
    exchange::ColumnKind kind;
    // A required column must be present and not blank, or the whole file is refused.
    bool required;
    QString serverName; // the StockGoods column it goes to; empty: not kept
};

// The order of this table is the order of columns() and of the attributes in every row that
// readRow returns.
const QVector<Column>& columnTable() {
    using K = exchange::ColumnKind;
    // Built once and never changed, so the pointers columnNamed gives out stay valid.
    static const QVector<Column> table = {
        {QStringLiteral("GOODSID"), K::Uuid, false, {}},
        {QStringLiteral("GOODSTITLE"), K::Text, false, QStringLiteral("GoodsTitle")},
        {QStringLiteral("GOODSCODE"), K::Text, true, QStringLiteral("GoodsCode")},
        {QStringLiteral("MSRTITLE"), K::Text, false, QStringLiteral("MsrTitle")},
        {QStringLiteral("MODEL"), K::Text, false, {}},
        {QStringLiteral("GROUPTITLE"), K::Text, false, QStringLiteral("GroupTitle")},
        {QStringLiteral("BARCODE"), K::Text, false, QStringLiteral("BarCode")},
        {QStringLiteral("GOODSSIZE"), K::Text, false, QStringLiteral("GoodsSize")},
        {QStringLiteral("GOODSCOLOR"), K::Text, false, QStringLiteral("GoodsColor")},
        {QStringLiteral("STOCKTITLE"), K::Text, true, QStringLiteral("StockTitle")},
        {QStringLiteral("STOCKCODE"), K::Text, false, {}},
        {QStringLiteral("STOCKID"), K::Uuid, false, {}},
        {QStringLiteral("DOCDATE"), K::Date, false, QStringLiteral("DocDate")},
        {QStringLiteral("PRICE"), K::Decimal, false, QStringLiteral("Price")},
        {QStringLiteral("SAN"), K::Decimal, true, QStringLiteral("San")},
    };
    return table;
}

// Names are compared with their letter case, so "price" is not PRICE; null means an unknown name.
const Column* columnNamed(QStringView name) {
    for (const Column& c : columnTable())
        if (c.name == name)
            return &c;
    return nullptr;
}

// One SALDOROW: its attributes checked and put in the file's order.
std::optional<exchange::Attributes> readRow(QXmlStreamReader& xml, int number, QString* error) {
    exchange::Attributes row;
    // One slot per column; an empty slot means that the attribute was absent, which differs from
    // one present with an empty text.
    QVector<std::optional<QString>> values(columnTable().size());
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        const Column* c = columnNamed(a.name());
        if (!c) {
            *error = QStringLiteral("строка %1: неизвестное поле %2").arg(number).arg(a.name().toString());
            return std::nullopt;
        }
        const std::optional<QString> value = exchange::normalised(c->kind, a.value().toString());
        if (!value) {
            *error = QStringLiteral("строка %1: значение поля %2 не читается: «%3»")
                         .arg(number)
                         .arg(c->name, a.value().left(40).toString());
            return std::nullopt;
        }
        // The distance from the start of the table is the column's index: GOODSCODE, the third
        // entry, goes to slot 2.
        values[c - columnTable().constData()] = value;
    }
    for (qsizetype i = 0; i < columnTable().size(); ++i) {
        const Column& c = columnTable()[i];
        if (c.required && (!values[i] || values[i]->trimmed().isEmpty())) {
            *error = QStringLiteral("строка %1: нет поля %2").arg(number).arg(c.name);
            return std::nullopt;
        }
        // An absent optional column is left out of the row instead of being added as an empty
        // text.
        if (values[i])
            row.append({c.name, *values[i]});
    }
    // Moves the reader past the row's end tag, so that the caller's next step finds the next row.
    // A child element raises a reader error here; the row is still returned, but fromXml then
    // refuses the file.
    xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    return row;
}

} // namespace

const QStringList& columns() {
    static const QStringList names = [] {
        QStringList n;
        for (const Column& c : columnTable())
            n << c.name;
        return n;
    }();
    return names;
}

QByteArray toXml(const GoodsBalanceFile& file) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(rootName);
    xml.writeTextElement(QStringLiteral("FILEID"), file.fileId);
    // FILETYPE has to come before SALDO, because isGoodsBalanceFile gives up when it meets SALDO
    // first.
    xml.writeTextElement(QStringLiteral("FILETYPE"), QString::number(fileType));
    xml.writeTextElement(QStringLiteral("SENDER"), file.sender);
    xml.writeTextElement(QStringLiteral("RECEIVER"), file.receiver);
    xml.writeTextElement(QStringLiteral("DATESALDO"), file.date.toString(dateFormat));
    xml.writeStartElement(saldoName);
    // Rows are written as they stand, without a check against the column table; names and values
    // must already be right, or fromXml will refuse the file.
    for (const exchange::Attributes& row : file.rows) {
        xml.writeEmptyElement(rowName);
        for (const auto& [name, text] : row)
            xml.writeAttribute(name, text);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// Reads no further than the first FILETYPE, so a yes says nothing about the rest: a file cut off
// in its rows still passes here and is refused by fromXml.
bool isGoodsBalanceFile(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != rootName)
        return false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"FILETYPE")
            return xml.readElementText().trimmed() == QString::number(fileType);
        if (xml.name() == saldoName)
            return false;
        xml.skipCurrentElement();
    }
    return false;
}

// On failure the result is empty and error, which must not be null, holds the text for the user.
// The checks after reading go from damage to a foreign type, a bad row, a missing SALDO, the date
// and the sender; the first that fails gives the message.
std::optional<GoodsBalanceFile> fromXml(const QByteArray& bytes, QString* error) {
    QXmlStreamReader xml(bytes);
    const QString damaged = QStringLiteral("Файл повреждён или обрезан: %1 (строка %2)");
    const QString foreign = QStringLiteral("Файл не является файлом остатков товаров");
    if (!xml.readNextStartElement()) {
        *error = xml.hasError() ? damaged.arg(xml.errorString()).arg(xml.lineNumber()) : foreign;
        return std::nullopt;
    }
    if (xml.name() != rootName) {
        *error = foreign;
        return std::nullopt;
    }
    GoodsBalanceFile file;
    QString type, date;
    bool haveSaldo = false;
    QString rowError;
    // readNextStartElement also answers false at the root's end tag, which is the normal way out
    // of this loop.
    while (rowError.isEmpty() && !xml.hasError() && xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        // Only the first SALDO is read; a second one falls through to the unknown elements and is
        // skipped.
        if (name == saldoName && !haveSaldo) {
            haveSaldo = true;
            // Ends at the closing tag of SALDO, so the outer loop goes on with the elements after
            // it.
            while (rowError.isEmpty() && !xml.hasError() && xml.readNextStartElement()) {
                if (xml.name() != rowName) {
                    rowError = QStringLiteral("в остатках неизвестный элемент %1").arg(xml.name().toString());
                    break;
                }
                // Rows count from 1 in messages: after three accepted rows, a fault in the next
                // one is reported for row 4. The reader stops at the first bad row.
                if (auto row = readRow(xml, int(file.rows.size()) + 1, &rowError))
                    file.rows.append(std::move(*row));
            }
            continue;
        }
        static const QStringList known = {QStringLiteral("FILEID"), QStringLiteral("FILETYPE"),
                                          QStringLiteral("SENDER"), QStringLiteral("RECEIVER"),
                                          QStringLiteral("DATESALDO")};
        if (!known.contains(name)) {
            // Unknown header elements are tolerated, unlike unknown elements or attributes within
            // SALDO.
            xml.skipCurrentElement();
            continue;
        }
        const QString value = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        // The first value that is not blank wins: a repeated element is ignored unless the earlier
        // one was empty.
        if (name == u"FILEID" && file.fileId.isEmpty())
            file.fileId = value.trimmed();
        else if (name == u"FILETYPE" && type.isEmpty())
            type = value.trimmed();
        else if (name == u"SENDER" && file.sender.isEmpty())
            file.sender = value.trimmed();
        else if (name == u"RECEIVER" && file.receiver.isEmpty())
            file.receiver = value.trimmed();
        else if (name == u"DATESALDO" && date.isEmpty())
            date = value.trimmed();
    }
    // Whatever follows must be well formed too: a file cut short ends inside the root.
    while (rowError.isEmpty() && !xml.hasError() && !xml.atEnd())
        xml.readNext();
    // Tested before the type, because a file cut short may have lost its FILETYPE and would
    // otherwise be called foreign.
    if (xml.hasError()) {
        *error = damaged.arg(xml.errorString()).arg(xml.lineNumber());
        return std::nullopt;
    }
    if (type != QString::number(fileType)) {
        *error = foreign;
        return std::nullopt;
    }
    if (!rowError.isEmpty()) {
        *error = QStringLiteral("Файл остатков товаров не читается: %1").arg(rowError);
        return std::nullopt;
    }
    // An empty SALDO is accepted and gives a file without rows; only its absence is an error.
    if (!haveSaldo) {
        *error = QStringLiteral("В файле остатков товаров нет раздела SALDO: файл обрезан");
        return std::nullopt;
    }
    // Both 31.12.2024 and 2024-12-31 are accepted, the form that toXml writes being tried first.
    file.date = QDate::fromString(date, dateFormat);
    if (!file.date.isValid())
        file.date = QDate::fromString(date, Qt::ISODate);
    if (!file.date.isValid()) {
        *error = QStringLiteral("Дата остатков в файле не читается: «%1»").arg(date.left(40));
        return std::nullopt;
    }
    // An empty receiver is not refused here; that is left to receiverProblem.
    if (file.sender.isEmpty()) {
        *error = QStringLiteral("В файле остатков товаров не указана база-отправитель");
        return std::nullopt;
    }
    return file;
}

// An empty answer means that the file may be taken. Only baseId is trimmed, as fromXml has already
// trimmed the file's names; letter case does not matter.
QString receiverProblem(const GoodsBalanceFile& file, const QString& baseId) {
    const QString own = baseId.trimmed();
    if (file.receiver.compare(own, Qt::CaseInsensitive) != 0)
        return QStringLiteral("Файл остатков адресован базе «%1», а это база «%2»").arg(file.receiver, own);
    // The receiver is known to be this database by now, so this catches a file that a database
    // addressed to itself.
    if (file.sender.compare(own, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Файл остатков отправлен этой же базой «%1»").arg(own);
    return {};
}

// For 5 March 2024 the name ends in "_33_20240305.xml"; a second file for the same base and day
// gets the same name.
QString fileName(const QString& baseId, const QDate& day) {
    return exchange::fileNamePart(baseId.trimmed()) + QStringLiteral("_33_") +
           day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml");
}

// Columns without a server name (GOODSID, MODEL, STOCKCODE, STOCKID) are dropped here. Every value
// goes out as a JSON string, prices and quantities too, an absent column gives no key, and a file
// without rows gives "[]".
QByteArray rowsJson(const GoodsBalanceFile& file) {
    QJsonArray rows;
    for (const exchange::Attributes& row : file.rows) {
        QJsonObject o;
        for (const auto& [name, text] : row)
            if (const Column* c = columnNamed(name); c && !c->serverName.isEmpty())
                o.insert(c->serverName, text);
        rows.append(o);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

} // namespace zelm::goodsfile
