#pragma once

// The colour and font pickers of the colour-scheme card: a drop-down colour button (a palette ending in
// "Другие..." for the full colour dialog, "Очистить" on its context menu for no colour, Ctrl+C and Ctrl+V
// for the colour number as text), and a font dialog that also gives the font's colour.

#include "controls/TColor.h"

#include <QDialog>
#include <QToolButton>

class QCheckBox;
class QFontComboBox;
class QSpinBox;

namespace zelm::qiv {

class TColorPick : public QToolButton {
    Q_OBJECT
public:
    explicit TColorPick(const QString& objectName, QWidget* parent);

    TColor colour() const { return colour_; }
    // Shows the colour; tells no one.
    void showColour(TColor colour);
    // The user's choice: shows it and tells the card.
    void choose(TColor colour);
    // Ctrl+V: the clipboard's text as a colour number; false (and a message) for a text that is none.
    bool paste();
    void copy() const;

signals:
    void colourChosen(TColor colour);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintSwatch();
    void askOther();

    TColor colour_ = 0;
};

// The font dialog: name, size, style bits (1 bold, 2 italic, 4 underline, 8 strike-out) and colour.
class TFontDlg : public QDialog {
    Q_OBJECT
public:
    TFontDlg(const QString& name, int size, int style, TColor colour, QWidget* parent = nullptr);

    // Runs the dialog; true for OK.
    bool execute();
    QString fontName() const;
    int fontSize() const;
    int fontStyle() const;
    TColor fontColour() const;

    QFontComboBox* C_Name = nullptr;
    QSpinBox* C_Size = nullptr;
    QCheckBox* C_Bold = nullptr;
    QCheckBox* C_Italic = nullptr;
    QCheckBox* C_Underline = nullptr;
    QCheckBox* C_Strike = nullptr;
    TColorPick* C_Color = nullptr;
};

} // namespace zelm::qiv
