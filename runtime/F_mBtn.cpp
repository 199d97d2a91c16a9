/*
 * Turns a scheme object into an mColor record by walking one table that pairs each attribute name
 * with the field it fills and its defaults. LoadFormColorScheme finds the scheme through the
 * settings object and hands it to LoadColorScheme, which fills every field whether or not there is
 * a scheme.
 */
#include "F_mBtn.h"

#include "F_DataSetValues.h"

#include <array>
#include <cstdint>

namespace zelm {

namespace {

// The cast keeps the bit pattern, so the value is negative (-16777201) as a signed 32-bit number.
constexpr std::int32_t btnFace = static_cast<std::int32_t>(0xFF00000Fu); // clBtnFace

// One scheme attribute: an integer field with its two defaults, or a font name (default "Cambria").
struct SchemeAttribute {
    // The array size below must equal the number of entries: a surplus slot would be zero-filled,
    // with neither field pointer set, and LoadColorScheme would write through a null one.
    const char* name;
    // Exactly one of number and fontName is set; LoadColorScheme takes a null number to mean a
    // font.
    std::int32_t mColor::*number;
    QString mColor::*fontName;
    // Used when no scheme is named at all.
    std::int32_t noScheme;
    // Used when a scheme is named but gives 0 or nothing for the attribute.
    std::int32_t missing;
};

constexpr SchemeAttribute number(const char* name, std::int32_t mColor::*field, std::int32_t noScheme,
                                 std::int32_t missing) {
    return {name, field, nullptr, noScheme, missing};
}

// The two zeros are never used, as a font name has its default in LoadColorScheme.
constexpr SchemeAttribute font(const char* name, QString mColor::*field) {
    return {name, nullptr, field, 0, 0};
}

// In the order the attributes are read.
const std::array<SchemeAttribute, 36> attributes = {{
    number("FORMCOLOR", &mColor::FormColor, btnFace, btnFace),
    font("FORMFONTNAME", &mColor::FormFontName),
    number("FORMFONTSIZE", &mColor::FormFontSize, 10, 10),
    number("FORMFONTCOLOR", &mColor::FormFontColor, 0, 0),
    number("FORMFONTSTYLE", &mColor::FormFontStyle, 0, 0),
    number("BTN_M_COLOR", &mColor::BtnColor, btnFace, btnFace),
    font("BTN_M_FONTNAME", &mColor::BtnFontName),
    number("BTN_M_FONTCOLOR", &mColor::BtnFontColor, 0, 0),
    number("BTN_M_FONTSIZE", &mColor::BtnFontSize, 10, 10),
    number("BTN_M_FONTSTYLE", &mColor::BtnStyle, 0, 0),
    number("BTN_BORDER", &mColor::BtnBorderColor, 255, 255),
    number("ICONLAYOUT", &mColor::IconLayout, 0, 0),
    number("BTN_S_COLOR", &mColor::BtnSelColor, 0xB3FFFF, 0xB3FFFF),
    number("BTN_S_FONTCOLOR", &mColor::BtnSelFontColor, 255, 255),
    number("FONCOLOR", &mColor::FonColor, 0xFFFFFF, 0xFFFFFF),
    font("FONFONTNAME", &mColor::FonFontName),
    // The one difference between the columns: 11 points without a scheme, 10 when the scheme lacks it.
    number("FONFONTSIZE", &mColor::FonFontSize, 11, 10),
    number("FONFONTCOLOR", &mColor::FonFontColor, 0, 0),
    number("FONFONTSTYLE", &mColor::FonFontStyle, 0, 0),
    number("TITLECOLOR", &mColor::TitleColor, btnFace, btnFace),
    font("TITLEFONTNAME", &mColor::TitleFontName),
    number("TITLEFONTSIZE", &mColor::TitleFontSize, 10, 10),
    number("TITLEFONTCOLOR", &mColor::TitleFontColor, 0, 0),
    number("TITLEFONTSTYLE", &mColor::TitleFontStyle, 0, 0),
    number("GROUPCOLOR", &mColor::GroupColor, 0xEBEBEB, 0xEBEBEB),
    font("GROUPFONTNAME", &mColor::GroupFontName),
    number("GROUPFONTSIZE", &mColor::GroupFontSize, 10, 10),
    number("GROUPFONTCOLOR", &mColor::GroupFontColor, 0, 0),
    number("GROUPFONTSTYLE", &mColor::GroupFontStyle, 0, 0),
    number("FOOTERCOLOR", &mColor::FooterColor, btnFace, btnFace),
    font("FOOTERFONTNAME", &mColor::FooterFontName),
    number("FOOTERFONTSIZE", &mColor::FooterFontSize, 10, 10),
    number("FOOTERFONTCOLOR", &mColor::FooterFontColor, 0, 0),
    number("FOOTERFONTSTYLE", &mColor::FooterFontStyle, 0, 0),
    number("SELROWCOLOR", &mColor::SelRowColor, 0xFF0000, 0xFF0000),
    number("SELROWFONTCOLOR", &mColor::SelRowFontColor, 0xFFFFFF, 0xFFFFFF),
}};

} // namespace

QString ColorSchemeAttribute(TColorSchemeKind Kind) {
    switch (Kind) {
    case TColorSchemeKind::Qiv:
        return QStringLiteral("COLORQIV");
    case TColorSchemeKind::Doc:
        return QStringLiteral("COLORDOC");
    case TColorSchemeKind::Form:
        break;
    }
    // Form leaves the switch to end here, and so would a value outside the enumeration.
    return QStringLiteral("COLORFORM");
}

void LoadColorScheme(db::Query& Q_Var, const Variant& SchemeID, mColor& Color) {
    const bool noScheme = SchemeID.isBlank();
    // With a scheme this makes one read per table entry, 36 in all; without one it asks the
    // database nothing.
    for (const SchemeAttribute& a : attributes) {
        const Variant name(a.name);
        if (a.number) {
            // A stored 0 counts as missing, as schemes have always been read.
            const std::int32_t v = noScheme ? 0 : ReadIvl(Q_Var, SchemeID, name).toInt();
            // For FONFONTSIZE a stored 12 gives 12, a stored 0 gives 10, and no scheme gives 11. A
            // scheme therefore cannot set a colour to 0 where the default is another value: a
            // stored 0 for FONCOLOR comes out as 0xFFFFFF.
            Color.*a.number = v != 0 ? v : noScheme ? a.noScheme : a.missing;
        } else {
            const QString v = noScheme ? QString() : ReadMvl(Q_Var, SchemeID, name);
            Color.*a.fontName = v.isEmpty() ? QStringLiteral("Cambria") : v;
        }
    }
}

mColor LoadFormColorScheme(db::Query& Q_Var, const VarSrm* Srm, TColorSchemeKind Kind) {
    mColor color;
    // A null scheme counts as blank, so a caller without Srm gets the no-scheme column of the
    // table.
    const Variant scheme =
        Srm ? ReadRvl(Q_Var, Srm->VarID, Variant(ColorSchemeAttribute(Kind))) : Variant::null();
    LoadColorScheme(Q_Var, scheme, color);
    return color;
}

} // namespace zelm
