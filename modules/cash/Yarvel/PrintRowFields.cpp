/*
 * Carries a printing row between the dataset and the plain figures that the print rules work on.
 * Typed text becomes a value in parsePrintInput, and printFieldOf tells which rule the column sets
 * off. readPrintRow takes the row's figures, applyPrintRule needs the new value already among
 * them, and writePrintRow puts back the difference between two such sets. readPrintAttributes and
 * readPriceRound supply the attributes the rules read.
 */
#include "PrintRowFields.h"

#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace zelm::yarvel {

namespace {

double real(db::Dataset& d, const char* name) {
    return d.field(QLatin1String(name)).asDouble();
}
int whole(db::Dataset& d, const char* name) {
    return d.field(QLatin1String(name)).asInt();
}
std::int64_t money(db::Dataset& d, const char* name) {
    return d.field(QLatin1String(name)).asCurrency();
}

// Float fields that hold money (PressPul, prices) are written as the money they are.
Variant moneyValue(std::int64_t scaled) {
    return Variant::currency(scaled);
}

// What the user types and no rule computes: left empty until typed.
bool isInput(const char* name) {
    for (const char* input :
         {"San", "SanPaperIn", "SanPlastin", "SanFolga", "SanFolgaColor", "SanFolgaSize", "Prc"})
        if (qstrcmp(name, input) == 0)
            return true;
    return false;
}

// A figure a rule computed is written when it changed, and also when it was empty: the row then shows 0.
template <class T> void put(db::Dataset& d, const char* name, T before, T after, Variant value) {
    // The value comes separately from the compared figures because money is compared as a scaled
    // integer but written as currency. With 0 before and after, an empty SanPaper is written as 0,
    // while an empty San stays empty.
    const db::Field f = d.field(QLatin1String(name));
    if (before != after || (f.isNull() && !isInput(name)))
        f.setValue(value);
}

// A blank id gives 0 without a query, and a blank attribute also counts as 0, so a row with no
// format, colour scheme or device can still be calculated.
int readInt(db::Query& Q_Var, const Variant& id, const char* name) {
    if (id.isBlank())
        return 0;
    const Variant v = ReadIvl(Q_Var, id, Variant(name));
    return v.isBlank() ? 0 : v.toInt();
}
// A result that is not finite becomes 0 here, so it does not reach the calculation.
double readFloat(db::Query& Q_Var, const Variant& id, const char* name) {
    if (id.isBlank())
        return 0;
    const double v = ReadFvl(Q_Var, id, Variant(name));
    return std::isfinite(v) ? v : 0;
}

// Markup is parsed like Real but may be negative. Money becomes a currency value, and Whole must
// have no fraction.
enum class Kind { Whole, Real, Money, Markup };

// The whole name must match, in either case. Density is not in the table, so text typed for it is
// passed on unparsed.
std::optional<Kind> inputKind(const QString& column) {
    static const struct {
        const char* name;
        Kind kind;
    } fields[] = {
        {"San", Kind::Real},
        {"SanPaperIn", Kind::Whole},
        {"SanPaper", Kind::Whole},
        {"WeightPaper", Kind::Real},
        {"SanPlastin", Kind::Whole},
        {"SanFolga", Kind::Whole},
        {"SanFolgaColor", Kind::Whole},
        {"SanFolgaSize", Kind::Real},
        {"WorkTime", Kind::Real},
        {"WorkPul", Kind::Money},
        {"PressPul", Kind::Money},
        {"Price_1", Kind::Money},
        {"Prc", Kind::Markup},
        {"Price", Kind::Money},
        {"Pul", Kind::Money},
    };
    for (const auto& f : fields)
        if (column.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return f.kind;
    return std::nullopt;
}

} // namespace

// Money fields are read as scaled integers and the others as plain numbers, which is the form the
// print rules expect.
PrintRow readPrintRow(db::Dataset& Q_Poly) {
    PrintRow r;
    r.San = real(Q_Poly, "San");
    r.SanPaperIn = whole(Q_Poly, "SanPaperIn");
    r.SanPaper = whole(Q_Poly, "SanPaper");
    r.Density = whole(Q_Poly, "Density");
    r.WeightPaper = real(Q_Poly, "WeightPaper");
    r.SanPlastin = whole(Q_Poly, "SanPlastin");
    r.SanFolga = whole(Q_Poly, "SanFolga");
    r.SanFolgaColor = whole(Q_Poly, "SanFolgaColor");
    r.SanFolgaSize = real(Q_Poly, "SanFolgaSize");
    r.WorkTime = real(Q_Poly, "WorkTime");
    r.WorkPul = money(Q_Poly, "WorkPul");
    r.PressPul = money(Q_Poly, "PressPul");
    r.Price_1 = money(Q_Poly, "Price_1");
    r.Prc = real(Q_Poly, "Prc");
    r.Price = money(Q_Poly, "Price");
    r.Pul = money(Q_Poly, "Pul");
    return r;
}

// b holds the figures before the rules and a those after. b must match what the dataset holds now:
// a filled field is skipped when b and a agree, even if the dataset has a different value.
void writePrintRow(db::Dataset& d, const PrintRow& b, const PrintRow& a) {
    put(d, "San", b.San, a.San, Variant(a.San));
    put(d, "SanPaperIn", b.SanPaperIn, a.SanPaperIn, Variant(a.SanPaperIn));
    put(d, "SanPaper", b.SanPaper, a.SanPaper, Variant(a.SanPaper));
    put(d, "Density", b.Density, a.Density, Variant(a.Density));
    put(d, "WeightPaper", b.WeightPaper, a.WeightPaper, Variant(a.WeightPaper));
    put(d, "SanPlastin", b.SanPlastin, a.SanPlastin, Variant(a.SanPlastin));
    put(d, "SanFolga", b.SanFolga, a.SanFolga, Variant(a.SanFolga));
    put(d, "SanFolgaColor", b.SanFolgaColor, a.SanFolgaColor, Variant(a.SanFolgaColor));
    put(d, "SanFolgaSize", b.SanFolgaSize, a.SanFolgaSize, Variant(a.SanFolgaSize));
    put(d, "WorkTime", b.WorkTime, a.WorkTime, Variant(a.WorkTime));
    put(d, "WorkPul", b.WorkPul, a.WorkPul, moneyValue(a.WorkPul));
    put(d, "PressPul", b.PressPul, a.PressPul, moneyValue(a.PressPul));
    put(d, "Price_1", b.Price_1, a.Price_1, moneyValue(a.Price_1));
    put(d, "Prc", b.Prc, a.Prc, Variant(a.Prc));
    put(d, "Price", b.Price, a.Price, moneyValue(a.Price));
    put(d, "Pul", b.Pul, a.Pul, moneyValue(a.Pul));
}

// Only the attributes of the format, colour scheme and device are filled. PRICEROUND keeps its
// default of 0 and has to be set from readPriceRound, or the row sum is rounded to whole units.
PrintRowInputs readPrintAttributes(db::Query& Q_Var, db::Dataset& Q_Poly) {
    PrintRowInputs a;
    const Variant format = Q_Poly.field(QStringLiteral("FormatID")).asVariant();
    const Variant color = Q_Poly.field(QStringLiteral("ColorID")).asVariant();
    const Variant device = Q_Poly.field(QStringLiteral("DeviceID")).asVariant();
    a.DENSITY = readInt(Q_Var, format, "DENSITY");
    a.WIDTH = readInt(Q_Var, format, "WIDTH");
    a.HEIGHT = readInt(Q_Var, format, "HEIGHT");
    // A blank format counts as not weighed, which makes the paper weight 0.
    a.WEIGHT = !format.isBlank() && ReadLvl(Q_Var, format, Variant("WEIGHT"));
    a.COLORFACE = readInt(Q_Var, color, "COLORFACE");
    a.COLORBACK = readInt(Q_Var, color, "COLORBACK");
    a.HOURCOUNT_1 = readFloat(Q_Var, device, "HOURCOUNT_1");
    a.HOURCOUNT_2 = readFloat(Q_Var, device, "HOURCOUNT_2");
    a.HOURPRICE = readFloat(Q_Var, device, "HOURPRICE");
    a.TYPEPRINT = readInt(Q_Var, device, "TYPEPRINT");
    return a;
}

int readPriceRound(db::Query& Q_Var, const QString& TypePrice) {
    // A blank price type is looked up under the code 0.
    const QString code = TypePrice.trimmed().isEmpty() ? QStringLiteral("0") : TypePrice.trimmed();
    const Variant v = ReadIvlC(Q_Var, Variant("PRICETYPE"), Variant(code), Variant("PRICEROUND"));
    if (v.isBlank())
        return 0;
    const int d = v.toInt();
    // A negative setting means 2 digits, the same rule as sumDigits in the calculation. There is
    // no upper limit here; sumDigits cuts the number to 4.
    return d < 0 ? 2 : d;
}

// Columns outside the table, such as Pul and WeightPaper, give an empty result because no rule
// follows from them.
std::optional<PrintField> printFieldOf(const QString& column) {
    static const struct {
        const char* name;
        PrintField field;
    } fields[] = {
        {"FormatID", PrintField::FormatID}, {"SanPaperIn", PrintField::SanPaperIn},
        {"SanPaper", PrintField::SanPaper}, {"ColorID", PrintField::ColorID},
        {"San", PrintField::San},           {"WorkTime", PrintField::WorkTime},
        {"DeviceID", PrintField::DeviceID}, {"PressPul", PrintField::PressPul},
        {"Prc", PrintField::Prc},           {"Price", PrintField::Price},
        {"WorkPul", PrintField::WorkPul},
    };
    for (const auto& f : fields)
        if (column.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return f.field;
    return std::nullopt;
}

// Gives either a value with an empty message, or a blank value with the message to show. A column
// without a numeric kind gets its text back unchanged.
PrintInput parsePrintInput(const QString& column, const QString& text) {
    const std::optional<Kind> kind = inputKind(column);
    if (!kind)
        return {Variant(text), {}};
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    // The no-break space is removed like the plain one, so digits grouped with either can be read.
    t.remove(QChar(0x00A0));
    // Clearing a numeric cell gives 0, not a null.
    if (t.isEmpty())
        return {*kind == Kind::Whole ? Variant(0) : Variant(0.0), {}};
    // A comma is a decimal separator, never a thousands one: "1 234,5" is read as 1234.5, and
    // "1,234" as 1.234. Two commas leave two points, and the text is refused as not a number.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return {Variant(), QStringLiteral("Значение \"%1\" не является числом").arg(text.trimmed())};
    // A markup of -10 passes as a discount; the same text in any other numeric column is refused.
    if (v < 0 && *kind != Kind::Markup)
        return {Variant(), QStringLiteral("Значение не может быть отрицательным")};
    // Money keeps 4 decimals and 15 digits before them; counts fit an integer.
    if (std::fabs(v) >= 1e14 || (*kind == Kind::Whole && v > std::numeric_limits<std::int32_t>::max()))
        return {Variant(), QStringLiteral("Слишком большое значение \"%1\"").arg(text.trimmed())};
    switch (*kind) {
    case Kind::Whole:
        // The sign and range were checked above, so the cast below cannot overflow.
        if (v != std::floor(v))
            return {Variant(), QStringLiteral("Значение должно быть целым числом")};
        return {Variant(static_cast<int>(v)), {}};
    case Kind::Money:
        // 12.5 becomes 125000. The limit of 1e14 above keeps the product under 1e18, which fits 64
        // bits.
        return {Variant::currency(std::llround(v * 10'000)), {}};
    case Kind::Real:
    case Kind::Markup:
        return {Variant(v), {}};
    }
    return {Variant(v), {}};
}

} // namespace zelm::yarvel
