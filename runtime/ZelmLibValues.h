#pragma once

// Small value routines: Variant tests and conversions, texts cut into lists and lines, numbers for
// statements and from user input, barcode check digits, bit flags, file signatures, column definitions.

#include "platform/Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class QComboBox;

namespace zelm {

// A text or number that gives no valid value; text() is the message for the user.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString& text);
    QString text() const { return QString::fromUtf8(what()); }
};

// Variants.
bool IsEmptyVar(const Variant& value);
bool VarToBoolDef(const Variant& value);
std::int32_t VarToIntDef(const Variant& value);
Variant ZeroToEmpty(const Variant& value);
double SafeDiv(double dividend, double divisor);
Variant VarDefault(const Variant& value, const Variant& defaultValue);
bool VarInList(const Variant& value, const QString& list);
int IndexOfVar(const QStringList& list, const Variant& value);
double VarToFloatSafe(const Variant& value);

// Texts, lists and numbers.
QString ZeroPad(qint64 number, int width);
QString FloatToSqlStr(double number);
double StrToFloatSep(const QString& text);
bool IsFloatStr(const QString& text);
bool IsDigits(const QString& text);
// Quoted string literals for an IN list; each quote inside an item is doubled. Relies on
// standard_conforming_strings (the server's default), under which a backslash is an ordinary character.
QString ListToSqlIn(const QString& list);
QString SplitToLines(const QString& text, const QString& separator);
QStringList SplitToList(const QString& separator, const QString& text);
// Nothing for an empty text.
std::optional<QStringList> TextToList(const QString& text);
QString ListLine(const QStringList& list, int index);
QString ListLine(const std::optional<QStringList>& list, int index);
QString TextLineAt(const Variant& value, int index);
QString NewGuidStr();
void CopyToClipboard(const Variant& value);

// Locale items, numbered as the Windows locale item codes the callers were written with.
enum LocaleItem : int {
    LOCALE_SDECIMAL = 0x000E,
    LOCALE_STHOUSAND = 0x000F,
    LOCALE_SSHORTDATE = 0x001F,
    LOCALE_SLONGDATE = 0x0020,
    LOCALE_SNEGATIVESIGN = 0x0051,
};
// The item's text for the program's locale (QLocale()); empty for an item it does not know.
QString LocaleText(int item);

// Codes and flags.
QString EanCheckDigit(const QString& digits);
bool IsValidEan(const QString& barcode);
// The first item whose TZat (as FillClassCombo attaches them) has the code, compared as texts; -1 when none.
int ComboCodeIndex(const QComboBox* combo, const Variant& code);
int SignatureIndex(const QByteArray& buffer);
Variant ColumnDefItem(const QString& definition, const Variant& key);
QString BitText(std::int32_t value);
std::int32_t BitTextToInt(const QString& bits);
bool BitIsSet(std::int32_t value, int bit);
std::int32_t SetBit(std::int32_t value, int bit, const QString& digit);

} // namespace zelm
