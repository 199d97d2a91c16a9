/*
 * Formats numbers and dates by the forms' patterns, and translates the same patterns for a
 * spreadsheet. Numbers are handled as strings of digits: parseDecimal splits the text,
 * splitSections and parsePattern read the pattern, and render rounds and assembles the result.
 * FormatFloat joins that path after turning its value into text. The spreadsheet functions share
 * the pattern reading, so a change to parsePattern alters both the screen and the exported
 * formats. Date patterns are scanned separately, once for Qt's format letters and once for the
 * spreadsheet's.
 */
#include "DisplayFormat.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace zelm {

namespace {

// A non-negative decimal as its digits and the number of them before the point.
struct Digits {
    QString digits; // no leading zeros except a lone "0"
    // "1234.5" is held as digits "12345" with intDigits 4; there is at least one digit before the
    // point.
    int intDigits = 1;
    bool negative = false;
};

// Reads plain and exponent notation; the point must be a full stop whatever the locale. "1.25e3"
// gives "125" with 1 + 3 = 4 places before the point, so it is padded to "1250".
Digits parseDecimal(const QString& text) {
    Digits d;
    QString t = text.trimmed();
    if (t.startsWith(u'-')) {
        d.negative = true;
        t.remove(0, 1);
    } else if (t.startsWith(u'+')) {
        t.remove(0, 1);
    }
    int exponent = 0;
    const qsizetype e = t.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        exponent = t.mid(e + 1).toInt();
        t.truncate(e);
    }
    const qsizetype point = t.indexOf(u'.');
    QString intPart = point >= 0 ? t.left(point) : t;
    QString fracPart = point >= 0 ? t.mid(point + 1) : QString();
    QString all = intPart + fracPart;
    int intDigits = int(intPart.size()) + exponent;
    // "5e-3" has 1 - 3 = -2 places: two zeros in front give "005", and the lone zero added below
    // makes "0005", which is 0.005.
    if (intDigits < 0) {
        all.prepend(QString(-intDigits, u'0'));
        intDigits = 0;
    }
    if (all.size() < intDigits)
        all.append(QString(intDigits - all.size(), u'0'));
    while (intDigits > 1 && all.startsWith(u'0')) {
        all.remove(0, 1);
        --intDigits;
    }
    if (intDigits == 0) {
        all.prepend(u'0');
        intDigits = 1;
    }
    d.digits = all;
    d.intDigits = intDigits;
    return d;
}

// Rounds to `decimals` places, halves away from zero.
void roundTo(Digits& d, int decimals) {
    // For 1.25 to one place, keep is 1 + 1 = 2: the third digit, 5, decides, and "12" becomes
    // "13".
    const int keep = d.intDigits + decimals;
    if (d.digits.size() <= keep) {
        // Padding makes sure that the places render() cuts out afterwards exist.
        d.digits.append(QString(keep - d.digits.size(), u'0'));
        return;
    }
    const bool up = d.digits.at(keep) >= u'5';
    d.digits.truncate(keep);
    if (!up)
        return;
    // The carry runs leftwards through nines. 9.99 to one place turns "99" into "00", and the 1
    // put in front gives "100" with two places before the point, 10.0.
    int i = keep - 1;
    for (; i >= 0; --i) {
        if (d.digits.at(i) == u'9') {
            d.digits[i] = u'0';
        } else {
            d.digits[i] = QChar(d.digits.at(i).unicode() + 1);
            break;
        }
    }
    if (i < 0) {
        d.digits.prepend(u'1');
        ++d.intDigits;
    }
}

bool isZero(const Digits& d) {
    for (QChar c : d.digits)
        if (c != u'0')
            return false;
    return true;
}

