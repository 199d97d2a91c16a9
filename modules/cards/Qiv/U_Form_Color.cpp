/*
 * Edits a colour scheme through rows_, where each row ties a colour attribute to a picker and,
 * where there is one, a button that previews it. buildCard fills the list once through addRow, and
 * LoadColor shows the stored values each time a table opens or a scheme is copied in. Changes go
 * straight to the database through colourChanged, editFont and writeInt, after which the previews
 * are repainted. The sample button combines the colours of three rows with its own font, so
 * showSample redraws it as a whole.
 */
#include "U_Form_Color.h"

#include "CardWidgets.h"
#include "ColorPick.h"
#include "controls/ColorScheme.h"
#include "controls/TImageList.h"
#include "controls/mBtn.h"
#include "platform/Dialogs.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace zelm::qiv {

namespace {

CardOptions colorOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("COLOR");
    // The code and title wait for an explicit save, so leaving the code editor must not post the
    // row, and closing asks first.
    o.starKey = false;
    o.postOnCodeExit = false;
    o.ctrlWMaximises = true;
    o.closeMode = CloseMode::Ask;
    return o;
}

// The small mark in the sample button's lower right corner: a press there edits the hover font colour.
QImage cornerMark() {
    QImage image(10, 10, QImage::Format_ARGB32);
    // Only the triangle is painted; the transparent rest lets the button's face show through.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::darkGray);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)}));
    return image;
}

} // namespace

TCardForm* newForm_Color() {
    return new TForm_Color;
}

TForm_Color::TForm_Color() : TCardForm(colorOptions()) {
    setObjectName(QStringLiteral("TForm_Color"));
    resize(640, 560);
}

