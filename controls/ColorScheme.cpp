/*
 * Carries the values of a colour scheme record over to the widgets of a form. ApplyColorScheme
 * loads the record and passes it to ApplyPanelColor, which dresses the buttons through
 * ApplyBtnColor and then tints the panel. Null widgets are skipped, and the loaded record is
 * returned even when there is no panel.
 */
#include "ColorScheme.h"

#include "runtime/ZelmLibCanvas.h"

#include <QPalette>
#include <QWidget>

namespace zelm {

QFont SchemeFont(const QFont& base, const QString& name, int size, int style) {
    QFont font = base;
    if (!name.isEmpty())
        font.setFamily(name);
    // A size of 0 or less is no point size: the font keeps its own.
    if (size > 0)
        font.setPointSize(size);
    // The four flags are set outright, so style 0 also clears a bold that base had; style 5 gives
    // bold and underline.
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    return font;
}

QColor TintQColor(TColor colour, int percent) {
    const QColor rgb = ColorToQColor(colour);
    if (!rgb.isValid())
        return rgb;
    // Red goes in the low byte: red 255, green 128, blue 0 is packed as 255 + 128 x 256 = 33023.
    return ColorToQColor(TintColor(rgb.red() | rgb.green() << 8 | rgb.blue() << 16, percent));
}

void ApplyBtnColor(TmBtn* Btn, const mColor& Color) {
    if (!Btn)
        return;
    // Zero means "not given" for the colours here, although it is also the packed value of black.
    if (Color.BtnColor != 0)
        Btn->Color = Color.BtnColor;
    if (Color.BtnSelColor != 0)
        Btn->SelBackColor = Color.BtnSelColor;
    if (Color.BtnSelFontColor != 0)
        Btn->SelFontColor = Color.BtnSelFontColor;
    if (Color.BtnBorderColor != 0)
        Btn->SelBorderColor = Color.BtnBorderColor;
    Btn->setFont(SchemeFont(Btn->font(), Color.BtnFontName, Color.BtnFontSize, Color.BtnStyle));
    if (Color.BtnFontColor != 0)
        Btn->FontColor = Color.BtnFontColor;
    switch (Color.IconLayout) {
    case 1:
        Btn->Layout = TButtonLayout::blGlyphTop;
        break;
    case 2:
        Btn->Layout = TButtonLayout::blGlyphRight;
        break;
    case 3:
        Btn->Layout = TButtonLayout::blGlyphBottom;
        break;
    case 4:
        Btn->Layout = TButtonLayout::blGlyphLeft;
        break;
    default:
        break;
    }
    Btn->update();
}

void ApplyPanelColor(QWidget* Panel_TOOL, const mColor& Color, const TmBtn* ColorBtn) {
    if (!Panel_TOOL)
        return;
    // The buttons come first because ColorBtn is read below: when it sits directly on this panel,
    // the tint follows its new colour.
    for (TmBtn* btn : Panel_TOOL->findChildren<TmBtn*>(Qt::FindDirectChildrenOnly))
        ApplyBtnColor(btn, Color);
    if (!ColorBtn)
        return;
    QPalette palette = Panel_TOOL->palette();
    const QColor back = TintQColor(ColorBtn->Color, 50);
    if (back.isValid())
        palette.setColor(QPalette::Window, back);
    const QColor text = ColorToQColor(ColorBtn->FontColor);
    if (text.isValid())
        palette.setColor(QPalette::WindowText, text);
    Panel_TOOL->setPalette(palette);
    // A child widget does not paint its palette's Window colour by itself; without this the tint
    // would not show.
    Panel_TOOL->setAutoFillBackground(true);
}

mColor ApplyColorScheme(db::Query& Q_Var, const VarSrm* Srm, TColorSchemeKind Kind, QWidget* Panel_TOOL,
                        const TmBtn* ColorBtn) {
    mColor color = LoadFormColorScheme(Q_Var, Srm, Kind);
    ApplyPanelColor(Panel_TOOL, color, ColorBtn);
    return color;
}

} // namespace zelm
