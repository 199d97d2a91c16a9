/*
 * Checks the conversions, list and text helpers, barcode and bit functions and lookups that work
 * on Variant and QString values. Most tests are tables of inputs and expected results, walked by a
 * loop that prints the failing input. Number parsing follows the program locale, so those tests
 * set one with LocaleGuard before calling anything. One test sends generated SQL to the test
 * database, and the clipboard test needs a running Qt application.
 */
#include "runtime/ZelmLibValues.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetObjects.h"
#include "tests/support/LocaleGuard.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// Runs a block under a given program locale and puts the previous one back.
using test::LocaleGuard;

const QLocale russian(QLocale::Russian, QLocale::Russia);       // decimal ","
const QLocale english(QLocale::English, QLocale::UnitedStates); // decimal "."

// Has the server evaluate a list of SQL literals and returns the texts it understood. Ordinality
// keeps them in list order, which unnest alone does not promise to a later sort. A connection or
// query error comes back as the one item of the list, so the failed comparison in the test shows
// the reason.
QStringList serverTextsOf(const QString& inList) {
    db::Connection connection;
    if (!connection.open(test::connectionInfo()))
        return {QStringLiteral("no connection: ") + connection.lastError().text()};
    db::Query q(connection,
                "select t from unnest(array[" + inList + "]) with ordinality as u(t, n) order by n");
    if (!q.open())
        return {q.lastError().text()};
    QStringList texts;
    for (; !q.eof(); q.next())
        texts << q.value(0).toString();
    return texts;
}

} // namespace

