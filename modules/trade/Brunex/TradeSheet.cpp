/*
 * Builds the parts that the trade window's tabs are assembled from: a tool panel above the
 * contents, a period button with two date pickers, and a read-only grid bound to a dataset. The
 * panel comes first, because addToolPanel hands back both the panel and the horizontal layout that
 * addPeriod fills. The pickers are the source of the dates sent on as numbers. The button only
 * pushes its dates into them, and nothing here carries a picker edit back to the button.
 */
#include "TradeSheet.h"

#include "U_Form_Main.h"
#include "controls/mDateEdit.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "controls/mPeriod.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zelm::brunex {

// The sheet starts without a parent and belongs to whoever adds it to a layout or tab widget. It
// keeps a reference to the window, so it must not outlive it.
TradeSheet::TradeSheet(TForm_Main& form) : QWidget(nullptr), form_(form) {}

// The parts are packed by decimal place, so the numbers sort as the dates do: 7 March 2024 gives
// 20240000 + 300 + 7 = 20240307. An invalid date has zero parts and gives 0.
int dateInt(const QDate& d) {
    return d.year() * 10000 + d.month() * 100 + d.day();
}

void PeriodPickers::set(const QDate& d1, const QDate& d2) {
    from->setDate(d1);
    to->setDate(d2);
    // The button gets the same dates directly, so that it does not go on holding an older period
    // than the pickers. Its OnDateChange is not called from here.
    button->Date_1 = QDateTime(d1, QTime());
    button->Date_2 = QDateTime(d2, QTime());
}

int PeriodPickers::fromInt() const {
    return dateInt(from->date());
}

int PeriodPickers::toInt() const {
    return dateInt(to->date());
}

PeriodPickers addPeriod(QWidget* panel, QHBoxLayout* tools, const char* buttonName, const char* fromName,
                        const char* toName, const QString& fromCaption, const QString& toCaption) {
    PeriodPickers p;
    p.button = new TmPeriod(panel);
    p.button->setObjectName(QString::fromLatin1(buttonName));
    p.button->setText(QStringLiteral("Период"));
    p.button->setFocusPolicy(Qt::NoFocus);
    tools->addWidget(p.button);
    // The order of the two calls below is the order on the panel, with each caption, if there is
    // one, placed before its picker.
    auto picker = [&](const char* name, const QString& caption) {
        if (!caption.isEmpty())
            tools->addWidget(new QLabel(caption, panel));
        auto* edit = new TmDateEdit(panel);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The sample is one digit longer than a date in the display format, so the width follows
        // the font and the text is not cut.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("88.88.88888")) + 32);
        tools->addWidget(edit);
        return edit;
    };
    p.from = picker(fromName, fromCaption);
    p.to = picker(toName, toCaption);
    // The callback takes copies of the pointers. The struct is a local that is returned by value,
    // so a reference to it would dangle once the button is used.
    QDateEdit* from = p.from;
    QDateEdit* to = p.to;
    p.button->OnDateChange = [from, to](TmPeriod* b) {
        from->setDate(b->Date_1.date());
        to->setDate(b->Date_2.date());
    };
    return p;
}

TmGrid* addSheetGrid(QWidget* parent, db::Dataset* data, const char* name,
                     std::initializer_list<SheetColumn> columns) {
    auto* grid = new TmGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setReadOnly(true);
    grid->setFooterVisible(true);
    grid->setDataset(data);
    for (const SheetColumn& c : columns) {
        TmGridColumn* column = grid->addColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.caption),
                                               c.width, QString::fromUtf8(c.name));
        if (c.format)
            column->setDisplayFormat(QString::fromLatin1(c.format));
    }
    return grid;
}

QWidget* addToolPanel(QWidget* sheet, const char* name, QHBoxLayout** tools) {
    // The first panel creates the sheet's vertical layout; a later call finds it and adds its
    // panel below what is already there.
    auto* outer = qobject_cast<QVBoxLayout*>(sheet->layout());
    if (!outer) {
        outer = new QVBoxLayout(sheet);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
    }
    auto* panel = new QWidget(sheet);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    outer->addWidget(panel);
    *tools = layout;
    return panel;
}

} // namespace zelm::brunex
