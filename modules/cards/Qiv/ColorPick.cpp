/*
 * Lets the user pick a colour from a drop-down button and a font from a dialog that holds such a
 * button. Palette, full colour dialog, clearing and pasting all end in choose(), which repaints
 * the button and emits colourChosen; showColour() repaints without the signal and is meant for
 * loading a value. The font dialog keeps its state in its widgets, and its getters read them after
 * execute() has returned true.
 */
#include "ColorPick.h"

#include "platform/Dialogs.h"
#include "platform/Modal.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

namespace zelm::qiv {

namespace {

// The palette: platform colour numbers ($00BBGGRR) with their names.
struct Swatch {
    // Red is the lowest byte and blue the highest, the reverse of the usual RRGGBB: 0xFF0000 is
    // blue and 0x0000FF is red.
    TColor colour;
    const char* name;
};
const Swatch swatches[] = {
    {0x000000, "Чёрный"},      {0x800000, "Тёмно-синий"}, {0x008000, "Зелёный"},   {0x808000, "Сине-зелёный"},
    {0x000080, "Бордовый"},    {0x800080, "Фиолетовый"},  {0x008080, "Оливковый"}, {0x808080, "Серый"},
    {0xC0C0C0, "Серебристый"}, {0xFF0000, "Синий"},       {0x00FF00, "Салатовый"}, {0xFFFF00, "Голубой"},
    {0x0000FF, "Красный"},     {0xFF00FF, "Малиновый"},   {0x00FFFF, "Жёлтый"},    {0xFFFFFF, "Белый"},
};

QIcon swatch(TColor colour, QSize size) {
    QPixmap pixmap(size);
    const QColor c = ColorToQColor(colour);
    // An invalid colour gets a white ground, on which the diagonal line below marks it as no
    // colour.
    pixmap.fill(c.isValid() ? c : QColor(Qt::white));
    QPainter p(&pixmap);
    p.setPen(Qt::gray);
    // The outline of drawRect reaches one pixel beyond the given width and height, so without the
    // -1 the right and bottom edges would fall outside the pixmap.
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    if (!c.isValid()) // no colour: crossed out
        p.drawLine(0, size.height() - 1, size.width() - 1, 0);
    return QIcon(pixmap);
}

// Packs the channels with red lowest: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023, or
// 0x0080FF. Alpha is dropped.
TColor fromQColor(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// The key pressed with Ctrl, whatever the keyboard layout: the Cyrillic letters on the keys C and V.
int latinKey(const QKeyEvent* event) {
    // Qt reports a Cyrillic letter key by the letter's Unicode value, so without this mapping
    // Ctrl+C and Ctrl+V would fail under a Russian layout.
    switch (event->key()) {
    case 0x0421: // С
        return Qt::Key_C;
    case 0x041C: // М
        return Qt::Key_V;
    default:
        return event->key();
    }
}

} // namespace

TColorPick::TColorPick(const QString& objectName, QWidget* parent) : QToolButton(parent) {
    setObjectName(objectName);
    // In this mode only the arrow opens the menu by itself; the body of the button just emits
    // clicked, which is connected to showMenu below so that both parts open it.
    setPopupMode(QToolButton::MenuButtonPopup);
    setIconSize(QSize(44, 14));
    setMinimumWidth(74);
    auto* menu = new QMenu(this);
    for (const Swatch& entry : swatches) {
        const TColor c = entry.colour;
        QAction* a = menu->addAction(swatch(c, QSize(16, 16)), QString::fromUtf8(entry.name));
        a->setIconVisibleInMenu(true);
        // The colour is captured by value, so each menu item keeps its own number after the loop
        // has moved on.
        connect(a, &QAction::triggered, this, [this, c] { choose(c); });
    }
    menu->addSeparator();
    QAction* other = menu->addAction(QStringLiteral("Другие..."));
    other->setObjectName(QStringLiteral("Other"));
    connect(other, &QAction::triggered, this, &TColorPick::askOther);
    setMenu(menu);
    connect(this, &QToolButton::clicked, this, &QToolButton::showMenu);

    // P_Brd: "Очистить" on the context menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* clear = new QAction(QStringLiteral("Очистить"), this);
    clear->setObjectName(QStringLiteral("P_Brd"));
    connect(clear, &QAction::triggered, this, [this] { choose(clNone); });
    // ActionsContextMenu builds the menu from the widget's own actions, so the action is added to
    // the button and not to the drop-down menu.
    addAction(clear);
    paintSwatch();
}

void TColorPick::showColour(TColor colour) {
    colour_ = colour;
    paintSwatch();
}

// The signal goes out even when the chosen colour equals the current one.
void TColorPick::choose(TColor colour) {
    showColour(colour);
    emit colourChosen(colour);
}

void TColorPick::paintSwatch() {
    setIcon(swatch(colour_, iconSize()));
    // The tooltip is the decimal number, the same text that copy() puts on the clipboard.
    setToolTip(QString::number(colour_));
}

void TColorPick::askOther() {
    QColorDialog dialog(ColorToQColor(colour_), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // The result of runModal is compared with 1, so the colour dialog's own accepted signal is
    // translated into that modal result here. Cancelling leaves the colour unchanged and emits
    // nothing.
    connect(&dialog, &QDialog::accepted, &dialog, [&dialog] { setModalResult(&dialog, 1); });
    if (runModal(&dialog) == 1)
        choose(fromQColor(dialog.selectedColor()));
}

void TColorPick::copy() const {
    QGuiApplication::clipboard()->setText(QString::number(colour_));
}

bool TColorPick::paste() {
    const QString text = QGuiApplication::clipboard()->text().trimmed();
    bool ok = false;
    // Only a decimal integer passes: 255 is taken as red, while 0xFF, #FF0000 or an empty
    // clipboard brings up the message and keeps the old colour.
    const TColor colour = text.toInt(&ok);
    if (!ok) {
        showInfo(this, QStringLiteral("«%1» не является целым числом").arg(text));
        return false;
    }
    choose(colour);
    return true;
}

// Ctrl+C and Ctrl+V are used up here, even when the pasted text is refused. Other keys go on to
// the button, so its usual keyboard handling stays.
void TColorPick::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        switch (latinKey(event)) {
        case Qt::Key_C:
            copy();
            return;
        case Qt::Key_V:
            paste();
            return;
        default:
            break;
        }
    }
    QToolButton::keyPressEvent(event);
}

TFontDlg::TFontDlg(const QString& name, int size, int style, TColor colour, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FontDlg"));
    setWindowTitle(QStringLiteral("Шрифт"));
    auto* form = new QFormLayout(this);
    C_Name = new QFontComboBox(this);
    C_Name->setObjectName(QStringLiteral("C_Name"));
    C_Name->setCurrentFont(QFont(name.isEmpty() ? font().family() : name));
    C_Size = new QSpinBox(this);
    C_Size->setObjectName(QStringLiteral("C_Size"));
    C_Size->setRange(1, 96);
    // A size of zero or less becomes 10; the range set above limits the rest, so 120 shows as 96.
    C_Size->setValue(size > 0 ? size : 10);
    const auto box = [this](const char* objectName, const QString& text, bool on) {
        auto* b = new QCheckBox(text, this);
        b->setObjectName(QLatin1String(objectName));
        b->setChecked(on);
        return b;
    };
    // Each box tests one bit of the style: 5 is 1 + 4 and ticks bold and underline.
    C_Bold = box("C_Bold", QStringLiteral("Жирный"), style & 1);
    C_Italic = box("C_Italic", QStringLiteral("Курсив"), style & 2);
    C_Underline = box("C_Underline", QStringLiteral("Подчёркнутый"), style & 4);
    C_Strike = box("C_Strike", QStringLiteral("Зачёркнутый"), style & 8);
    C_Color = new TColorPick(QStringLiteral("C_Color"), this);
    // The initial colour is only shown, not chosen, so no signal is sent while the dialog is being
    // built.
    C_Color->showColour(colour);
    form->addRow(QStringLiteral("Шрифт"), C_Name);
    form->addRow(QStringLiteral("Размер"), C_Size);
    auto* styles = new QHBoxLayout;
    for (QCheckBox* b : {C_Bold, C_Italic, C_Underline, C_Strike})
        styles->addWidget(b);
    form->addRow(QStringLiteral("Начертание"), styles);
    form->addRow(QStringLiteral("Цвет"), C_Color);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Btn_Ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // execute() counts only the modal result 1 as OK, so it is set before the dialog closes;
        // Cancel goes to reject() without setting it.
        setModalResult(this, 1);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// After false the widgets still hold whatever the user changed, so the getters should be read only
// when this returns true.
bool TFontDlg::execute() {
    return runModal(this) == 1;
}

QString TFontDlg::fontName() const {
    return C_Name->currentFont().family();
}

int TFontDlg::fontSize() const {
    return C_Size->value();
}

// The reverse of the constructor's tests: bold and strike-out together give 1 + 8 = 9.
int TFontDlg::fontStyle() const {
    return (C_Bold->isChecked() ? 1 : 0) | (C_Italic->isChecked() ? 2 : 0) |
           (C_Underline->isChecked() ? 4 : 0) | (C_Strike->isChecked() ? 8 : 0);
}

TColor TFontDlg::fontColour() const {
    return C_Color->colour();
}

} // namespace zelm::qiv
