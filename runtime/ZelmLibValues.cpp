/*
 * Converts loosely typed values, user input, lists and flags between the forms that callers need.
 * Number texts are read by localeNumber, after which a routine either throws ConvertError or falls
 * back to a neutral result, and the choice differs from one to the next. Line texts are cut by
 * TextToList and read through ListLine, which tolerates a bad index. The flag routines go through
 * BitText and BitTextToInt, so these must agree on the place of each bit. No routine keeps state
 * that a later call depends on.
 */
#include "ZelmLibValues.h"

#include "F_DataSetObjects.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLocale>
#include <QUuid>
#include <array>
#include <cmath>
#include <cstring>

namespace zelm {

ConvertError::ConvertError(const QString& text) : std::runtime_error(text.toStdString()) {}

namespace {

// Marked noreturn so that callers may end a branch with it without returning a value.
[[noreturn]] void notANumber(const QString& text) {
    throw ConvertError(QStringLiteral("Значение «%1» не является числом.").arg(text));
}

QString decimalSeparator() {
    return QLocale().decimalPoint();
}

// A number written with the locale's separator (no group separators); nothing when it is none.
std::optional<double> localeNumber(const QString& text) {
    QLocale locale;
    // Without this, a locale that groups with commas would read "1,234" as 1234 instead of
    // refusing it.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(text, &ok);
    if (ok)
        return v;
    // "5," and ",5" are numbers for the user even where the locale wants digits on both sides.
    const QString sep = decimalSeparator();
    // Exactly one separator is allowed, at an end or right after the minus: with a comma locale
    // "-,5" becomes "-.5" and gives -0.5.
    if (text.count(sep) == 1 && (text.endsWith(sep) || text.startsWith(sep) || text.startsWith(u'-' + sep))) {
        QString c = text;
        c.replace(sep, QStringLiteral("."));
        const double w = c.toDouble(&ok);
        if (ok)
            return w;
    }
    return std::nullopt;
}

// Integer conversions of doubles round halves to the even neighbour, as the platform's always did.
std::int64_t roundEven(double v) {
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The value must fit 64 bits,
    // since casting a larger double is undefined.
    return static_cast<std::int64_t>(std::nearbyint(v));
}

} // namespace

bool IsEmptyVar(const Variant& value) {
    return value.isBlank();
}

// Texts are tried as the words true and false, then as an integer, then as a number of the locale.
// A blank text is none of these and throws.
bool VarToBoolDef(const Variant& value) {
    if (value.kind() != Variant::Kind::Text)
        return value.toBool();
    const QString t = value.toString().trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return n != 0;
    if (const auto d = localeNumber(t))
        return *d != 0;
    throw ConvertError(QStringLiteral("Значение «%1» не является логическим.").arg(value.toString()));
}

// Empty and Null give 0, but a blank text throws like any other text that is no number.
std::int32_t VarToIntDef(const Variant& value) {
    qint64 n = 0;
    switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        return 0;
    case Variant::Kind::Double:
    case Variant::Kind::Date: {
        const double d = value.toDouble();
        // Keeps the cast in roundEven within range. Exactly 2147483647.5 still passes, rounds to
        // 2147483648 and is caught by the range test at the end.
        if (!std::isfinite(d) || std::fabs(d) > 2147483647.5)
            notANumber(value.toString());
        n = roundEven(d);
        break;
    }
    case Variant::Kind::Text: {
        const QString t = value.toString().trimmed();
        bool ok = false;
        // Whole numbers are read directly. Only other texts go through a double and are rounded,
        // so "2,5" gives 2 with a comma locale.
        n = t.toLongLong(&ok);
        if (!ok) {
            const auto d = localeNumber(t);
            if (!d || std::fabs(*d) > 2147483647.5)
                notANumber(value.toString());
            n = roundEven(*d);
        }
        break;
    }
    default:
        n = value.toInt64();
        break;
    }
    if (n < INT32_MIN || n > INT32_MAX)
        notANumber(value.toString());
    return static_cast<std::int32_t>(n);
}

