#pragma once

// The card of a colour scheme (a COLOR object): one colour picker and one font button per part of a
// form, the sample button and the icon placement. Every change of a colour, font or placement is stored
// in the scheme's attributes at once; Save stores the code and title. Another scheme can be copied in.

#include "TCardForm.h"

#include "controls/TColor.h"

#include <vector>

class QComboBox;

namespace zelm::qiv {

class TColorPick;

class TForm_Color : public TCardForm {
    Q_OBJECT
public:
    TForm_Color();

    // Shows every attribute of the scheme; writes nothing.
    void LoadColor();
    // Btn_Copy: the scheme chosen in the tree picker replaces this one's attributes.
    void Btn_CopyClick();
    // A font button's click: the font dialog, then its four attributes.
    void editFont(TmBtn* button);
    // A press on the sample button at (x, y) of its face.
    void BTN_MMouseDown(int x, int y);

    TmBtn* BTN_M = nullptr;
    TmBtn* Btn_Copy = nullptr;
    QComboBox* Btn_LayOut = nullptr;

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QString colourAttribute;
        TColorPick* pick = nullptr;
        TmBtn* preview = nullptr; // the font button, or the sample button
        QString fontPrefix;       // FORMFONT...; empty for none
        bool readBack = false;    // the preview shows the stored value, not the picker's
    };
    void addRow(QWidget* box, int line, const QString& caption, const char* pick, const QString& attribute,
                const char* fontButton, const QString& fontPrefix, bool readBack);
    void colourChanged(const Row& row, TColor colour);
    void showFont(TmBtn* button, const QString& prefix);
    void showSample();
    int readInt(const QString& name);
    void writeInt(const QString& name, int value);

    std::vector<Row> rows_;
};

} // namespace zelm::qiv
