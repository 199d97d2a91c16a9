/*
 * Turns money amounts and decimal text into printed words. The money functions first pass through
 * split, which rounds to whole cents and settles the sign, and then join the number words with the
 * currency word and cents their mode asks for. NumToStr takes text instead and bypasses split, so
 * it drops the fraction rather than rounding it.
 */
#include "AmountWords.h"

#include "NumberWords.h"
#include "runtime/Language.h"

#include <QRegularExpression>

#include <stdexcept>

namespace zelm {

namespace {

constexpr std::int64_t kScale = 10'000;
constexpr int kRussian = russianLanguage;

// The sign is kept apart from the digits: whole and cents describe the absolute value, and split
// leaves cents between 0 and 99.
struct Amount {
    bool negative = false;
    std::uint64_t whole = 0;
    std::int64_t cents = 0;
};

// Cents of the fraction, the tie going to the even number (0.125 gives 12, 0.625 gives 62); cents that
// round up to 100 carry into the whole part.
Amount split(std::int64_t value) {
    const bool negative = value < 0;
    // Subtracting in unsigned arithmetic also gives the right magnitude for the smallest int64,
    // whose positive counterpart does not fit in the signed type.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    Amount a{negative, magnitude / kScale, 0};
    const auto fraction = static_cast<std::int64_t>(magnitude % kScale);
    a.cents = fraction / 100;
    const std::int64_t rest = fraction % 100;
    if (rest > 50 || (rest == 50 && a.cents % 2 != 0))
        ++a.cents;
    if (a.cents == 100) {
        ++a.whole;
        a.cents = 0;
    }
    // The sign is decided after rounding, so -49 (-0.0049) rounds to zero and is not printed as
    // "минус ноль".
    a.negative = negative && (a.whole > 0 || a.cents > 0);
    return a;
}

// A split amount has a whole part below 10^15, as int64 divided by 10,000 stays under 923
// trillion, so wholeWords has words for it.
QString words(int lng, const Amount& a) {
    const QString text = amountwords::wholeWords(lng, a.whole);
    return a.negative ? amountwords::minusWord(lng) + u' ' + text : text;
}

QString centsText(std::int64_t cents) {
    return QString::number(cents).rightJustified(2, QLatin1Char('0'));
}

// The Russian currency word agrees with the count: 1 манат, 2 маната, 5 манатов.
QString manat(const Amount& a) {
    switch (amountwords::russianCount(a.whole)) {
    case amountwords::Count::One:
        return QStringLiteral("манат");
    case amountwords::Count::Few:
        return QStringLiteral("маната");
    case amountwords::Count::Many:
        break;
    }
    return QStringLiteral("манатов");
}

QString capitalised(QString text) {
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

} // namespace

QString NumToStr(int lng, const QString& value) {
    // The whole and fraction digits are each optional here, so "5." and ".5" match; the length
    // check below rejects text with neither, such as "-" or "".
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?)([0-9]*)(?:[.,]([0-9]*))?\\s*$"));
    const auto match = number.match(value);
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0))
        throw std::invalid_argument(QStringLiteral("Не число: «%1»").arg(value).toStdString());
    QString whole = match.captured(2);
    // Leading zeros go first so that the length check counts significant digits: "0001234" becomes
    // "1234", and "000" becomes empty.
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const bool zeroFraction = !match.captured(3).contains(QRegularExpression(QStringLiteral("[1-9]")));
    // An empty whole part means the value lies between -1 and 1: "-0.00" gives the zero word
    // without a minus, while "0.5" is returned as it was passed.
    if (whole.isEmpty())
        return zeroFraction ? amountwords::wholeWords(lng, 0) : value;
    // Fifteen digits is the same bound as kLimit, and it also keeps toULongLong from overflowing.
    if (whole.size() > 15)
        return {};
    const QString text = amountwords::wholeWords(lng, whole.toULongLong());
    return match.captured(1) == QLatin1String("-") ? amountwords::minusWord(lng) + u' ' + text : text;
}

// Rounding comes before the mode is chosen, so even modes that omit the cents see the carry:
// 19,999 (1.9999) with Cash 3 in Russian gives "два маната".
QString MonToStr(int lng, std::int64_t value, int cash) {
    const Amount amount = split(value);
    const bool turkmen = IsTurkmen(lng);
    switch (cash) {
    // The cents alone carry no sign: -12,500 gives "25".
    case 0:
        return centsText(amount.cents);
    case 2:
        return words(lng, amount) + QLatin1Char('.') + centsText(amount.cents);
    case 3:
        return words(lng, amount) + u' ' + (turkmen ? QStringLiteral("man.") : manat(amount));
    case 4:
        if (turkmen)
            return capitalised(words(lng, amount) + QStringLiteral(" man. ") + centsText(amount.cents) +
                               QStringLiteral(" ten."));
        return capitalised(words(lng, amount) + u' ' + manat(amount) + u' ' + centsText(amount.cents) +
                           QStringLiteral(" тенге"));
    default:
        return words(lng, amount);
    }
}

// Zero cents are left out here, whereas Cash 2 writes them: 20,000 gives "два", not "два.00".
QString MoneyToStr(std::int64_t value) {
    const Amount amount = split(value);
    if (amount.cents > 0)
        return words(kRussian, amount) + QLatin1Char('.') + centsText(amount.cents);
    return words(kRussian, amount);
}

// Unlike Cash 4, the text keeps its small first letter and omits zero cents: 215,000 gives
// "двадцать один манат 50 тенге", and 210,000 stops after "манат".
QString MoneyToWord(std::int64_t value, int textMoney) {
    if (textMoney != 1)
        return MoneyToStr(value);
    const Amount amount = split(value);
    QString text = words(kRussian, amount) + u' ' + manat(amount);
    if (amount.cents > 0)
        text += u' ' + centsText(amount.cents) + QStringLiteral(" тенге");
    return text;
}

} // namespace zelm