// A semicolon inside quotes does not split. The quotes stay in the section because parsePattern
// needs them again. There is at least one section, even for an empty format, so callers may take
// the first unchecked.
QStringList splitSections(const QString& format) {
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// One section taken apart: "0.0##" has minInt 1, minDec 1 and maxDec 3, so it shows one to three
// decimals.
struct Pattern {
    QString prefix, suffix;
    bool hasDigits = false;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool thousands = false;
};

// Literals before the first placeholder go to the prefix and later ones to the suffix; an unclosed
// quote runs to the end of the section.
Pattern parsePattern(const QString& section) {
    Pattern p;
    bool afterPoint = false;
    bool seenDigit = false;
    QChar quote;
    int decPos = 0;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenDigit ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!p.suffix.isEmpty() && seenDigit)
                p.suffix.clear(); // a literal between placeholders is dropped
            p.hasDigits = seenDigit = true;
            if (afterPoint) {
                ++decPos;
                p.maxDec = decPos;
                // The position of the last "0" counts, not the number of zeros: "0.#0" requires
                // two decimals.
                if (c == u'0')
                    p.minDec = decPos;
            } else if (c == u'0') {
                ++p.minInt;
            }
        } else if (c == u'.') {
            if (!afterPoint) {
                afterPoint = true;
                // A point counts as a placeholder, so literals after it belong to the suffix even
                // if no digit came before.
                seenDigit = true;
                p.hasDigits = true;
            }
        } else if (c == u',') {
            // Where the comma stands before the point does not matter; after the point it is
            // dropped.
            if (!afterPoint)
                p.thousands = true;
        } else {
            (seenDigit ? p.suffix : p.prefix) += c;
        }
    }
    return p;
}

// The sign of d is not written here; that is left to the caller or to the section's own literals.
// The digits come by value because rounding changes them.
QString render(const Pattern& p, Digits d) {
    if (!p.hasDigits)
        return p.prefix + p.suffix;
    roundTo(d, p.maxDec);
    const QLocale locale;
    QString intText = d.digits.left(d.intDigits);
    while (intText.size() > 1 && intText.startsWith(u'0'))
        intText.remove(0, 1);
    // Without a "0" before the point, 0.5 in "#.##" shows no leading zero, and a plain 0 shows no
    // digits at all.
    if (intText == u"0" && p.minInt == 0)
        intText.clear();
    if (intText.size() < p.minInt)
        intText.prepend(QString(p.minInt - intText.size(), u'0'));
    if (p.thousands && intText.size() > 3) {
        const QString group = locale.groupSeparator();
        // Going from right to left keeps the remaining positions valid: 1234567 gets separators at
        // 4 and then at 1.
        for (qsizetype i = intText.size() - 3; i > 0; i -= 3)
            intText.insert(i, group);
    }
    QString frac = d.digits.mid(d.intDigits, p.maxDec);
    while (frac.size() > p.minDec && frac.endsWith(u'0'))
        frac.chop(1);
    QString out = intText;
    if (!frac.isEmpty())
        out += locale.decimalPoint() + frac;
    return p.prefix + out + p.suffix;
}

} // namespace

QString FormatDecimalText(const QString& format, const QString& decimal) {
    Digits d = parseDecimal(decimal);
    if (format.isEmpty()) {
        // Without a pattern the digits stay as given, unrounded; the decimal point alone is
        // localised.
        QString t = decimal.trimmed();
        t.replace(u'.', QLocale().decimalPoint());
        return t;
    }
    const QStringList sections = splitSections(format);
    const Pattern positive = parsePattern(sections.at(0));
    // The sign and zero tests use the value as the first section rounds it: -0.004 in "0.00"
    // counts as zero and gets no minus. The unrounded digits are what render() receives, since the
    // chosen section may show more decimals.
    Digits rounded = d;
    roundTo(rounded, positive.maxDec);
    // An empty negative or zero section falls back on the positive one.
    if (isZero(rounded) && sections.size() >= 3 && !sections.at(2).isEmpty())
        return render(parsePattern(sections.at(2)), d);
    if (d.negative && !isZero(rounded)) {
        // A negative section brings its own sign: -5 in "0;(0)" shows "(5)", while in "0" it gets
        // a minus in front.
        if (sections.size() >= 2 && !sections.at(1).isEmpty())
            return render(parsePattern(sections.at(1)), d);
        return u'-' + render(positive, d);
    }
    return render(positive, d);
}

// 2.675 is stored slightly below its written value; as fifteen digits it is 2.675 again, and
// "0.00" shows 2.68. Infinities and NaN have no digits for a pattern and come back as Qt's plain
// text.
QString FormatFloat(const QString& format, double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    // Fifteen significant digits, as the value was meant, before the pattern rounds it.
    return FormatDecimalText(format, QString::number(value, 'e', 14));
}

