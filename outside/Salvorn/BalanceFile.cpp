/*
 * Converts balances between BalanceFile and the XML exchange form, and accepts on reading only a
 * file whose rows agree with its header. Amounts stay text in the cells; balanceAmount turns them
 * into whole ten-thousandths, so sums are added and compared exactly, without floating point.
 * toExchangeFile puts the row count and both totals into the header; parseBalanceFile checks the
 * header, then each row, then works out the same three figures again and compares them.
 */
#include "BalanceFile.h"

#include <QRegularExpression>
#include <QUuid>

namespace zelm::salvorn {

namespace {

const QString rowElement = QStringLiteral("SALDO");
const char* const anNames[3] = {"UN_1_ID", "UN_2_ID", "UN_3_ID"};
const char* const codeNames[3] = {"UN_1", "UN_2", "UN_3"};

// The sum of a column as the file writes it; nothing when it leaves the range of the amounts.
std::optional<qint64> sumOf(const QVector<BalanceCell>& cells, QString BalanceCell::*field) {
    qint64 sum = 0;
    // A text that is not an amount adds nothing to the sum; in parseBalanceFile each cell has
    // passed balanceAmount before this runs.
    for (const BalanceCell& c : cells)
        if (__builtin_add_overflow(sum, balanceAmount(c.*field).value_or(0), &sum))
            return std::nullopt;
    return sum;
}

QString amountText(qint64 sum) {
    const QString sign = sum < 0 ? QStringLiteral("-") : QString();
    // Negating in unsigned arithmetic also works for the smallest qint64, whose positive
    // counterpart does not fit the signed type.
    const quint64 a = sum < 0 ? quint64(0) - quint64(sum) : quint64(sum);
    // The fraction is padded on the left to four digits: 5 becomes "0.0005" and -125000 becomes
    // "-12.5000".
    return sign + QString::number(a / 10000) + u'.' + QStringLiteral("%1").arg(a % 10000, 4, 10, QChar(u'0'));
}

QString total(const QVector<BalanceCell>& cells, QString BalanceCell::*field) {
    return amountText(sumOf(cells, field).value_or(0));
}

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

} // namespace

std::optional<qint64> balanceAmount(const QString& text) {
    // With 14 whole digits and four places the largest value is 999999999999999999
    // ten-thousandths, which fits in a qint64, so the arithmetic below cannot overflow; only sums
    // over many cells can, and sumOf checks for that.
    static const QRegularExpression number(QStringLiteral("^(-?)([0-9]{1,14})(?:[.,]([0-9]{1,4}))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString frac = m.captured(3);
    // Padding on the right gives the digits their weight: "12.5" has the fraction "5", which
    // becomes "5000", so the value is 120000 + 5000 = 125000. Without a fraction the capture is
    // empty and becomes "0000".
    while (frac.size() < 4)
        frac += u'0';
    const qint64 value = m.captured(2).toLongLong() * 10000 + frac.toLongLong();
    // The sign is captured apart from the digits because "-0.5" has the whole part 0, which could
    // not carry it.
    return m.captured(1).isEmpty() ? value : -value;
}

ExchangeFile toExchangeFile(const BalanceFile& file) {
    ExchangeFile x;
    x.header = {{QStringLiteral("FILEID"), file.fileId},
                {QStringLiteral("FILETYPE"), balanceFileType},
                {QStringLiteral("TYPEOBJECT"), QString::number(file.kind)},
                {QStringLiteral("DATESALDO"), file.date.toString(Qt::ISODate)},
                {QStringLiteral("SENDER"), file.sender},
                {QStringLiteral("ROWCOUNT"), QString::number(file.cells.size())},
                {QStringLiteral("PUL_D"), total(file.cells, &BalanceCell::pulD)},
                {QStringLiteral("PUL_C"), total(file.cells, &BalanceCell::pulC)}};
    for (const BalanceCell& c : file.cells) {
        ExchangeRow row{rowElement, {{QStringLiteral("UNIT"), c.unit}}};
        // An analytic without an identifier leaves out its code as well; the parser reads both
        // absent attributes back as empty strings.
        for (int i = 0; i < 3; ++i)
            if (!c.an[i].isEmpty())
                row.attributes << qMakePair(QString::fromLatin1(anNames[i]), c.an[i])
                               << qMakePair(QString::fromLatin1(codeNames[i]), c.code[i]);
        row.attributes << qMakePair(QStringLiteral("PRICE"), c.price)
                       << qMakePair(QStringLiteral("PUL_D"), c.pulD)
                       << qMakePair(QStringLiteral("PUL_C"), c.pulC)
                       << qMakePair(QStringLiteral("SAN"), c.san);
        x.rows << row;
    }
    return x;
}

std::optional<BalanceFile> parseBalanceFile(const QByteArray& xml, QString* error) {
    QString why;
    const std::optional<ExchangeFile> x = exchange::fromXml(xml, &why);
    if (!x) {
        fail(error, why);
        return std::nullopt;
    }
    if (x->headerValue(QStringLiteral("FILETYPE")).trimmed() != balanceFileType) {
        fail(error, QStringLiteral("Файл не является файлом остатков"));
        return std::nullopt;
    }
    BalanceFile f;
    f.fileId = x->headerValue(QStringLiteral("FILEID")).trimmed();
    f.sender = x->headerValue(QStringLiteral("SENDER"));
    bool ok = false;
    f.kind = x->headerValue(QStringLiteral("TYPEOBJECT")).toInt(&ok);
    const QString dateText = x->headerValue(QStringLiteral("DATESALDO")).trimmed();
    f.date = QDate::fromString(dateText, Qt::ISODate);
    // A date such as 31.12.2024 is accepted besides the ISO form that toExchangeFile writes.
    if (!f.date.isValid())
        f.date = QDate::fromString(dateText, QStringLiteral("dd.MM.yyyy"));
    // fromString gives a null QUuid for malformed text, so the isNull test refuses that as well as
    // the all-zero identifier. ok is false when TYPEOBJECT is empty or not an integer.
    if (f.fileId.isEmpty() || QUuid::fromString(f.fileId).isNull() || !ok || f.kind < 0 || f.kind > 3 ||
        !f.date.isValid()) {
        fail(error, QStringLiteral("В заголовке файла остатков нет номера, вида или даты"));
        return std::nullopt;
    }
    for (const ExchangeRow& r : x->rows) {
        if (r.element != rowElement) {
            fail(error, QStringLiteral("Неизвестная строка файла остатков: %1").arg(r.element.left(50)));
            return std::nullopt;
        }
        BalanceCell c;
        c.unit = r.value(QStringLiteral("UNIT")).value_or(QString()).trimmed();
        for (int i = 0; i < 3; ++i) {
            c.an[i] = r.value(QString::fromLatin1(anNames[i])).value_or(QString()).trimmed();
            c.code[i] = r.value(QString::fromLatin1(codeNames[i])).value_or(QString());
            // An empty identifier means no analytic and passes; one that is present must be a
            // GUID.
            if (!c.an[i].isEmpty() && QUuid::fromString(c.an[i]).isNull()) {
                fail(error,
                     QStringLiteral("Неверный идентификатор аналитики в строке %1").arg(f.cells.size() + 1));
                return std::nullopt;
            }
        }
        // The default stands in for an absent attribute only; one that is present but empty fails
        // the check below.
        c.price = r.value(QStringLiteral("PRICE")).value_or(QStringLiteral("0"));
        c.pulD = r.value(QStringLiteral("PUL_D")).value_or(QStringLiteral("0"));
        c.pulC = r.value(QStringLiteral("PUL_C")).value_or(QStringLiteral("0"));
        c.san = r.value(QStringLiteral("SAN")).value_or(QStringLiteral("0"));
        // Quantities may carry more places than money; they are checked as numbers only.
        static const QRegularExpression quantity(QStringLiteral("^-?[0-9]{1,12}(?:[.,][0-9]{1,7})?$"));
        if (c.unit.isEmpty() || !balanceAmount(c.price) || !balanceAmount(c.pulD) || !balanceAmount(c.pulC) ||
            !quantity.match(c.san.trimmed()).hasMatch()) {
            fail(error, QStringLiteral("Неверная строка %1 файла остатков").arg(f.cells.size() + 1));
            return std::nullopt;
        }
        // The checks above accept a comma as well as a point, so the cells are brought to the
        // point form only now: "12,5" becomes "12.5".
        c.price.replace(u',', u'.');
        c.pulD.replace(u',', u'.');
        c.pulC.replace(u',', u'.');
        c.san.replace(u',', u'.');
        f.cells << c;
    }
    const bool countOk =
        x->headerValue(QStringLiteral("ROWCOUNT")).trimmed() == QString::number(f.cells.size());
    const auto d = balanceAmount(x->headerValue(QStringLiteral("PUL_D")));
    const auto cr = balanceAmount(x->headerValue(QStringLiteral("PUL_C")));
    const auto sumD = sumOf(f.cells, &BalanceCell::pulD);
    const auto sumC = sumOf(f.cells, &BalanceCell::pulC);
    // The optionals are tested before they are dereferenced. A missing row shows in the count, and
    // an altered amount shows in its column's sum even when the count is right. A file without
    // rows passes if ROWCOUNT is 0 and both totals are zero.
    if (!countOk || !d || !cr || !sumD || !sumC || *d != *sumD || *cr != *sumC) {
        fail(error, QStringLiteral("Файл остатков неполный: строки не сходятся с итогами заголовка"));
        return std::nullopt;
    }
    return f;
}

} // namespace zelm::salvorn
