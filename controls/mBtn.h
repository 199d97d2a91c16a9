#pragma once

// The flat tool button of every form: paints its own face (colours by state, rounded border, caption
// wrapped into lines, glyph placed by the layout), shows up to six small overlay images from an image
// list, and carries an object reference for forms that put one button per object.

#include "TColor.h"
#include "TImageList.h"
#include "mBtnFace.h"

#include <QImage>
#include <QPointer>
#include <QToolButton>

namespace zelm {

class TmBtn : public QToolButton {
    Q_OBJECT
public:
    // The older button places glyph and caption by their measured sizes; six modules carry it.
    enum class Generation { Newer, Older };

    explicit TmBtn(QWidget* owner = nullptr);

    // Properties read by the painting each time it paints; a form that changes them on a shown button
    // calls update(). Setting Down does not repaint.
    bool SizeFont = false;
    QString RowID;
    QString Code;
    double Date = 0; // days since 30 December 1899
    bool Down = false;
    TColor Color = clBtnFace;
    TColor FontColor = clWindowText;
    TColor SelBackColor = clHighlightText;
    TColor SelBorderColor = 0x00A9E1;
    TColor SelFontColor = clHighlight;
    QPointer<TImageList> Images;
    int GlyphSize = 0;                       // percent of the height, for the icon loader
    bool WordWrap = false;                   // kept for the forms; the painting does not read it
    Qt::Alignment Alignment = Qt::AlignLeft; // likewise
    QImage Glyph;
    TButtonLayout Layout = TButtonLayout::blGlyphLeft;
    Generation Kind = Generation::Newer;
    int Tag = 0;

    int RightImageIndex = -1, RightTopImageIndex = -1, LeftImageIndex = -1, LeftTopImageIndex = -1;
    int RightBottomImageIndex = -1, LeftBottomImageIndex = -1, BottomImageIndex = -1, TopImageIndex = -1;
    bool RightImageActive = false, RightTopImageActive = false, LeftImageActive = false;
    bool LeftTopImageActive = false, RightBottomImageActive = false, LeftBottomImageActive = false;
    bool BottomImageActive = false, TopImageActive = false; // stored, never drawn

    // Own painting on; off, the button looks like a plain tool button (the overlays are still drawn).
    bool Active() const { return active_; }
    void SetActive(bool on) { active_ = on; }
    // The form the button belongs to: its owner when that is a form or a scroll area.
    QWidget* Form() const { return form_; }
    void SetForm(QWidget* form);
    // The mouse is over the button.
    bool Selected() const { return selected_; }

    // Where the painting puts glyph and caption in the present state.
    BtnFace Face() const;
    // The back, font and border colours the painting uses in the present state.
    QColor FaceBrush() const;
    QColor FaceFontColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintPlain(QPainter& p);
    void Style0(QPainter& p);
    void paintOverlays(QPainter& p, const QColor& brush, const QColor& pen);
    QImage overlay(int index, bool active) const;

    bool active_ = true;
    bool selected_ = false;
    QPointer<QWidget> form_;
};

// A tool button named `name` showing `caption`, added to the panel's layout.
TmBtn* addToolButton(QWidget* panel, const char* name, const QString& caption);

// A small arrow drawn at the button's right end: the right part of the button opens a menu.
void showMenuArrow(TmBtn* button);

} // namespace zelm
