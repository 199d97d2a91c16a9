/*
 * Spreads one colour scheme record over the styles of a grid. Contents, headers, group rows and
 * footers each get a background, a text colour and a font built by one helper, while the selected
 * row gets two colours and no font.
 */
#include "GridColor.h"

#include "ColorScheme.h"

namespace zelm {

namespace {

TmGrid::Style styleOf(const QFont& base, TColor color, const QString& fontName, int fontSize,
                      TColor fontColor, int fontStyle) {
    return {ColorToQColor(color), ColorToQColor(fontColor), SchemeFont(base, fontName, fontSize, fontStyle)};
}

} // namespace

void ApplyGridColor(TmGrid* Grid, const mColor& Color) {
    if (!Grid)
        return;
    // Read once before the first setter, so that all four fonts start from the same one.
    const QFont base = Grid->font();
    const mColor& c = Color;
    Grid->setContentStyle(
        styleOf(base, c.FonColor, c.FonFontName, c.FonFontSize, c.FonFontColor, c.FonFontStyle));
    Grid->setHeaderStyle(
        styleOf(base, c.TitleColor, c.TitleFontName, c.TitleFontSize, c.TitleFontColor, c.TitleFontStyle));
    Grid->setGroupStyle(
        styleOf(base, c.GroupColor, c.GroupFontName, c.GroupFontSize, c.GroupFontColor, c.GroupFontStyle));
    Grid->setFooterStyle(styleOf(base, c.FooterColor, c.FooterFontName, c.FooterFontSize, c.FooterFontColor,
                                 c.FooterFontStyle));
    Grid->setSelectionStyle(ColorToQColor(c.SelRowColor), ColorToQColor(c.SelRowFontColor));
}

} // namespace zelm