// A zero, Empty or Null becomes an empty text, not Null; everything else comes back unchanged,
// including a text that is no number.
Variant ZeroToEmpty(const Variant& value) {
    bool zero = false;
    switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        zero = true;
        break;
    case Variant::Kind::Text: {
        const QString t = value.toString().trimmed();
        bool ok = false;
        // The point form is tried before the locale's, so "0.00" and "0,00" both count as zero
        // with a comma locale.
        const double d = t.toDouble(&ok);
        if (ok)
            zero = d == 0;
        else if (const auto l = localeNumber(t))
            zero = *l == 0;
        break;
    }
    default:
        zero = value.toDouble() == 0;
        break;
    }
    return zero ? Variant(QString()) : value;
}

// Only an exact zero divisor is caught, and 0 divided by 0 gives 0 as well.
double SafeDiv(double dividend, double divisor) {
    return divisor == 0 ? 0.0 : dividend / divisor;
}

Variant VarDefault(const Variant& value, const Variant& defaultValue) {
    return IsEmptyVar(value) ? defaultValue : value;
}

// Items are compared exactly, with no trimming: "2" is not found in "1, 2", where the second item
// is " 2". An empty list still has one empty item, so an empty text is found in it.
bool VarInList(const Variant& value, const QString& list) {
    return list.split(u',').contains(value.toString());
}

int IndexOfVar(const QStringList& list, const Variant& value) {
    return static_cast<int>(list.indexOf(value.toString()));
}

// IsFloatStr is stricter than the conversion that follows: a text with outer spaces or an
// exponent, such as "1e5", gives 0.
double VarToFloatSafe(const Variant& value) {
    if (value.isNumeric())
        return value.toDouble();
    if (value.kind() != Variant::Kind::Text)
        return 0;
    const QString t = value.toString();
    if (!IsFloatStr(t))
        return 0;
    return localeNumber(t).value_or(0);
}

// The minus counts towards the width: -5 in width 4 gives "-005". A number longer than the width
// is not cut.
QString ZeroPad(qint64 number, int width) {
    // Negated as unsigned, because the lowest qint64 has no positive counterpart and negating it
    // directly would overflow.
    if (number < 0)
        return u'-' + QString::number(-static_cast<quint64>(number)).rightJustified(width - 1, u'0');
    return QString::number(number).rightJustified(width, u'0');
}

QString FloatToSqlStr(double number) {
    // A statement must never receive "nan" or "inf" as if they were numbers.
    if (!std::isfinite(number))
        notANumber(QString::number(number));
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 gives "0.3". Very large and very
    // small numbers come out with an exponent, as in "1e+15".
    QString text = QString::number(number, 'g', 15);
    text.replace(u',', u'.');
    if (text.isEmpty() || text == u"-")
        return QStringLiteral("0");
    return text;
}

// Blank texts and a lone separator give 0; other texts that are no number throw with the text as
// it was typed.
double StrToFloatSep(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const QString sep = decimalSeparator();
    // Point and comma both become the locale's separator, so "1.5" and "1,5" are the same number.
    // A text with both, such as "1.234,5", then holds two separators and throws.
    t.replace(u',', sep).replace(u'.', sep);
    if (t.isEmpty() || t == sep)
        return 0;
    if (const auto v = localeNumber(t))
        return *v;
    notANumber(text);
}

// Accepts an optional leading minus, the digits 0 to 9 and at most one separator of the locale.
// Spaces, a plus and exponents are refused.
bool IsFloatStr(const QString& text) {
    if (text.trimmed().isEmpty())
        return false;
    const QString sep = decimalSeparator();
    if (text.count(sep) > 1)
        return false;
    bool digit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'-') {
            if (i != 0)
                return false;
        } else if (QStringView(text).mid(i, sep.size()) != sep)
            return false;
    }
    // "-" and a lone separator hold no digit: no number, and no conversion may fail on them later.
    return digit;
}

// Compared with '0' and '9' because QChar::isDigit also accepts the digits of other scripts.
bool IsDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// For example, a,b'c, gives 'a','b''c'. Spaces around items are kept, and an empty list gives an
// empty text, which the caller must not place between the brackets of IN.
QString ListToSqlIn(const QString& list) {
    if (list.isEmpty())
        return {};
    QStringList items = list.split(u',');
    // One trailing comma is forgiven; empty items elsewhere stay as empty literals.
    if (items.last().isEmpty())
        items.removeLast();
    QStringList literals;
    for (QString item : items)
        literals << u'\'' + item.replace(u'\'', QStringLiteral("''")) + u'\'';
    return literals.join(u',');
}

