#pragma once

// The month spinner bound to a date field: its arrows and its menu move the field's date a month, a year
// or to the current month and write it into the field at once. Without a bound field they move only the
// spinner's own date.

#include "MonthLink.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QMenu;
class QToolButton;

namespace zelm {

namespace db {
class Dataset;
}

class TmDbSpinMonth : public QWidget {
    Q_OBJECT
public:
    explicit TmDbSpinMonth(QWidget* parent = nullptr);

    void setDataSource(db::Dataset* dataset, const QString& dataField);
    db::Dataset* dataSource() const { return link_.dataset(); }
    QString DataField() const { return link_.field(); }

    // Invalid stands for Null.
    QDate Date() const { return date_; }
    void SetDate(const QDate& value);
    void SelectDate(const QDate& value);
    // "Прошлый год", the twelve months, "Следуюший год", "Текущий год" (indexes 0 to 14).
    QStringList Lst;
    QMenu* PopMonth() const { return popMonth_; }
    void PopMonthClick(int tag);
    // The previous (false) or the next (true) arrow.
    void Click(bool next);
    // The month's line of Lst, a blank and the year; empty for Null or a year before 1900.
    QString GetText() const;

signals:
    void OnDateChange();

private:
    void dataChanged();
    void writeField();

    QDate date_;
    QToolButton* up_;
    QToolButton* down_;
    QMenu* popMonth_;
    MonthLink link_;
};

} // namespace zelm
