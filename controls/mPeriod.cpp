/*
 * Works out date periods and hands them to the button's owner. A click drops the menu, the chosen
 * tag goes through PopMonthClick to PeriodOf, and SetDate stores both ends before DateChange calls
 * OnDateChange, so the callback already sees the new pair.
 */
#include "mPeriod.h"

#include <QMenu>

namespace zelm {

namespace {
const char* const entryCaptions[] = {"Сегодня",       "Вчера",   "Неделя", "Месяц",
                                     "Прошлый месяц", "Квартал", "Год"};

QDateTime dayStart(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}
// The last millisecond of the day, so the period includes its end.
QDateTime dayEnd(const QDate& d) {
    return QDateTime(d, QTime(23, 59, 59, 999));
}
} // namespace

TmPeriod::TmPeriod(QWidget* owner) : TmBtn(owner), popMonth_(new QMenu(this)) {
    popMonth_->setObjectName(QStringLiteral("PopMonth"));
    // The tag is both the index into entryCaptions and the case in PeriodOf; the two must keep the
    // same order.
    for (int tag = 0; tag < 7; ++tag) {
        QAction* a = popMonth_->addAction(QString::fromUtf8(entryCaptions[tag]));
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { PopMonthClick(tag); });
    }
    RightImageActive = true;
    connect(this, &QToolButton::clicked, this,
            [this] { popMonth_->popup(mapToGlobal(QPoint(0, height()))); });
}

std::pair<QDateTime, QDateTime> TmPeriod::PeriodOf(int tag, const QDateTime& now) {
    const QDate today = now.date();
    switch (tag) {
    case 0:
        return {now, now};
    case 1:
        return {now.addDays(-1), now.addDays(-1)};
    case 2: {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday goes back two days, a
        // Sunday six.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return {dayStart(monday), dayEnd(monday.addDays(6))};
    }
    case 3: {
        const QDate first(today.year(), today.month(), 1);
        return {dayStart(first), dayEnd(first.addMonths(1).addDays(-1))};
    }
    case 4: {
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {dayStart(first), dayEnd(first.addMonths(1).addDays(-1))};
    }
    case 5: {
        // Integer division finds the quarter's first month: August gives 7 / 3 * 3 + 1 = 7, July.
        const QDate first(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        return {dayStart(first), dayEnd(first.addMonths(3).addDays(-1))};
    }
    case 6:
        return {dayStart(QDate(today.year(), 1, 1)), dayEnd(QDate(today.year(), 12, 31))};
    default:
        return {};
    }
}

void TmPeriod::DateChange() {
    if (OnDateChange)
        OnDateChange(this);
}

void TmPeriod::PopMonthClick(int tag) {
    const auto [d1, d2] = PeriodOf(tag, QDateTime::currentDateTime());
    // An unknown tag leaves the old period in place and raises nothing.
    if (d1.isValid())
        SetDate(d1, d2);
}

void TmPeriod::SetDate(const QDateTime& Value_1, const QDateTime& Value_2) {
    Date_1 = Value_1;
    Date_2 = Value_2;
    DateChange();
}

} // namespace zelm
