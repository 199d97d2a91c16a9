/*
 * Moves column values between the server and the text form of exchange files. The way out is
 * chosen by the server's field type, the way in by the coarser ColumnKind, and the two functions
 * share no state. Reading back is stricter than writing: text that doesn't fit its kind gives
 * nothing, so the caller can tell a bad value from an empty one.
 */
#include "ExchangeColumns.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

namespace zelm::exchange {

QString columnText(db::FieldType type, const Variant& value) {
    if (value.isBlank())
        return QString();
    switch (type) {
    case db::FieldType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case db::FieldType::Date:
        return value.toDate().toString(Qt::ISODate);
    case db::FieldType::DateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    case db::FieldType::DateTimeTz: {
        // An instant keeps its offset, so that another server reads the same moment.
        const QDateTime local = value.toDateTime();
        return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
    }
    default:
        return value.toString();
    }
}

std::optional<QString> normalised(ColumnKind kind, const QString& text) {
    const QString t = text.trimmed();
    switch (kind) {
    case ColumnKind::Text:
        // Text goes back untrimmed, because its outer spaces are data.
        return text;
    case ColumnKind::Uuid: {
        const QUuid id = QUuid::fromString(t);
        // The all-zero identifier counts as null too and is refused like malformed text.
        if (id.isNull())
            return std::nullopt;
        return id.toString(QUuid::WithBraces).toUpper();
    }
    case ColumnKind::Integer: {
        bool ok = false;
        // Only checks the 64-bit range; the trimmed text itself is returned.
        t.toLongLong(&ok);
        return ok ? std::optional<QString>(t) : std::nullopt;
    }
    case ColumnKind::Decimal: {
        // A comma is the decimal separator of the older regional form when no point is there.
        QString n = t;
        // "12,5" becomes "12.5", while "1,234.5" keeps its comma and fails the pattern below.
        if (!n.contains(u'.'))
            n.replace(u',', u'.');
        static const QRegularExpression number(QStringLiteral("^[-+]?\\d+(\\.\\d*)?([eE][-+]?\\d+)?$"));
        return number.match(n).hasMatch() ? std::optional<QString>(n) : std::nullopt;
    }
    case ColumnKind::Date: {
        // Ten characters cut off a time part: "2024-03-05T10:00:00" gives "2024-03-05".
        QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? std::optional<QString>(d.toString(Qt::ISODate)) : std::nullopt;
    }
    case ColumnKind::Bool: {
        const QString b = t.toLower();
        if (b == u"true" || b == u"1")
            return QStringLiteral("true");
        if (b == u"false" || b == u"0")
            return QStringLiteral("false");
        return std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace zelm::exchange
