/*
 * Shows a calendar on a proposed day and gives the chosen day back as a year-month-day number.
 * Only choose() writes the answer; the cancel button and Escape close the form without touching
 * it, so the caller then reads the initial 0.
 */
#include "U_Dlg_Date.h"

#include "outside/common/ButtonRow.h"
#include "runtime/ZelmLibDates.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace zelm::orbisk {

TDlg_Date::TDlg_Date(std::int32_t proposed, const QString& prompt)
    : C_Date(new QCalendarWidget(this)), proposed_(proposed) {
    setObjectName(QStringLiteral("TDlg_Date"));
    setWindowTitle(QStringLiteral("Выбор даты"));
    auto* label = new QLabel(prompt.isEmpty() ? QStringLiteral("Укажите дату") : prompt, this);
    label->setObjectName(QStringLiteral("L_Prompt"));
    label->setWordWrap(true);
    C_Date->setObjectName(QStringLiteral("C_Date"));
    C_Date->setSelectedDate(proposedDate());
    C_Date->setFirstDayOfWeek(Qt::Monday);
    const auto row = outside::buttonRow(this, {{QStringLiteral("Выбрать"), QStringLiteral("Btn_Ok")},
                                               {QStringLiteral("Отмена"), QStringLiteral("Btn_Cancel")}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(C_Date);
    layout->addLayout(row.layout);
    connect(row.buttons[0], &QPushButton::clicked, this, &TDlg_Date::choose);
    // Qt emits activated on a double click or Enter in the calendar, so a day can be taken without
    // the button.
    connect(C_Date, &QCalendarWidget::activated, this, &TDlg_Date::choose);
    connect(row.buttons[1], &QPushButton::clicked, this, &TDlg_Date::closeForm);
}

QDate TDlg_Date::proposedDate() const {
    // A number that names no date (0 among them) proposes today.
    try {
        if (proposed_ > 0)
            return YmdToDate(proposed_).date();
    } catch (const ConvertError&) {
    }
    return QDate::currentDate();
}

void TDlg_Date::choose() {
    // The answer is set before closing, as the caller reads it once the modal run ends. 5 March
    // 2024 becomes 20240305.
    answer_ = DateToYmd(C_Date->selectedDate().startOfDay());
    closeForm();
}

// Escape takes the same path as the cancel button and is not passed on to the base class.
void TDlg_Date::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closeForm();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

} // namespace zelm::orbisk