// The order of the addRow calls fixes the indexes in rows_: 0 is the form, 1 to 5 the data
// container, 6 to 8 the button. The assignment to rows_[6] at the end relies on this, so a row
// inserted earlier must shift that index.
void TForm_Color::buildCard() {
    QWidget* page = C_Code->parentWidget();
    auto* tools = static_cast<QHBoxLayout*>(Panel_TOOL->layout());
    Btn_Copy = new TmBtn(Panel_TOOL);
    Btn_Copy->setObjectName(QStringLiteral("Btn_Copy"));
    Btn_Copy->setText(QStringLiteral("Копировать"));
    Btn_Copy->setToolTip(QStringLiteral("Копирует поля выбранного объекта"));
    Btn_Copy->setFocusPolicy(Qt::NoFocus);
    // Placed straight after Btn_ATT, wherever the base card has put that button.
    tools->insertWidget(tools->indexOf(Btn_ATT) + 1, Btn_Copy);
    connect(Btn_Copy, &QToolButton::clicked, this, &TForm_Color::Btn_CopyClick);

    // The form row beside the title.
    auto* formBox = new QWidget(page);
    auto* formGrid = new QGridLayout(formBox);
    formGrid->setContentsMargins(0, 6, 0, 0);
    addRow(formBox, 0, QStringLiteral("Форма"), "FORMCOLOR", QStringLiteral("FORMCOLOR"), "Btn_FORM",
           QStringLiteral("FORMFONT"), true);
    bodyLayout()->addWidget(formBox);

    auto* data = new QGroupBox(QStringLiteral("Контейнер данных"), page);
    new QGridLayout(data);
    addRow(data, 0, QStringLiteral("Заголовок"), "TITLECOLOR", QStringLiteral("TITLECOLOR"), "Btn_TitleFont",
           QStringLiteral("TITLEFONT"), true);
    addRow(data, 1, QStringLiteral("Фон"), "FONCOLOR", QStringLiteral("FONCOLOR"), "Btn_FonFont",
           QStringLiteral("FONFONT"), false);
    addRow(data, 2, QStringLiteral("Группа"), "GROUP", QStringLiteral("GROUPCOLOR"), "Btn_GroupFont",
           QStringLiteral("GROUPFONT"), false);
    addRow(data, 3, QStringLiteral("Строка"), "SELROW", QStringLiteral("SELROWCOLOR"), "Btn_SELROW",
           QStringLiteral("SELROWFONT"), false);
    addRow(data, 4, QStringLiteral("Подвал"), "FOOTER", QStringLiteral("FOOTERCOLOR"), "Btn_Footer",
           QStringLiteral("FOOTERFONT"), false);
    bodyLayout()->addWidget(data);

    auto* button = new QGroupBox(QStringLiteral("Кнопка"), page);
    auto* buttonGrid = new QGridLayout(button);
    BTN_M = new TmBtn(button);
    BTN_M->setObjectName(QStringLiteral("BTN_M"));
    BTN_M->setText(QStringLiteral("Кнопка"));
    BTN_M->setMinimumSize(150, 96);
    BTN_M->setToolTip(QStringLiteral("Шрифт кнопки; в правом нижнем углу: цвет шрифта выбранной кнопки"));
    auto* marks = new TImageList(BTN_M);
    BTN_M->Images = marks;
    BTN_M->RightBottomImageIndex = marks->Add(cornerMark());
    BTN_M->RightBottomImageActive = true;
    // The three button rows pass no font button, because they share BTN_M as their preview. Rows 7
    // and 8 also have no font prefix, so they keep a null preview and repaint through showSample.
    addRow(button, 0, QStringLiteral("Основной"), "BTN_M_F", QStringLiteral("BTN_M_COLOR"), nullptr,
           QStringLiteral("BTN_M_FONT"), true);
    addRow(button, 1, QStringLiteral("Выбранный"), "BTN_S_F", QStringLiteral("BTN_S_COLOR"), nullptr,
           QString(), true);
    addRow(button, 2, QStringLiteral("Рамка"), "BTN_R_F", QStringLiteral("BTN_BORDER"), nullptr, QString(),
           true);
    Btn_LayOut = new QComboBox(button);
    Btn_LayOut->setObjectName(QStringLiteral("Btn_LayOut"));
    // The position in this list is the number stored in ICONLAYOUT, 0 to 4, so reordering the
    // items would change the meaning of schemes already stored.
    Btn_LayOut->addItems({QString(), QStringLiteral("Вверху"), QStringLiteral("Справо"),
                          QStringLiteral("Внизу"), QStringLiteral("Слево")});
    // The activated signal comes from the user's choice and not from setCurrentIndex, so LoadColor
    // can set the index without writing it back.
    connect(Btn_LayOut, &QComboBox::activated, this,
            [this](int index) { writeInt(QStringLiteral("ICONLAYOUT"), index); });
    buttonGrid->addWidget(new QLabel(QStringLiteral("Иконка"), button), 3, 0);
    buttonGrid->addWidget(Btn_LayOut, 3, 1);
    buttonGrid->addWidget(BTN_M, 0, 2, 4, 1);
    buttonGrid->setColumnStretch(2, 1);
    bodyLayout()->addWidget(button);
    bodyLayout()->addStretch(1);
    // The sample stands for the button row's font.
    rows_[6].preview = BTN_M;
}

// Adds one line to the box and the matching entry to rows_. The box must already have a
// QGridLayout, since the layout is cast without a check.
void TForm_Color::addRow(QWidget* box, int line, const QString& caption, const char* pick,
                         const QString& attribute, const char* fontButton, const QString& fontPrefix,
                         bool readBack) {
    auto* grid = static_cast<QGridLayout*>(box->layout());
    auto* label = new QLabel(caption, box);
    Row row;
    row.colourAttribute = attribute;
    row.fontPrefix = fontPrefix;
    row.readBack = readBack;
    row.pick = new TColorPick(QLatin1String(pick), box);
    label->setBuddy(row.pick);
    grid->addWidget(label, line, 0);
    grid->addWidget(row.pick, line, 1);
    if (fontButton) {
        row.preview = new TmBtn(box);
        row.preview->setObjectName(QLatin1String(fontButton));
        row.preview->setText(QStringLiteral("Текст"));
        row.preview->setMinimumSize(160, 28);
        row.preview->setFocusPolicy(Qt::NoFocus);
        // The click handler outlives the local row, so it captures the button pointer itself.
        TmBtn* preview = row.preview;
        connect(preview, &QToolButton::clicked, this, [this, preview] { editFont(preview); });
        grid->addWidget(row.preview, line, 2);
    }
    // The pickers stand beside their captions, not at the far side.
    grid->setColumnStretch(3, 1);
    rows_.push_back(row);
    // The handler keeps an index, not a reference: later push_back calls may move the rows, and
    // row 6 gets its preview only after this connection is made.
    const size_t at = rows_.size() - 1;
    connect(row.pick, &TColorPick::colourChosen, this,
            [this, at](TColor colour) { colourChanged(rows_[at], colour); });
}