TEST(ZelmLibValues, EmptinessAndDefaults) {
    struct Case {
        Variant value;
        bool empty;
    };
    // Unset, null and the empty text count as empty. Zero, false, a single space and the date with
    // number 0 are real values, so VarDefault must not replace them.
    const Case cases[] = {
        {Variant(), true},     {Variant::null(), true}, {Variant(""), true},       {Variant(0), false},
        {Variant(" "), false}, {Variant(false), false}, {Variant::date(0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsEmptyVar(c.value), c.empty) << c.value.toString().toStdString();
        EXPECT_EQ(VarDefault(c.value, Variant("d")), c.empty ? Variant("d") : c.value);
    }
}

TEST(ZelmLibValues, LogicalAndIntegerConversions) {
    LocaleGuard locale(russian);
    EXPECT_FALSE(VarToBoolDef(Variant::null()));
    EXPECT_TRUE(VarToBoolDef(Variant(2)));
    EXPECT_TRUE(VarToBoolDef(Variant("True")));
    EXPECT_FALSE(VarToBoolDef(Variant("0")));
    // The text is read as a number in the current locale, where the comma is the decimal sign, and
    // 0.5 is true because it is not zero.
    EXPECT_TRUE(VarToBoolDef(Variant("0,5")));
    EXPECT_THROW(VarToBoolDef(Variant("да")), ConvertError);

    EXPECT_EQ(VarToIntDef(Variant::null()), 0);
    EXPECT_EQ(VarToIntDef(Variant(" 42 ")), 42);
    EXPECT_EQ(VarToIntDef(Variant(2.5)), 2); // halves to the even neighbour
    EXPECT_EQ(VarToIntDef(Variant(3.5)), 4);
    EXPECT_EQ(VarToIntDef(Variant("7,6")), 8);
    // Null converts to 0, but an empty text is an error, as are trailing letters and a number
    // beyond the 32-bit range.
    for (const char* bad : {"12abc", "", "99999999999"})
        EXPECT_THROW(VarToIntDef(Variant(bad)), ConvertError) << bad;
    try {
        VarToIntDef(Variant("abc"));
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Значение «abc» не является числом."));
    }
}

TEST(ZelmLibValues, ZeroToEmptyAndSafeDiv) {
    // Zero is recognised in each numeric type and as the text "0". The result is an empty text,
    // not null.
    for (const Variant& zero :
         {Variant::null(), Variant(0), Variant(0.0), Variant("0"), Variant::currency(0)})
        EXPECT_EQ(ZeroToEmpty(zero), Variant("")) << zero.toString().toStdString();
    for (const Variant& kept : {Variant(5), Variant("abc"), Variant(-0.5)})
        EXPECT_EQ(ZeroToEmpty(kept), kept);
    // Division by zero gives 0 instead of infinity, so a caller can't tell it from a true zero
    // quotient.
    EXPECT_EQ(SafeDiv(1, 0), 0);
    EXPECT_EQ(SafeDiv(1, 4), 0.25);
}

TEST(ZelmLibValues, ListMembership) {
    EXPECT_TRUE(VarInList(Variant(62), "62"));
    EXPECT_TRUE(VarInList(Variant(325), "393,325,100,315"));
    // "32" is the start of "325", so this fails if the search looks for a substring instead of
    // whole items between commas.
    EXPECT_FALSE(VarInList(Variant(32), "393,325"));
    EXPECT_FALSE(VarInList(Variant("1"), " 1,2")); // items are not trimmed
    // The gap between two commas counts as an empty item, and an empty value matches it.
    EXPECT_TRUE(VarInList(Variant(""), "1,,2"));

    const QStringList lines{"a", "{B}", "b", "{B}"};
    // "{B}" stands at 1 and 3; the first match wins.
    EXPECT_EQ(IndexOfVar(lines, Variant("{B}")), 1);
    EXPECT_EQ(IndexOfVar(lines, Variant("x")), -1);
}

TEST(ZelmLibValues, NumberTextsUnderACommaLocale) {
    LocaleGuard locale(russian);
    struct Case {
        const char* text;
        bool number;
    };
    // A minus may stand only in front, one decimal comma may open or close the digits, and at
    // least one digit is required. Spaces, exponents and the other locale's point are refused.
    const Case cases[] = {
        {"12,5", true}, {"-3", true},   {"-0,5", true},  {"5,", true},     {",5", true},
        {"1-2", false}, {"-", false},   {",", false},    {"1,2,3", false}, {" 12", false},
        {"", false},    {"   ", false}, {"12.5", false}, {"1e5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFloatStr(c.text), c.number) << c.text;

    EXPECT_EQ(VarToFloatSafe(Variant("12,5")), 12.5);
    EXPECT_EQ(VarToFloatSafe(Variant("12.5")), 0); // not a number in this locale
    EXPECT_EQ(VarToFloatSafe(Variant("5,")), 5);
    EXPECT_EQ(VarToFloatSafe(Variant::null()), 0);
    EXPECT_EQ(VarToFloatSafe(Variant(2.25)), 2.25);
    // Currency is built from a count of ten-thousandths, so 12345 stands for 1.2345.
    EXPECT_EQ(VarToFloatSafe(Variant::currency(12345)), 1.2345);

    // User input: "," and "." alike.
    for (const char* same : {"1234.5", "1234,5", " 1234,5 "})
        EXPECT_EQ(StrToFloatSep(same), 1234.5) << same;
    // Blank input and a lone separator mean 0, whereas text with stray characters, a grouping
    // space or two separators throws.
    for (const char* zero : {"", "  ", ".", ","})
        EXPECT_EQ(StrToFloatSep(zero), 0) << zero;
    for (const char* bad : {"1 234,5", "12a", "1.2.3"})
        EXPECT_THROW(StrToFloatSep(bad), ConvertError) << bad;

    EXPECT_EQ(LocaleText(LOCALE_SDECIMAL), QStringLiteral(","));
    // An identifier that is not supported gives an empty text, not an error.
    EXPECT_EQ(LocaleText(0x7FFF), QString());
}

TEST(ZelmLibValues, NumberTextsUnderAPointLocale) {
    LocaleGuard locale(english);
    EXPECT_TRUE(IsFloatStr("12.5"));
    EXPECT_FALSE(IsFloatStr("12,5"));
    EXPECT_EQ(StrToFloatSep("12,5"), 12.5);
    EXPECT_EQ(LocaleText(LOCALE_SDECIMAL), QStringLiteral("."));
}

TEST(ZelmLibValues, NumbersForStatements) {
    LocaleGuard locale(russian);
    // SQL needs a point whatever the locale, so this runs under the comma locale on purpose. NaN
    // and infinity have no plain number form and throw.
    EXPECT_EQ(FloatToSqlStr(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(FloatToSqlStr(-0.25), QStringLiteral("-0.25"));
    EXPECT_EQ(FloatToSqlStr(0), QStringLiteral("0"));
    EXPECT_THROW(FloatToSqlStr(std::numeric_limits<double>::quiet_NaN()), ConvertError);
    EXPECT_THROW(FloatToSqlStr(std::numeric_limits<double>::infinity()), ConvertError);

    EXPECT_EQ(ZeroPad(7, 3), QStringLiteral("007"));
    EXPECT_EQ(ZeroPad(12345, 3), QStringLiteral("12345"));
    // The sign counts towards the width: -7 padded to 3 has one zero, not two.
    EXPECT_EQ(ZeroPad(-7, 3), QStringLiteral("-07"));
    EXPECT_TRUE(IsDigits("0123"));
    EXPECT_FALSE(IsDigits(""));
    EXPECT_FALSE(IsDigits("12 "));
    EXPECT_FALSE(IsDigits("١٢")); // digits of another script are not 0 to 9
}

TEST(ZelmLibValues, SqlInListQuotesEveryItem) {
    struct Case {
        const char* list;
        const char* sql;
    };
    // An empty list gives no SQL at all, not a pair of quotes. A trailing comma adds no item, but
    // leading and doubled commas each produce an empty one. Spaces are kept, and a quote inside an
    // item is doubled, so O'Brien becomes 'O''Brien'.
    const Case cases[] = {
        {"", ""},
        {"A,B", "'A','B'"},
        {"A,B,", "'A','B'"},
        {",A", "'','A'"},
        {"A,,B", "'A','','B'"},
        {" A ", "' A '"},
        {"O'Brien", "'O''Brien'"},
        {"x'); drop table Object; --", "'x''); drop table Object; --'"},
        {"Aşgabat,Türkmenbaşy", "'Aşgabat','Türkmenbaşy'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListToSqlIn(QString::fromUtf8(c.list)), QString::fromUtf8(c.sql)) << c.list;
}

TEST(ZelmLibValues, SqlInListReachesTheServerAsTheSameTexts) {
    // What the literals mean to the server is the proof that quoting holds.
    const QString items = QStringLiteral("O'Brien,a\\',;--,Ýanwar");
    EXPECT_EQ(serverTextsOf(ListToSqlIn(items)),
              (QStringList{"O'Brien", "a\\'", ";--", QStringLiteral("Ýanwar")}));
}

TEST(ZelmLibValues, TextsCutIntoLinesAndLists) {
    // Each piece ends with a line feed, the last one too. A trailing separator adds no extra empty
    // line, while a leading or doubled one does.
    EXPECT_EQ(SplitToLines("a,b,c", ","), QStringLiteral("a\nb\nc\n"));
    EXPECT_EQ(SplitToLines("a,,b,", ","), QStringLiteral("a\n\nb\n"));
    EXPECT_EQ(SplitToLines(",a", ","), QStringLiteral("\na\n"));
    EXPECT_EQ(SplitToLines("abc", ","), QStringLiteral("abc\n"));
    EXPECT_EQ(SplitToLines("", ","), QString());

    // The separator comes first here, unlike in SplitToLines. Spaces are trimmed from the ends of
    // the whole text and not around each item, so " b " keeps its own.
    EXPECT_EQ(SplitToList(";", "  a; b ;c  "), (QStringList{"a", " b ", "c"}));
    EXPECT_EQ(SplitToList(";", "   "), QStringList());

    const auto lines = TextToList("one\r\ntwo\nthree");
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (QStringList{"one", "two", "three"}));
    // An empty text gives no list rather than an empty one, and ListLine accepts that missing list
    // and returns an empty text, just as it does for an index out of range.
    EXPECT_FALSE(TextToList("").has_value());
    EXPECT_EQ(ListLine(lines, 1), QStringLiteral("two"));
    EXPECT_EQ(ListLine(lines, 3), QString());
    EXPECT_EQ(ListLine(lines, -1), QString());
    EXPECT_EQ(ListLine(std::optional<QStringList>(), 0), QString());

    EXPECT_EQ(TextLineAt(Variant("a\nb"), 1), QStringLiteral("b"));
    EXPECT_EQ(TextLineAt(Variant("a\nb"), 2), QString());
    EXPECT_EQ(TextLineAt(Variant::null(), 0), QString());
}

TEST(ZelmLibValues, GuidsAndClipboard) {
    const QString a = NewGuidStr();
    // 32 hexadecimal digits, four hyphens and two braces make 38 characters.
    EXPECT_EQ(a.size(), 38);
    EXPECT_TRUE(a.contains(
        QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")))
        << a.toStdString();
    EXPECT_NE(a, NewGuidStr());

    CopyToClipboard(Variant(16711680));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("16711680"));
    CopyToClipboard(Variant(QStringLiteral("Aşgabat; 'ş'")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Aşgabat; 'ş'"));
}

TEST(ZelmLibValues, BarcodeCheckDigits) {
    struct Case {
        const char* digits;
        const char* check;
    };
    // Weights 3, 1, 3, 1 run from the rightmost digit, and the check digit lifts the sum to the
    // next multiple of ten. For 7351353 that is 9+5+9+1+15+3+21 = 63, so the digit is 7. Blank
    // input gives an empty text, not 0.
    const Case cases[] = {
        {"400638133393", "1"}, // weighted sum 89
        {"000000000000", "0"},  {"0", "0"}, {"", ""}, {"  ", ""},
        {"9780306406157", "6"}, // thirteen digits: the weights start at the right
        {" 7351353 ", "7"},     // trimmed
    };
    for (const Case& c : cases)
        EXPECT_EQ(EanCheckDigit(c.digits), QString::fromLatin1(c.check)) << c.digits;
    EXPECT_THROW(EanCheckDigit("12a4"), ConvertError);

    EXPECT_TRUE(IsValidEan("4006381333931"));
    EXPECT_TRUE(IsValidEan("73513537"));
    EXPECT_TRUE(IsValidEan("97803064061576"));
    // Besides wrong check digits this covers a letter, an empty text and a leading space.
    // IsValidEan does not trim, although EanCheckDigit does.
    for (const char* bad : {"4006381333932", "4006381333930", "7351353", "400638133393A", "", " 73513537"})
        EXPECT_FALSE(IsValidEan(bad)) << bad;
}

TEST(ZelmLibValues, BitFlags) {
    // The text is always 30 characters with the highest bit first, so 5 is 27 zeros and then 101.
    EXPECT_EQ(BitText(0), QString(30, u'0'));
    EXPECT_EQ(BitText(5), QString(27, u'0') + "101");
    EXPECT_EQ(BitText(1 << 29).left(1), QStringLiteral("1"));
    EXPECT_EQ(BitText(1 << 30), QString(30, u'0')); // only the low 30 bits

    EXPECT_EQ(BitTextToInt("101"), 5);
    EXPECT_EQ(BitTextToInt(BitText(123456789)), 123456789);
    // A character other than 1 counts as 0 but still holds its place, so x1x reads as binary 010,
    // which is 2.
    EXPECT_EQ(BitTextToInt("x1x"), 2);

    struct Case {
        std::int32_t value;
        int bit;
        const char* digit;
        std::int32_t result;
    };
    // Bits are numbered from 1 at the low end, so bit 3 has the value 4 and clearing it in 5
    // leaves 1. Bits 0 and 31 lie outside 1 to 30 and leave the value as it was.
    const Case cases[] = {
        {0, 1, "1", 1},        {5, 3, "0", 1}, {5, 3, "1", 5},
        {0, 30, "1", 1 << 29}, {7, 0, "0", 7}, {7, 31, "0", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetBit(c.value, c.bit, c.digit), c.result) << c.value << " bit " << c.bit;

    EXPECT_TRUE(BitIsSet(4, 3));
    EXPECT_FALSE(BitIsSet(4, 2));
    EXPECT_TRUE(BitIsSet(1 << 29, 30));
    // All bits of -1 are set, so a false result can come only from the range check on the bit
    // number.
    EXPECT_FALSE(BitIsSet(-1, 0));
    EXPECT_FALSE(BitIsSet(-1, 31));
}

TEST(ZelmLibValues, FileSignatures) {
    struct Case {
        QByteArray start;
        int index;
    };
    // The sizes are given explicitly because some samples contain zero bytes, at which a plain C
    // string would end. Index 13 means that no signature matched, which is also the answer for
    // empty data.
    const Case cases[] = {
        {QByteArray("\x89PNG\r\n\x1a\n", 8), 10},
        {QByteArray("\xFF\xD8\xFF\xE0\x00\x10", 6), 6},
        {QByteArray("BM6\x00\x00\x00", 6), 0},
        {QByteArray("\x00\x00\x01\x00\x01\x00", 6), 1},
        {QByteArray("GIF89a", 6), 7},
        {QByteArray("MZ\x90\x00\x03\x00", 6), 12},
        {QByteArray("Hello, world"), 13},
        {QByteArray("\x89PNG\r", 5), 13}, // too short for its six bytes
        {QByteArray(), 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignatureIndex(c.start), c.index) << c.start.toHex().toStdString();
}

TEST(ZelmLibValues, ColumnDefinitionItems) {
    const QString sixLines = "1\nКод\nКод товара\nGOODS\nCODE\n0";
    EXPECT_EQ(ColumnDefItem(sixLines, Variant("2")), Variant("Код товара"));
    EXPECT_EQ(ColumnDefItem(sixLines, Variant(2)), Variant("Код товара"));
    EXPECT_EQ(ColumnDefItem(sixLines, Variant("title_1")), Variant("Код"));
    EXPECT_EQ(ColumnDefItem(sixLines, Variant("FIELDNAME_1")), Variant("CODE"));
    for (const Variant& absent : {Variant("WIDTH_1"), Variant("width_1"), Variant("6"), Variant("NOSUCH")})
        EXPECT_TRUE(ColumnDefItem(sixLines, absent).isEmpty()) << absent.toString().toStdString();
    EXPECT_TRUE(ColumnDefItem("", Variant("0")).isEmpty());

    QStringList full;
    for (int i = 0; i < 15; ++i)
        full << QString::number(i * 10);
    EXPECT_EQ(ColumnDefItem(full.join("\r\n"), Variant("SUM")), Variant("140"));
}

TEST(ZelmLibValues, ComboItemsFoundByTheirCode) {
    QComboBox combo;
    // The code travels as a shared pointer to TZat in the item's data, the form the lookup has to
    // unpack.
    auto add = [&](const QString& title, const Variant& code) {
        combo.addItem(title, QVariant::fromValue(std::make_shared<TZat>(code)));
    };
    add("Актив", Variant("01"));
    add("Пассив", Variant(2));
    combo.addItem("Без кода");
    add("Aşgabat", Variant("O'Brien"));
    add("Повтор", Variant("01"));

    struct Case {
        Variant code;
        int index;
    };
    // "01" is also at index 4, but the first match is returned. "1" is not found because texts are
    // compared, not numbers. An empty or null code gives -1 and does not match the item at index
    // 2, which has no code.
    const Case cases[] = {
        {Variant("01"), 0},      {Variant("2"), 1},  {Variant(2), 1}, // compared as texts
        {Variant("O'Brien"), 3}, {Variant("1"), -1}, {Variant(), -1}, {Variant::null(), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComboCodeIndex(&combo, c.code), c.index) << c.code.toString().toStdString();
    EXPECT_EQ(ComboCodeIndex(nullptr, Variant("01")), -1);
}
