#pragma once

// The period a document list opens a kind with, from the kind's DATEPERIOD: 1 the working date's year, 2
// its month, 3 today; any other value keeps the period shown.

#include <QDate>
#include <optional>
#include <utility>

namespace zelm {

enum class YearEnd { EndOfYear, WorkingDate };

inline std::optional<std::pair<QDate, QDate>> KindPeriod(int datePeriod, QDate work, QDate today,
                                                         YearEnd yearEnd) {
    switch (datePeriod) {
    case 1:
        return std::pair{QDate(work.year(), 1, 1),
                         yearEnd == YearEnd::WorkingDate ? work : QDate(work.year(), 12, 31)};
    case 2:
        return std::pair{QDate(work.year(), work.month(), 1),
                         QDate(work.year(), work.month(), 1).addMonths(1).addDays(-1)};
    case 3:
        return std::pair{today, today};
    default:
        return std::nullopt;
    }
}

} // namespace zelm
