// The goods window's searches: the search box's cascade of readings of the typed text, and the advanced
// search panel, each loading the list of the current mode with a statement of its own.
#include "U_Form_MS.h"

#include "controls/U_Box.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/UserAction.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QStackedWidget>
#include <QStyle>

namespace zelm::kelvane {

// Builds the panel as a hidden child of the form. showSearchPanel later lends it to a pop-up and
// closePopup takes it back, so the boxes keep their text from one opening to the next.
void TForm_MS::buildSearchPanel() {
    P_Search = new QWidget(this);
    P_Search->setObjectName(QStringLiteral("P_Search"));
    P_Search->setAutoFillBackground(true);
    auto* lay = new QGridLayout(P_Search);
    lay->setContentsMargins(8, 8, 8, 8);
    int row = 0;
    // Adds one captioned box in the next grid row. A box with a class name also gets a pick button
    // at its right end.
    auto box = [&](const char* name, const QString& caption, const QString& className) {
        lay->addWidget(new QLabel(caption, P_Search), row, 0);
        auto* e = new QLineEdit(P_Search);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(200);
        lay->addWidget(e, row, 1);
        if (!className.isEmpty()) {
            QAction* pick = e->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QLineEdit::TrailingPosition);
            pick->setObjectName(e->objectName() + QStringLiteral("_Btn"));
            // The box and the class name are captured by value, because both are locals of a call
            // that is long over when the button is pressed.
            connect(pick, &QAction::triggered, this, [this, e, className] { pickInto(e, className); });
        }
        ++row;
        return e;
    };
    C_Group = box("C_Group", QStringLiteral("Группа"), QStringLiteral("GROUPGOODS"));
    C_Country = box("C_Country", QStringLiteral("Страна"), QStringLiteral("COUNTRY"));
    C_Producer = box("C_Producer", QStringLiteral("Производитель"), QStringLiteral("COMPANYPRODUCER"));
    C_Model = box("C_Model", QStringLiteral("Модель"), QStringLiteral("MODEL"));
    C_Year = box("C_Year", QStringLiteral("Год выпуска"), QString());
    auto* buttons = new QWidget(P_Search);
    auto* bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(0, 4, 0, 0);
    TmBtn* start = addToolButton(buttons, "Btn_StartSearch", QStringLiteral("Поиск"));
    TmBtn* clear = addToolButton(buttons, "Btn_Clear", QStringLiteral("Очистить"));
    TmBtn* close = addToolButton(buttons, "Btn_Close", QStringLiteral("Отмена"));
    connect(start, &QToolButton::clicked, this, &TForm_MS::advancedSearch);
    // Empties the panel's own five boxes. The text in C_Search stays, although advancedSearch
    // reads that too.
    connect(clear, &QToolButton::clicked, this, [this] {
        for (QLineEdit* e : {C_Group, C_Country, C_Producer, C_Model, C_Year})
            e->clear();
    });
    connect(close, &QToolButton::clicked, this, &TForm_MS::closePopup);
    lay->addWidget(buttons, row, 0, 1, 2);
    P_Search->adjustSize();
    P_Search->hide();
}

void TForm_MS::pickInto(QLineEdit* box, const QString& className) {
    guarded(this, [&] {
        const Variant code =
            DomainCodeDlg(Q_Var_, Variant(className), Variant(1), Variant(), Variant(), Variant(0), Srm);
        if (code.isBlank() || code.toString() == u"-")
            return;
        // The box gets the title and not the code, since advancedSearch hands on the boxes' text
        // and the group, country and producer conditions compare titles.
        box->setText(GetTitleByCode(Q_Var_, Variant(className), code));
    });
}

// The pop-up frame of the form, hosting one panel; it closes when it loses the focus.
static void showInPopup(TForm_MS* form, QPointer<TBox>& popup, QWidget*& hosted, QWidget* panel, int x, int y,
                        const QString& caption, int border) {
    // An open pop-up is closed first, which returns its panel to the form. This also covers
    // reopening with the same panel, which must leave the old frame before it enters the new one.
    form->closePopup();
    popup = new TBox(form);
    popup->ParentForm = handleOf(form);
    popup->MessageID = 1;
    popup->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (border > 0) {
        // A frame of the colour around the panel: the window's own background shows at its margins.
        QPalette frame = popup->palette();
        frame.setColor(QPalette::Window, QColor(0x2B, 0x2C, 0xFF));
        popup->setPalette(frame);
        popup->setAutoFillBackground(true);
        popup->layout()->setContentsMargins(border, border, border, border);
    }
    panel->adjustSize();
    // The frame is a little larger than the panel: a panel of 300 by 200 gives 308 by 210. A
    // border of 3 takes 6 of the spare pixels in each direction.
    popup->setFixedSize(panel->width() + 8, panel->height() + 10);
    popup->move(x, y);
    // Adding the panel to the layout makes it a child of the pop-up. closePopup leaves a panel
    // hidden, so it needs its own show below.
    popup->layout()->addWidget(panel);
    panel->move(0, 0);
    panel->show();
    popup->setWindowTitle(caption);
    hosted = panel;
    popup->show();
    popup->activateWindow();
}