// Rewrites the pattern in Qt's letters: "dd.mm.yyyy" becomes dd'.'MM'.'yyyy. Other letters end up
// quoted, so Qt cannot take them for format codes.
QString FormatDateTime(const QString& format, const QDateTime& value) {
    if (!value.isValid())
        return {};
    // Literal text is gathered and quoted once: two quoted pieces side by side would read as a quote.
    QString qt, pending;
    auto literal = [&](const QString& text) { pending += text; };
    auto token = [&](const QString& t) {
        if (!pending.isEmpty()) {
            pending.replace(u'\'', QStringLiteral("''"));
            qt += u'\'' + pending + u'\'';
            pending.clear();
        }
        qt += t;
    };
    // "m" right after an hour (separators between allowed) is minutes, elsewhere the month.
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'"' || c == u'\'') {
            // An unclosed quote takes the rest of the pattern as literal text.
            const qsizetype end = format.indexOf(c, i + 1);
            literal(format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1));
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        const QChar l = c.toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == l)
            ++run;
        // Longer runs are cut to the longest form allowed, so "hhh" is read as "hh".
        const auto n = [&](qsizetype most) { return int(std::min(run, most)); };
        bool hour = false;
        if (l == u'd')
            token(QString(n(4), u'd'));
        else if (l == u'y')
            token(run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"));
        else if (l == u'm')
            token(afterHour && run <= 2 ? QString(n(2), u'm') : QString(n(4), u'M'));
        else if ((hour = l == u'h'))
            token(QString(n(2), u'h'));
        else if (l == u'n')
            token(QString(n(2), u'm'));
        else if (l == u's')
            token(QString(n(2), u's'));
        else if (l == u'z')
            token(run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"));
        else if (c == u'/')
            literal(QString(run, u'.'));
        else
            literal(format.mid(i, run));
        const bool separator = !c.isLetter();
        // In "hh:mm mm" the colon keeps the state, so the first "mm" is minutes; being letters, it
        // ends the state and the second is the month.
        afterHour = hour || (afterHour && separator);
        i += run;
    }
    // An empty token writes out literal text left at the end of the pattern.
    token({});
    return QLocale().toString(value, qt);
}

namespace {

QString quoted(const QString& text) {
    // Signs, brackets and spaces stand in a spreadsheet format as they are.
    static const QString plain = QStringLiteral("$-+/():!^&~{}<>= ");
    // Empty text passes this test too, so no empty pair of quotes gets into the format.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return plain.contains(c); }))
        return text;
    QString t = text;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

// "#,##0.0#" has minInt 1: "0" is widened to "###0", the comma makes it "#,##0", and the decimals
// add ".0#".
QString spreadsheetSection(const QString& section) {
    const Pattern p = parsePattern(section);
    if (!p.hasDigits)
        return quoted(p.prefix + p.suffix);
    QString whole = p.minInt > 0 ? QString(p.minInt, u'0') : QStringLiteral("#");
    if (p.thousands) {
        // "#,##0": the grouping needs four places, the trailing ones keep their zeros.
        while (whole.size() < 4)
            whole.prepend(u'#');
        whole.insert(whole.size() - 3, u',');
    }
    QString out = quoted(p.prefix) + whole;
    if (p.maxDec > 0)
        out += u'.' + QString(p.minDec, u'0') + QString(p.maxDec - p.minDec, u'#');
    return out + quoted(p.suffix);
}

} // namespace

// "0.00" gives "0.00;-0.00;0.00". The fallbacks for missing sections are those of
// FormatDecimalText, so sheet and screen agree on them.
QString SpreadsheetNumberFormat(const QString& format, bool zeroAsEmpty) {
    if (format.isEmpty())
        return zeroAsEmpty ? QStringLiteral("General;-General;") : QStringLiteral("General");
    QStringList sections = splitSections(format);
    const QString positive = spreadsheetSection(sections.at(0));
    QString negative = sections.size() >= 2 && !sections.at(1).isEmpty() ? spreadsheetSection(sections.at(1))
                                                                         : u'-' + positive;
    QString zero =
        sections.size() >= 3 && !sections.at(2).isEmpty() ? spreadsheetSection(sections.at(2)) : positive;
    // An empty third section hides zeros, and this overrides a zero section in the pattern itself.
    if (zeroAsEmpty)
        zero.clear();
    return positive + u';' + negative + u';' + zero;
}

QString SpreadsheetDateFormat(const QString& format) {
    if (format.isEmpty())
        return QStringLiteral("dd.mm.yyyy");
    // The spreadsheet reads "m" after an hour as minutes, as these patterns do; "n" is its "m".
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            out += quoted(format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1));
            // The loop's own increment then steps over the closing quote.
            i = end < 0 ? format.size() : end;
        } else if (c.toLower() == u'n') {
            out += u'm';
        } else {
            out += c == u'/' ? QChar(u'.') : c;
        }
    }
    return out;
}

} // namespace zelm
