#include "AmountWords.h"

#include "NumberWords.h"

#include <QRegularExpression>

#include <stdexcept>

namespace zelm {

namespace {

constexpr std::int64_t kScale = 10'000;

// Cents of the fraction, the tie going to the even number (0.125 gives 12, 0.625 gives 62).
std::int64_t centsOf(std::int64_t value) {
    const std::int64_t fraction = value % kScale; // keeps the sign of value
    std::int64_t cents = fraction / 100;
    const std::int64_t rest = fraction % 100;
    const std::int64_t sign = rest < 0 ? -1 : 1;
    if (rest * sign > 50 || (rest * sign == 50 && cents % 2 != 0))
        cents += sign;
    return cents;
}

// The amount's own text for a negative value, as the words leave it.
QString amountText(std::int64_t value) {
    QString text = QString::number(value / kScale);
    const std::int64_t fraction = value % kScale;
    if (fraction == 0)
        return text;
    if (value / kScale == 0)
        text.prepend(QLatin1Char('-'));
    QString digits = QString::number(fraction < 0 ? -fraction : fraction).rightJustified(4, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return text + QLatin1Char('.') + digits;
}

struct Amount {
    QString words;
    std::int64_t cents;
};

// Cents that round up to 100 carry into the whole part; a whole part of 0 has no words.
Amount split(int lng, std::int64_t value) {
    if (value < 0)
        return {amountText(value), centsOf(value)};
    std::int64_t whole = value / kScale;
    std::int64_t cents = centsOf(value);
    if (cents == 100) {
        ++whole;
        cents = 0;
    }
    return {amountwords::wholeWords(lng, static_cast<std::uint64_t>(whole)), cents};
}

QString centsText(std::int64_t cents) {
    return QString::number(cents).rightJustified(2, QLatin1Char('0'));
}

bool isRussianLower(QChar c) {
    return (c >= QChar(0x0430) && c <= QChar(0x044F)) || c == QChar(0x0451);
}

QString capitalised(int lng, QString text) {
    text = text.trimmed();
    if (text.isEmpty())
        return text;
    const QChar first = text.at(0);
    const bool change = lng == 1   ? first.isLower()
                        : lng == 2 ? isRussianLower(first)
                                   : first >= QLatin1Char('a') && first <= QLatin1Char('z');
    if (change)
        text[0] = first.toUpper();
    return text;
}

QString fullForm(int lng, const Amount& amount) {
    const QString cents = centsText(amount.cents);
    if (lng == 1)
        return capitalised(lng, amount.words + QStringLiteral(" man.  ") + cents + QStringLiteral("  ten."));
    // Words for 2, 3 and 4 end so; the currency then takes the form for a few.
    static const QRegularExpression few(QStringLiteral("[аие]$"));
    const QString currency =
        few.match(amount.words).hasMatch() ? QStringLiteral("   маната  ") : QStringLiteral("  манат  ");
    return capitalised(lng, amount.words + currency + cents + QStringLiteral("  тенге"));
}

} // namespace

QString NumToStr(int lng, const QString& value) {
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?)([0-9]*)(?:[.,]([0-9]*))?\\s*$"));
    const auto match = number.match(value);
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0))
        throw std::invalid_argument(QStringLiteral("Не число: «%1»").arg(value).toStdString());
    QString whole = match.captured(2);
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const bool zeroFraction = !match.captured(3).contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (whole.isEmpty() && zeroFraction)
        return {};
    if (whole.isEmpty() || match.captured(1) == QLatin1String("-"))
        return value;
    if (whole.size() > 15)
        return {};
    return amountwords::wholeWords(lng, whole.toULongLong());
}

QString MonToStr(int lng, std::int64_t value, int cash) {
    const Amount amount = split(lng, value);
    switch (cash) {
    case 0:
        return centsText(amount.cents);
    case 2:
        return amount.words + QLatin1Char('.') + centsText(amount.cents);
    case 3:
        return amount.words + (lng == 1 ? QStringLiteral("  man. ") : QStringLiteral("  манат"));
    case 4:
        return fullForm(lng, amount);
    default:
        return amount.words;
    }
}

QString MoneyToStr(std::int64_t value) {
    const Amount amount = split(2, value);
    if (amount.cents > 0)
        return amount.words + QLatin1Char('.') + centsText(amount.cents);
    return amount.words;
}

QString MoneyToWord(std::int64_t value, int textMoney) {
    if (textMoney != 1)
        return MoneyToStr(value);
    const Amount amount = split(2, value);
    QString text = amount.words + QStringLiteral(" manat ");
    if (amount.cents > 0)
        text += centsText(amount.cents) + QStringLiteral(" teňňe");
    return text;
}

} // namespace zelm
