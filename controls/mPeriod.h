#pragma once

// The period button: a tool button carrying a date period, whose click drops a menu of the usual periods
// (today, yesterday, week, month, month before, quarter, year); choosing one sets the period and raises
// OnDateChange.

#include "mBtn.h"

#include <QDateTime>
#include <functional>

class QMenu;

namespace zelm {

class TmPeriod : public TmBtn {
    Q_OBJECT
public:
    explicit TmPeriod(QWidget* owner = nullptr);

    QDateTime Date_1;
    QDateTime Date_2;
    // Raised after the user picked a period (and by SetDate).
    std::function<void(TmPeriod*)> OnDateChange;

    QMenu* PopMonth() const { return popMonth_; }

    // The period of an entry (tag 0 to 6) at the moment now; an unknown tag gives an empty pair.
    static std::pair<QDateTime, QDateTime> PeriodOf(int tag, const QDateTime& now);

    virtual void DateChange();
    virtual void PopMonthClick(int tag);
    virtual void SetDate(const QDateTime& Value_1, const QDateTime& Value_2);

private:
    QMenu* popMonth_;
};

} // namespace zelm