// Every piece ends with a line break, the last one too: "a;b;" cut at ";" gives the lines a and b,
// with no empty third line.
QString SplitToLines(const QString& text, const QString& separator) {
    if (text.isEmpty())
        return {};
    QStringList pieces = separator.isEmpty() ? QStringList{text} : text.split(separator);
    if (pieces.size() > 1 && pieces.last().isEmpty())
        pieces.removeLast();
    QString out;
    for (const QString& piece : pieces)
        out += piece + u'\n';
    return out;
}

// Unlike SplitToLines, this keeps an empty last piece. The trim covers the whole text and not the
// pieces, so a separator made of white space is lost at both ends.
QStringList SplitToList(const QString& separator, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (separator.isEmpty())
        return {t};
    return t.split(separator);
}

// The break at the end closes the last line and opens no new one: "a\r\nb\n" gives a and b, while
// "\n" gives one empty line.
std::optional<QStringList> TextToList(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// An index outside the list gives an empty text, so callers cannot tell a missing line from an
// empty one.
QString ListLine(const QStringList& list, int index) {
    return index >= 0 && index < list.size() ? list[index] : QString();
}

QString ListLine(const std::optional<QStringList>& list, int index) {
    return list ? ListLine(*list, index) : QString();
}

// Lines count from 0.
QString TextLineAt(const Variant& value, int index) {
    if (IsEmptyVar(value))
        return {};
    return ListLine(TextToList(value.toString()), index);
}

QString NewGuidStr() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

void CopyToClipboard(const Variant& value) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(value.toString());
}

// The date forms come back in the pattern letters of Qt, for use with Qt's own formatting.
QString LocaleText(int item) {
    const QLocale locale;
    switch (item) {
    case LOCALE_SDECIMAL:
        return locale.decimalPoint();
    case LOCALE_STHOUSAND:
        return locale.groupSeparator();
    case LOCALE_SSHORTDATE:
        return locale.dateFormat(QLocale::ShortFormat);
    case LOCALE_SLONGDATE:
        return locale.dateFormat(QLocale::LongFormat);
    case LOCALE_SNEGATIVESIGN:
        return locale.negativeSign();
    default:
        return {};
    }
}

