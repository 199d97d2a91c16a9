/*
 * Turns a synchronisation request into the bytes of its file and back. The writer and the reader
 * share syncColumns, so the column line written is the one by which the reader tells the short
 * format from the long. Reading goes from the outside in, checking the line ends, the first line,
 * the column line and then the rows, and stops with a reason at the first mismatch.
 */
#include "SyncRequest.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

namespace zelm::sandrel {

namespace {
constexpr int maxRows = 10'000'000;

// The closing separator leaves an empty piece after the split, and just that one is dropped:
// "A;B;" gives A and B, while "A;;" gives A and an empty field.
QStringList fieldsOf(const QString& line) {
    QStringList f = line.split(u';');
    if (!f.isEmpty() && f.last().isEmpty())
        f.removeLast();
    return f;
}
} // namespace

// The order here is the order of the fields in a row; the writer does not check rows against it,
// so whoever fills SyncRequest::rows must follow it.
QStringList syncColumns(bool shortFormat) {
    if (shortFormat)
        return {"ROWID", "PARENTID", "CODE", "TITLE", "BARCODE", "PRICE"};
    return {"ROWGUID", "PARENTID", "CODE",       "TITLE",     "BARCODE", "PRICE",
            "GROUPID", "GROUP",    "GROUPTITLE", "MEASUREID", "MEASURE", "MEASURETITLE"};
}

QString syncFileName(const SyncRequest& r) {
    return r.target + QStringLiteral("_SYNC_") + r.classCode + u'_' + r.ownBase + u'_' +
           r.date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".csv");
}

QString syncPrice(double price) {
    if (!std::isfinite(price) || price == 0)
        return QStringLiteral("0");
    // Fifteen digits hide binary noise: 0.1 + 0.2 is written as 0.3. Values from 1e15 up take the
    // exponent form.
    return QString::number(price, 'g', 15);
}

QByteArray writeSyncRequest(const SyncRequest& r) {
    QString text;
    auto line = [&text](const QStringList& fields) {
        // A separator inside a title would shift every later field: it goes as a blank.
        for (QString f : fields)
            text += f.replace(u';', u' ').replace(u'\r', u' ').replace(u'\n', u' ') + u';';
        text += QStringLiteral("\r\n");
    };
    line({QStringLiteral("SYNC"), r.classCode, r.ownBase, r.login,
          r.date.toString(QStringLiteral("yyyyMMdd")), r.target, QString::number(r.number)});
    line(syncColumns(r.shortFormat));
    for (const QStringList& row : r.rows)
        line(row);
    QStringEncoder enc("windows-1251");
    return enc.isValid() ? QByteArray(enc(text)) : text.toLatin1();
}

bool readSyncRequest(const QByteArray& bytes, SyncRequest& r, QString& why) {
    // The request is emptied first and filled along the way, so after a false return it may hold
    // part of the file.
    r = SyncRequest();
    QStringDecoder dec("windows-1251");
    const QString text = dec.isValid() ? QString(dec(bytes)) : QString::fromLatin1(bytes);
    if (!text.endsWith(QStringLiteral("\r\n"))) {
        why = QStringLiteral("Файл запроса синхронизации обрезан");
        return false;
    }
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The text ends with CR LF, so the split leaves one empty piece that is not a line.
    lines.removeLast();
    if (lines.size() < 2 || !lines[0].startsWith(QStringLiteral("SYNC;"))) {
        why = QStringLiteral("Файл не является запросом синхронизации");
        return false;
    }
    const QStringList head = fieldsOf(lines[0]);
    bool numberOk = false;
    // fieldsOf accepts a line without its closing separator, hence the separate test for it.
    if (head.size() != 7 || !lines[0].endsWith(u';')) {
        why = QStringLiteral("Заголовок запроса синхронизации не читается");
        return false;
    }
    r.classCode = head[1];
    r.ownBase = head[2];
    r.login = head[3];
    r.date = QDate::fromString(head[4], QStringLiteral("yyyyMMdd"));
    r.target = head[5];
    r.number = head[6].toInt(&numberOk);
    if (!r.date.isValid() || !numberOk || r.classCode.isEmpty()) {
        why = QStringLiteral("Заголовок запроса синхронизации не читается");
        return false;
    }
    const QStringList columns = fieldsOf(lines[1]);
    // The names must match in number, order and letter case. For the long format shortFormat keeps
    // the false set by the reset.
    if (columns == syncColumns(true))
        r.shortFormat = true;
    else if (columns != syncColumns(false)) {
        why = QStringLiteral("Строка полей запроса синхронизации не совпадает ни с одним форматом");
        return false;
    }
    if (lines.size() - 2 > maxRows) {
        why = QStringLiteral("Файл запроса синхронизации слишком велик");
        return false;
    }
    for (int i = 2; i < lines.size(); ++i) {
        if (!lines[i].endsWith(u';')) {
            why = QStringLiteral("Строка %1 запроса синхронизации обрезана").arg(i + 1);
            return false;
        }
        QStringList f = lines[i].split(u';');
        f.removeLast();
        if (f.size() != columns.size()) {
            why = QStringLiteral("Строка %1 запроса синхронизации не совпадает с заголовком").arg(i + 1);
            return false;
        }
        r.rows.push_back(f);
    }
    return true;
}

} // namespace zelm::sandrel