void TForm_Color::cardShown() {
    fitCaption(Btn_Copy);
}

void TForm_Color::afterTableopen() {
    LoadColor();
}

// Lets database errors through to the caller, whereas writeInt catches and reports its own.
int TForm_Color::readInt(const QString& name) {
    return ReadIvl(Q_Var(), PP->RowGuid, Variant(name)).toInt();
}

void TForm_Color::writeInt(const QString& name, int value) {
    try {
        WriteIvl(Q_Var(), PP->RowGuid, Variant(name), value);
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
}

// Reads the four attributes that share a prefix; FORMFONT, for example, gives FORMFONTNAME,
// FORMFONTSIZE, FORMFONTSTYLE and FORMFONTCOLOR.
void TForm_Color::showFont(TmBtn* button, const QString& prefix) {
    const QString name = ReadMvl(Q_Var(), PP->RowGuid, Variant(prefix + QStringLiteral("NAME")));
    const int size = readInt(prefix + QStringLiteral("SIZE"));
    const int style = readInt(prefix + QStringLiteral("STYLE"));
    button->FontColor = readInt(prefix + QStringLiteral("COLOR"));
    // An empty name keeps the font name shown.
    button->setFont(SchemeFont(button->font(), name, size, style));
    // The style number is kept on the button as a property, because the font dialogs take their
    // starting style from there.
    button->setProperty("fontStyle", style);
    button->update();
}

// Takes the normal colour, the selected colours and the border from the database, so one call
// suits a change in any of the three button rows.
void TForm_Color::showSample() {
    BTN_M->Color = readInt(QStringLiteral("BTN_M_COLOR"));
    BTN_M->SelBackColor = readInt(QStringLiteral("BTN_S_COLOR"));
    BTN_M->SelFontColor = readInt(QStringLiteral("BTN_S_FONTCOLOR"));
    BTN_M->SelBorderColor = readInt(QStringLiteral("BTN_BORDER"));
    BTN_M->update();
}

void TForm_Color::LoadColor() {
    // With no object open there is nothing to read, and the controls keep what they show.
    if (PP->RowGuid.isBlank())
        return;
    try {
        for (const Row& row : rows_) {
            const TColor colour = readInt(row.colourAttribute);
            row.pick->showColour(colour);
            // BTN_M is the preview of row 6, but its colours come from several attributes, so it
            // is filled after the loop.
            if (row.preview && row.preview != BTN_M) {
                row.preview->Color = colour;
                showFont(row.preview, row.fontPrefix);
            }
        }
        showFont(BTN_M, QStringLiteral("BTN_M_FONT"));
        showSample();
        // Keeps a stored number within the five items: 7 selects item 4, and -1 selects item 0.
        Btn_LayOut->setCurrentIndex(qBound(0, readInt(QStringLiteral("ICONLAYOUT")), 4));
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
}

// Stores first and repaints afterwards, so a failed write leaves the preview with its former
// colour.
void TForm_Color::colourChanged(const Row& row, TColor colour) {
    try {
        WriteIvl(Q_Var(), PP->RowGuid, Variant(row.colourAttribute), colour);
        // True for rows 6 to 8, whose colours all appear on the sample button.
        if (row.preview == BTN_M || !row.preview) {
            showSample();
        } else {
            row.preview->Color = row.readBack ? readInt(row.colourAttribute) : colour;
            row.preview->update();
        }
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
}

// Finds the font attributes by the button that was pressed. A button that belongs to no row, or to
// one without a prefix, does nothing.
void TForm_Color::editFont(TmBtn* button) {
    QString prefix;
    for (const Row& row : rows_)
        if (row.preview == button)
            prefix = row.fontPrefix;
    if (prefix.isEmpty())
        return;
    // The dialog starts from what the button shows, which showFont put there, and not from a fresh
    // read.
    TFontDlg dialog(button->font().family(), button->font().pointSize(),
                    button->property("fontStyle").toInt(), button->FontColor, this);
    if (!dialog.execute())
        return;
    try {
        // The four values of a font together or not at all.
        db::Transaction guard(*cardConnection());
        WriteMvl(Q_Var(), PP->RowGuid, Variant(prefix + QStringLiteral("NAME")), Variant(dialog.fontName()));
        WriteIvl(Q_Var(), PP->RowGuid, Variant(prefix + QStringLiteral("SIZE")), dialog.fontSize());
        WriteIvl(Q_Var(), PP->RowGuid, Variant(prefix + QStringLiteral("COLOR")), dialog.fontColour());
        WriteIvl(Q_Var(), PP->RowGuid, Variant(prefix + QStringLiteral("STYLE")), dialog.fontStyle());
        if (!guard.commit())
            showError(this, SqlErrorText(cardConnection()->lastError(), QString()));
        // Reads the font back, so the button shows what is stored and not what the dialog
        // returned.
        showFont(button, prefix);
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
}

// Turns the press into percentages of the button's size, so the corner grows with the button. At
// 150 by 96, a press at (120, 80) gives 80 and 83 and hits the corner, while (113, 80) rounds to
// 75 across and edits the main font. A zero size counts as 1 to avoid dividing by zero.
void TForm_Color::BTN_MMouseDown(int x, int y) {
    const int h = BTN_M->height() > 0 ? BTN_M->height() : 1;
    const int w = BTN_M->width() > 0 ? BTN_M->width() : 1;
    const long py = std::lround(y * 100.0 / h);
    const long px = std::lround(x * 100.0 / w);
    if (py > 75 && px > 75 && BTN_M->RightBottomImageActive) {
        TFontDlg dialog(BTN_M->font().family(), BTN_M->font().pointSize(),
                        BTN_M->property("fontStyle").toInt(), BTN_M->SelFontColor, this);
        if (!dialog.execute())
            return;
        // The dialog offers a whole font, but only its colour is kept here: the selected state has
        // no name, size or style of its own.
        writeInt(QStringLiteral("BTN_S_FONTCOLOR"), dialog.fontColour());
        showSample();
        return;
    }
    editFont(BTN_M);
}

void TForm_Color::Btn_CopyClick() {
    if (PP->RowGuid.isBlank())
        return;
    const Variant from = DomainIDDlg(Q_Var(), Variant(QStringLiteral("COLOR")), Variant(QStringLiteral("1")),
                                     Variant(), Variant(), Variant(QStringLiteral("1")), Srm);
    // Closing the picker without a choice leaves the scheme untouched.
    if (from.isBlank())
        return;
    try {
        // All three tables in one statement: the scheme is replaced whole or not at all.
        fds::execStatement(Q_Var(), QStringLiteral("select dbo.CopyObjectValues($1::uuid, $2::uuid)"),
                           {from, PP->RowGuid});
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    // Runs after a failure too, so the controls match what the database holds.
    LoadColor();
}

bool TForm_Color::eventFilter(QObject* watched, QEvent* event) {
    // Handled at the press, because the position decides which font is edited and the clicked
    // signal carries none. Returning true keeps the press from the button itself.
    if (watched == BTN_M && event->type() == QEvent::MouseButtonPress && !frameBusy()) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        BTN_MMouseDown(at.x(), at.y());
        return true;
    }
    return TCardForm::eventFilter(watched, event);
}

} // namespace zelm::qiv