void TForm_MS::showOptionsPanel() {
    showInPopup(this, popup_, popupPanel_, P_Default, Btn_Option->mapToGlobal(QPoint(0, 0)).x(),
                Grid->mapToGlobal(QPoint(0, 0)).y(), text(QStringLiteral("Опции")), 0);
}

void TForm_MS::showSearchPanel() {
    // The colour value 16722731 of the frame is blue: red 43, green 44, blue 255.
    showInPopup(this, popup_, popupPanel_, P_Search, C_Search->mapToGlobal(QPoint(0, 0)).x(),
                Grid->mapToGlobal(QPoint(0, 0)).y(), text(QStringLiteral("Поиск")), 3);
}

// The panel is moved back to the form before the pop-up goes, because Qt destroys a widget's
// children with it. Both pointers are cleared, so a second call does nothing.
void TForm_MS::closePopup() {
    if (popupPanel_) {
        popupPanel_->hide();
        popupPanel_->setParent(this);
        popupPanel_ = nullptr;
    }
    if (popup_) {
        popup_->close();
        // Deletion waits for the event loop, since the call can come from the Btn_Close click,
        // whose button sits inside this pop-up.
        popup_->deleteLater();
    }
    popup_ = nullptr;
}

// Tries the readings of the text one after another and stops at the first that yields rows. Each
// step reloads the same dataset, so after a miss the list shows the empty result of the last step.
// Blank text returns false without touching the list.
bool TForm_MS::searchCascade(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return false;
    const int m = moduleState().WindowMode;
    bool found = false;
    guarded(this, [&] {
        BusyCursor wait;
        if (m == mode::Inventory) {
            if (inw)
                inw->InwLoad(m, t);
            // The sheet looks after its own result, so the search counts as answered here, even
            // with no sheet present.
            found = true;
            return;
        }
        if (m == mode::Domain) {
            DomainArgs a = domainArgs();
            a.groupID = a.accountID = Variant();
            setLevel(V_Domain);
            for (int step = 1; step <= 4 && !found; ++step) {
                SqlText sql = domainSearchSql(a, step, t);
                openDataset(Q_Domain, sql);
                found = Q_Domain.recordCount() > 0;
            }
            if (!found)
                showInfo(this, text(QStringLiteral("  Поиск не дал результатов  ")), QString());
            return;
        }
        // The list by stocks has one statement that tests name and title together, so no steps are
        // needed. On another page this mode falls through to the card cascade below.
        if (m == mode::WithBalance && Grid->currentWidget() == V_Stock) {
            openDataset(Q_Stock,
                        goodsByStocksSql(stockColumns_, stockPriceType_, workDate(), t, balanceMonth()));
            found = Q_Stock.recordCount() > 0;
            return;
        }
        CardListArgs a = cardArgs();
        // cardSearchSql sets no condition on stock, account or group, so a hit may come from
        // outside the branch being shown.
        a.stockID = a.accountID = a.groupID = Variant();
        setLevel(V_Card);
        for (int step = 1; step <= 5 && !found; ++step) {
            openDataset(Q_Goods, cardSearchSql(a, step, t));
            found = Q_Goods.recordCount() > 0;
        }
    });
    return found;
}

void TForm_MS::advancedSearch() {
    const int m = moduleState().WindowMode;
    // The values are matched to the filter's fields by position, so their order must follow the
    // fields' declaration.
    GoodsSearchFilter f{C_Search->text().trimmed(),   C_Group->text().trimmed(), C_Country->text().trimmed(),
                        C_Producer->text().trimmed(), C_Model->text().trimmed(), C_Year->text().trimmed()};
    guarded(this, [&] {
        BusyCursor wait;
        if (m == mode::Inventory) {
            // Only the stocktaking search needs a chosen stock; the other modes go on without one.
            if (moduleState().CurrentStockID.isBlank()) {
                showInfo(this, text(QStringLiteral("  Не указан склад  ")), QString());
                return;
            }
            if (inw)
                inw->advancedSearch(f);
            return;
        }
        if (m == mode::Domain) {
            setLevel(V_Domain);
            openDataset(Q_Domain, domainAdvancedSql(domainArgs(), f));
            return;
        }
        setLevel(V_Card);
        // With C_Search and the boxes all empty the statement gets no condition and loads the
        // whole month's list.
        openDataset(Q_Goods, cardAdvancedSql(cardArgs(), f));
    });
}

} // namespace zelm::kelvane
