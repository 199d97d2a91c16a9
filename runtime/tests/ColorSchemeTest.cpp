// Colour schemes read from the database: the defaults without a scheme and for missing attributes, the
// stored values, and the scheme a form's kind names.
#include "FDataSetFixture.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_mBtn.h"

#include <cstdint>

namespace zelm::test {
namespace {

// The constant does not fit a positive int32, so it is written unsigned and cast; the field then
// holds -16777201.
constexpr std::int32_t clBtnFace = static_cast<std::int32_t>(0xFF00000Fu);

// An integer attribute, its field and the two default columns: without a scheme, and missing or 0.
struct NumberCase {
    const char* name;
    // A pointer to member lets one loop fill or check the field of any row.
    std::int32_t mColor::*field;
    std::int32_t noScheme;
    std::int32_t missing;
};

// FONFONTSIZE is the one row whose two defaults differ: 11 without a scheme, 10 for a missing
// attribute. garbage and the checks below reach fields through these tables, so a new field of
// mColor is tested only once it has a row here or in fonts.
const NumberCase numbers[] = {
    {"FORMCOLOR", &mColor::FormColor, clBtnFace, clBtnFace},
    {"FORMFONTSIZE", &mColor::FormFontSize, 10, 10},
    {"FORMFONTCOLOR", &mColor::FormFontColor, 0, 0},
    {"FORMFONTSTYLE", &mColor::FormFontStyle, 0, 0},
    {"BTN_M_COLOR", &mColor::BtnColor, clBtnFace, clBtnFace},
    {"BTN_M_FONTCOLOR", &mColor::BtnFontColor, 0, 0},
    {"BTN_M_FONTSIZE", &mColor::BtnFontSize, 10, 10},
    {"BTN_M_FONTSTYLE", &mColor::BtnStyle, 0, 0},
    {"BTN_BORDER", &mColor::BtnBorderColor, 255, 255},
    {"ICONLAYOUT", &mColor::IconLayout, 0, 0},
    {"BTN_S_COLOR", &mColor::BtnSelColor, 0xB3FFFF, 0xB3FFFF},
    {"BTN_S_FONTCOLOR", &mColor::BtnSelFontColor, 255, 255},
    {"FONCOLOR", &mColor::FonColor, 0xFFFFFF, 0xFFFFFF},
    {"FONFONTSIZE", &mColor::FonFontSize, 11, 10},
    {"FONFONTCOLOR", &mColor::FonFontColor, 0, 0},
    {"FONFONTSTYLE", &mColor::FonFontStyle, 0, 0},
    {"TITLECOLOR", &mColor::TitleColor, clBtnFace, clBtnFace},
    {"TITLEFONTSIZE", &mColor::TitleFontSize, 10, 10},
    {"TITLEFONTCOLOR", &mColor::TitleFontColor, 0, 0},
    {"TITLEFONTSTYLE", &mColor::TitleFontStyle, 0, 0},
    {"GROUPCOLOR", &mColor::GroupColor, 0xEBEBEB, 0xEBEBEB},
    {"GROUPFONTSIZE", &mColor::GroupFontSize, 10, 10},
    {"GROUPFONTCOLOR", &mColor::GroupFontColor, 0, 0},
    {"GROUPFONTSTYLE", &mColor::GroupFontStyle, 0, 0},
    {"FOOTERCOLOR", &mColor::FooterColor, clBtnFace, clBtnFace},
    {"FOOTERFONTSIZE", &mColor::FooterFontSize, 10, 10},
    {"FOOTERFONTCOLOR", &mColor::FooterFontColor, 0, 0},
    {"FOOTERFONTSTYLE", &mColor::FooterFontStyle, 0, 0},
    {"SELROWCOLOR", &mColor::SelRowColor, 0xFF0000, 0xFF0000},
    {"SELROWFONTCOLOR", &mColor::SelRowFontColor, 0xFFFFFF, 0xFFFFFF},
};

// Font names need no default columns: expectDefaults wants the same name with and without a
// scheme.
struct FontCase {
    const char* name;
    QString mColor::*field;
};

const FontCase fonts[] = {
    {"FORMFONTNAME", &mColor::FormFontName},   {"BTN_M_FONTNAME", &mColor::BtnFontName},
    {"FONFONTNAME", &mColor::FonFontName},     {"TITLEFONTNAME", &mColor::TitleFontName},
    {"GROUPFONTNAME", &mColor::GroupFontName}, {"FOOTERFONTNAME", &mColor::FooterFontName},
};

// A record whose every field differs from every default, so that a field left unfilled shows.
mColor garbage() {
    mColor c;
    for (const NumberCase& n : numbers)
        c.*n.field = 0x5A5A5A;
    for (const FontCase& f : fonts)
        c.*f.field = QStringLiteral("garbage");
    return c;
}

class ColorSchemeTest : public FDataSetTest {
protected:
    // noScheme picks the column of defaults to compare with; what and the attribute name tell in a
    // failure which call and which field went wrong.
    void expectDefaults(const mColor& c, bool noScheme, const char* what) {
        for (const NumberCase& n : numbers)
            EXPECT_EQ(c.*n.field, noScheme ? n.noScheme : n.missing) << what << ": " << n.name;
        for (const FontCase& f : fonts)
            EXPECT_EQ(c.*f.field, "Cambria") << what << ": " << f.name;
    }
};

TEST_F(ColorSchemeTest, WithoutASchemeEveryFieldTakesTheNoSchemeDefaultWithoutAStatement) {
    // A default Variant, a null and an empty string must all count as no scheme.
    for (const Variant& none : {Variant(), Variant::null(), Variant(QString())}) {
        mColor c = garbage();
        // The call gets dead in place of Q_Var and must not throw, which backs the claim that no
        // statement is needed.
        EXPECT_NO_THROW(LoadColorScheme(dead, none, c));
        expectDefaults(c, true, "no scheme");
    }
}

TEST_F(ColorSchemeTest, MissingAttributesAndAVanishedSchemeTakeTheMissingDefaults) {
    mColor empty = garbage();
    LoadColorScheme(Q_Var, Variant(object("COLOR", "EMPTY", "Пустая схема")), empty);
    expectDefaults(empty, false, "scheme without rows");
    // Repeated on its own because this size tells the two kinds of default apart: 10 here, 11 had
    // no scheme been given.
    EXPECT_EQ(empty.FonFontSize, 10);

    mColor vanished = garbage();
    // An identifier is given but this test creates no object for it. The result must be the
    // missing defaults, not those for an absent scheme.
    LoadColorScheme(Q_Var, Variant("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), vanished);
    expectDefaults(vanished, false, "vanished scheme");
}

TEST_F(ColorSchemeTest, AStoredZeroCountsAsMissingSoBlackStaysOnlyWhereTheDefaultIsBlack) {
    const QString scheme = object("COLOR", "ZERO");
    for (const NumberCase& n : numbers)
        WriteIvl(Q_Var, scheme, n.name, 0);
    mColor c = garbage();
    LoadColorScheme(Q_Var, Variant(scheme), c);
    // A stored 0 gives way to the default: SELROWFONTCOLOR comes back as 0xFFFFFF, while
    // FORMFONTCOLOR is 0 either way because its default is 0.
    expectDefaults(c, false, "stored zeros");
    EXPECT_EQ(c.FormColor, clBtnFace);
    EXPECT_EQ(c.FormFontColor, 0);
}

TEST_F(ColorSchemeTest, StoredValuesAreTakenAsTheyAre) {
    const QString scheme = object("COLOR", "FULL");
    // Rows are numbered from 1 in table order, so FORMFONTSIZE gets 2 and FONFONTSIZE 14. The
    // numbers differ from one another and from the defaults of their rows, so a swapped or unread
    // field shows.
    std::int32_t value = 1;
    for (const NumberCase& n : numbers)
        WriteIvl(Q_Var, scheme, n.name, value++);
    // Values no colour or size could have still arrive unchanged; the controls judge them.
    WriteIvl(Q_Var, scheme, "FORMCOLOR", -5);
    // The largest int32. This write and the one before it replace the 13 and the 1 that the loop
    // has just stored.
    WriteIvl(Q_Var, scheme, "FONCOLOR", 0x7FFFFFFF);
    // The attribute's name is part of the stored font name, so two exchanged fonts show; the
    // Cyrillic word checks that text beyond ASCII survives.
    for (const FontCase& f : fonts)
        WriteMvl(Q_Var, scheme, f.name, QStringLiteral("Шрифт %1").arg(QLatin1String(f.name)));
    mColor c = garbage();
    LoadColorScheme(Q_Var, Variant(scheme), c);
    value = 1;
    for (const NumberCase& n : numbers) {
        const std::int32_t expected = QLatin1String(n.name) == QLatin1String("FORMCOLOR")  ? -5
                                      : QLatin1String(n.name) == QLatin1String("FONCOLOR") ? 0x7FFFFFFF
                                                                                           : value;
        EXPECT_EQ(c.*n.field, expected) << n.name;
        // The count advances on the two special rows as well; otherwise the rows after them would
        // be compared with the wrong number.
        ++value;
    }
    for (const FontCase& f : fonts)
        EXPECT_EQ(c.*f.field, QStringLiteral("Шрифт %1").arg(QLatin1String(f.name))) << f.name;
}

// Follows the whole chain: the host record's VarID names the settings object, its COLORFORM or
// COLORDOC reference names a scheme object, and that object holds FONCOLOR.
TEST_F(ColorSchemeTest, AFormTakesTheSchemeItsKindNames) {
    const QString settings = value("select dbo.VarID()").toString();
    const QString forms = object("COLOR", "FORMS");
    const QString docs = object("COLOR", "DOCS");
    // The two schemes differ in this one colour, which is enough to tell which of them was
    // reached. COLORQIV is left unset for the check further down.
    WriteIvl(Q_Var, forms, "FONCOLOR", 0x00FF00);
    WriteIvl(Q_Var, docs, "FONCOLOR", 0x0000FF);
    WriteRvl(Q_Var, settings, "COLORFORM", forms);
    WriteRvl(Q_Var, settings, "COLORDOC", docs);
    VarSrm srm;
    srm.VarID = settings;

    EXPECT_EQ(ColorSchemeAttribute(TColorSchemeKind::Form), "COLORFORM");
    EXPECT_EQ(ColorSchemeAttribute(TColorSchemeKind::Qiv), "COLORQIV");
    EXPECT_EQ(ColorSchemeAttribute(TColorSchemeKind::Doc), "COLORDOC");
    EXPECT_EQ(LoadFormColorScheme(Q_Var, &srm, TColorSchemeKind::Form).FonColor, 0x00FF00);
    EXPECT_EQ(LoadFormColorScheme(Q_Var, &srm, TColorSchemeKind::Doc).FonColor, 0x0000FF);
    // No reference: the values without a scheme, grid contents in 11 points.
    const mColor cards = LoadFormColorScheme(Q_Var, &srm, TColorSchemeKind::Qiv);
    EXPECT_EQ(cards.FonColor, 0xFFFFFF);
    EXPECT_EQ(cards.FonFontSize, 11);
    // Without a host record there is no settings object to start from, so the no-scheme defaults
    // must come back, again through dead.
    EXPECT_EQ(LoadFormColorScheme(dead, nullptr, TColorSchemeKind::Form).FonFontSize, 11);
}

} // namespace
} // namespace zelm::test
