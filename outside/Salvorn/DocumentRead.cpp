/*
 * Turns the bytes of an exchange file into a checked document or a checked change, or refuses it
 * with a reason. Both readers parse the whole text first, then compare FILETYPE, then the
 * identifiers, and stop at the first problem, so a caller gets a complete result or none.
 * Identifiers are brought to one spelling before they are compared, and a small table says which
 * row tables may go with which header table. The file type can be asked for separately, to choose
 * the reader; the reader then parses the text again.
 */
#include "DocumentRead.h"

#include <QUuid>

namespace zelm::salvorn {

namespace {

// Gives one spelling for a GUID written with or without braces and in either case, so plain string
// comparison works. Text that is no GUID becomes empty, which callers treat as missing.
QString braced(const QString& text) {
    const QUuid id = QUuid::fromString(text.trimmed());
    return id.isNull() ? QString() : id.toString(QUuid::WithBraces).toUpper();
}

} // namespace

// The comparison is case-sensitive, so names must come in upper case. DOCHEADER with DOCPAY gives
// PAYID; DOC01 with DOCPAY gives an empty text, meaning the rows don't belong there. HDP03 and
// DOC350 have no entries, so their files can hold nothing but the header row.
QString detailKey(const QString& headerTable, const QString& rowTable) {
    struct Detail {
        const char* header;
        const char* table;
        const char* key;
    };
    static const Detail details[] = {
        {"DOCHEADER", "DOCACTION", "MASTERID"}, {"DOCHEADER", "WENDRIX", "MASTERID"},
        {"DOCHEADER", "DOCGOODS", "DOCID"},     {"DOCHEADER", "DOCPAY", "PAYID"},
        {"DOCHEADER", "DOC02", "MASTERID"},     {"DOC01", "DOCACTION", "MASTERID"},
        {"DOC01", "DOC02", "MASTERID"},         {"DOC01", "WENDRIX", "MASTERID"},
    };
    for (const Detail& d : details)
        if (headerTable == QLatin1String(d.header) && rowTable == QLatin1String(d.table))
            return QString::fromLatin1(d.key);
    return QString();
}

// The error pointer must be valid: it is written on refusal and left alone on success.
std::optional<DocumentPackage> readDocumentFile(const QByteArray& xml, QString* error) {
    QString why;
    const std::optional<exchange::ExchangeFile> file = exchange::fromXml(xml, &why);
    if (!file) {
        *error = QStringLiteral("файл повреждён или не дописан: %1").arg(why);
        return std::nullopt;
    }
    if (file->headerValue(QStringLiteral("FILETYPE")).trimmed() != u"2") {
        *error = QStringLiteral("это не файл документа");
        return std::nullopt;
    }
    DocumentPackage p;
    p.table = file->headerValue(QStringLiteral("DOCTABLE")).trimmed().toUpper();
    if (p.table != u"DOCHEADER" && p.table != u"DOC01" && p.table != u"HDP03" && p.table != u"DOC350") {
        *error = QStringLiteral("неизвестная таблица документа «%1»").arg(p.table);
        return std::nullopt;
    }
    p.docId = braced(file->headerValue(QStringLiteral("DOCID")));
    // A non-empty identifier is needed below: a row lacking its key column yields an empty text,
    // which then can't match.
    if (p.docId.isEmpty()) {
        *error = QStringLiteral("в файле нет идентификатора документа");
        return std::nullopt;
    }
    const QString kind = file->headerValue(QStringLiteral("VDCID")).trimmed();
    p.kindId = braced(kind);
    // Only DOC350 may go without a kind, and only when VDCID is blank; text there that is no GUID
    // is still refused.
    if (p.kindId.isEmpty() && (p.table != u"DOC350" || !kind.isEmpty())) {
        *error = QStringLiteral("в файле нет вида документа");
        return std::nullopt;
    }
    bool headerSeen = false;
    for (const exchange::ExchangeRow& row : file->rows) {
        const QString table = row.element.toUpper();
        // The header row may stand anywhere among the rows, but must occur exactly once.
        if (table == p.table) {
            if (headerSeen || braced(row.value(QStringLiteral("ROWGUID")).value_or(QString())) != p.docId) {
                *error = QStringLiteral("заголовок документа повторяется или принадлежит другому документу");
                return std::nullopt;
            }
            const QString rowKind = row.value(QStringLiteral("VDCID")).value_or(QString());
            if (braced(rowKind) != p.kindId) {
                *error = QStringLiteral("вид документа в заголовке не совпадает с видом файла");
                return std::nullopt;
            }
            headerSeen = true;
            p.header = row;
            continue;
        }
        const QString key = detailKey(p.table, table);
        if (key.isEmpty()) {
            *error =
                QStringLiteral("строки таблицы «%1» не относятся к документу %2").arg(row.element, p.table);
            return std::nullopt;
        }
        if (braced(row.value(key).value_or(QString())) != p.docId) {
            *error = QStringLiteral("строка таблицы «%1» принадлежит другому документу").arg(row.element);
            return std::nullopt;
        }
        p.rows.append(row);
    }
    if (!headerSeen) {
        *error = QStringLiteral("в файле нет заголовка документа");
        return std::nullopt;
    }
    return p;
}

std::optional<DocumentChange> readChangeFile(const QByteArray& xml, QString* error) {
    QString why;
    const std::optional<exchange::ExchangeFile> file = exchange::fromXml(xml, &why);
    if (!file) {
        *error = QStringLiteral("файл повреждён или не дописан: %1").arg(why);
        return std::nullopt;
    }
    if (file->headerValue(QStringLiteral("FILETYPE")).trimmed() != u"3") {
        *error = QStringLiteral("это не файл изменения документа");
        return std::nullopt;
    }
    DocumentChange c;
    c.docId = braced(file->headerValue(QStringLiteral("DOCID")));
    bool ok = false;
    c.change = file->headerValue(QStringLiteral("CHANGE")).trimmed().toInt(&ok);
    // A CHANGE of 8 passes; 5 or text that is no number is refused.
    if (c.docId.isEmpty() || !ok || (c.change != 2 && c.change != 8 && c.change != 9)) {
        *error = QStringLiteral("в файле нет документа или изменение неизвестно");
        return std::nullopt;
    }
    return c;
}

// A FILETYPE that is missing or not a number also gives 0.
int exchangeFileType(const QByteArray& xml) {
    QString why;
    const std::optional<exchange::ExchangeFile> file = exchange::fromXml(xml, &why);
    return file ? file->headerValue(QStringLiteral("FILETYPE")).trimmed().toInt() : 0;
}

} // namespace zelm::salvorn