// Takes the code without its check digit. Weights 3 and 1 alternate from the right, so codes of
// different lengths need no special case: "123" gives 9 + 2 + 3 = 14 and the digit 6.
QString EanCheckDigit(const QString& digits) {
    const QString t = digits.trimmed();
    if (t.isEmpty())
        return {};
    int sum = 0;
    int weight = 3;
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        const QChar c = t[i];
        if (c < u'0' || c > u'9')
            throw ConvertError(QStringLiteral("Штрихкод «%1» должен состоять только из цифр.").arg(digits));
        sum += (c.unicode() - u'0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    // The outer remainder matters when the sum is a multiple of ten: "1234567" sums to 60, and 10
    // - 0 must give 0.
    return QString::number((10 - sum % 10) % 10);
}

// Lengths from 8 up are accepted. Spaces are refused before the digit is computed, so
// EanCheckDigit does not throw here.
bool IsValidEan(const QString& barcode) {
    if (barcode.size() < 8 || !IsDigits(barcode))
        return false;
    return EanCheckDigit(barcode.left(barcode.size() - 1)) == barcode.right(1);
}

// Items without a TZat are passed over but still count in the index, which is the row in the
// combo.
int ComboCodeIndex(const QComboBox* combo, const Variant& code) {
    if (!combo)
        return -1;
    const QString wanted = code.toString();
    for (int i = 0; i < combo->count(); ++i)
        if (const TZat* zat = ComboItemZat(combo, i); zat && zat->Code().toString() == wanted)
            return i;
    return -1;
}

int SignatureIndex(const QByteArray& buffer) {
    struct Signature {
        const char* bytes;
        // The length is stored because some entries contain zero bytes, at which a search for the
        // end of the string would stop.
        int count;
    };
    // The position in this table is the result callers receive, so reordering entries changes
    // their meaning. The table's size, 13, stands for no match, so adding an entry changes that
    // value too.
    static constexpr std::array<Signature, 13> signatures{{
        {"\x42\x4D", 2},
        {"\x00\x00\x01\x00", 4},
        {"\x00\x00\x02\x00", 4},
        {"\x52\x49\x46\x46", 4},
        {"\x4D\x54\x68\x64", 4},
        {"\x48\x55\x43", 3},
        {"\xFF\xD8\xFF", 3},
        {"\x47\x49\x46\x38", 4},
        {"\x49\x49\x2A\x00", 4},
        {"\x4D\x4F\x33\x04", 4},
        {"\x89\x50\x4E\x47\x0D\x0A", 6},
        {"\x0A\x05", 2},
        {"\x4D\x5A", 2},
    }};
    for (int i = 0; i < static_cast<int>(signatures.size()); ++i) {
        const Signature& s = signatures[i];
        // The length is tested first, so a short or empty buffer is not read past its end.
        if (buffer.size() >= s.count && std::memcmp(buffer.constData(), s.bytes, s.count) == 0)
            return i;
    }
    return static_cast<int>(signatures.size());
}

// The key is a line number counted from 0 or one of the names below in any case: "2" and "title_2"
// give the same line.
Variant ColumnDefItem(const QString& definition, const Variant& key) {
    // The order here is the order of lines in a definition, so a name's position serves as its
    // line number.
    static const QStringList items{
        QStringLiteral("FLG"),      QStringLiteral("TITLE_1"),     QStringLiteral("TITLE_2"),
        QStringLiteral("DOMAIN"),   QStringLiteral("FIELDNAME_1"), QStringLiteral("DEFAULT"),
        QStringLiteral("WIDTH_1"),  QStringLiteral("WIDTH_2"),     QStringLiteral("READONLY"),
        QStringLiteral("HIDE"),     QStringLiteral("FORMAT"),      QStringLiteral("FIELDNAME_2"),
        QStringLiteral("TYPEDATA"), QStringLiteral("ALIGN"),       QStringLiteral("SUM"),
    };
    if (definition.isEmpty())
        return {};
    const std::optional<QStringList> lines = TextToList(definition);
    const QString k = key.toString();
    qsizetype line = -1;
    if (IsDigits(k)) {
        bool ok = false;
        line = k.toInt(&ok);
        // A key of digits too large for an int ends here instead of naming some line.
        if (!ok)
            return {};
    } else {
        line = items.indexOf(k.toUpper());
    }
    // Covers an unknown name, whose index is -1, and a definition with fewer lines than the key
    // asks for.
    if (!lines || line < 0 || line >= lines->size())
        return {};
    return Variant(lines->at(line));
}

// The lowest bit stands rightmost, so 5 ends in "101". Only the lower 30 bits appear; the upper
// two, the sign included, are left out.
QString BitText(std::int32_t value) {
    QString text(30, u'0');
    for (int bit = 0; bit < 30; ++bit)
        if (value & (1 << bit))
            text[29 - bit] = u'1';
    return text;
}

// Places count from the right, so a shorter text works too: "101" gives 5. Any character other
// than "1" counts as 0.
std::int32_t BitTextToInt(const QString& bits) {
    std::uint32_t result = 0;
    // Only the places an integer holds count; bit 31 would turn the flags into a negative number.
    for (qsizetype i = 0; i < bits.size() && i < 31; ++i)
        if (bits[bits.size() - 1 - i] == u'1')
            result |= 1u << i;
    return static_cast<std::int32_t>(result);
}

// Bits count from 1 at the right: for value 4 bit 3 is set, found at position 30 - 3 = 27. Numbers
// outside 1 to 30 give false.
bool BitIsSet(std::int32_t value, int bit) {
    if (bit < 1 || bit > 30)
        return false;
    return BitText(value)[30 - bit] == u'1';
}

// For example, value 5 with bit 2 and digit "1" turns "101" into "111", which is 7. The result is
// rebuilt from the 30 places of BitText, so the two upper bits of the value come back cleared even
// when the bit number is out of range.
std::int32_t SetBit(std::int32_t value, int bit, const QString& digit) {
    QString text = BitText(value);
    if (bit >= 1 && bit <= 30)
        text.replace(30 - bit, 1, digit.left(1));
    return BitTextToInt(text);
}

} // namespace zelm
