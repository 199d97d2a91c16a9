#pragma once

// What the two month editors share: the link to the date field they show, their arrow buttons and the
// month their menu entries stand for.

#include <QDate>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

class QBoxLayout;
class QToolButton;
class QWidget;

namespace zelm {

namespace db {
class Dataset;
}

class MonthLink {
public:
    // Follows the dataset's rows: changed runs when the row, its values or the rows change.
    void attach(QWidget* owner, db::Dataset* dataset, const QString& field, std::function<void()> changed);
    db::Dataset* dataset() const { return dataset_; }
    const QString& field() const { return field_; }
    // The field's date in the current row; invalid for Null, no row or a closed dataset.
    QDate date() const;

private:
    QPointer<db::Dataset> dataset_;
    QString field_;
};

// The up ("BtnUp") and down ("BtnDown") arrows, put into the layout.
std::pair<QToolButton*, QToolButton*> MonthArrows(QWidget* owner, QBoxLayout* layout, int width);

// The first day of the month a menu entry names: 0 a year before base, 13 a year after, 1 to 12 that
// month of base's year; invalid for any other tag.
QDate MonthOfEntry(int tag, const QDate& base);

} // namespace zelm
