#pragma once

// The date dialog: a calendar on the proposed date (today when none is proposed); the answer is the
// date picked as a year-month-day number, 0 when the user cancelled.

#include "runtime/TModuleForm.h"

#include <QDate>

class QCalendarWidget;

namespace zelm::orbisk {

class TDlg_Date : public TModuleForm {
    Q_OBJECT
public:
    TDlg_Date(std::int32_t proposed, const QString& prompt);

    // Takes the date the calendar shows and closes.
    void choose();
    std::int32_t answer() const { return answer_; }
    QDate proposedDate() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCalendarWidget* C_Date;
    std::int32_t proposed_;
    std::int32_t answer_ = 0;
};

} // namespace zelm::orbisk
