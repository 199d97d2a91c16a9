#pragma once

// The month editor: the month's name, a blank and the year, stepped a month at a time by its up and down
// buttons, the arrow keys or the wheel, typed over ("03.2024", "март 2024"), or picked from its menu of
// months and years. Bound to a date field it shows the field's month and follows the dataset's row; it
// never writes to the field.

#include "MonthLink.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;

namespace zelm {

namespace db {
class Dataset;
class Query;
} // namespace db

class TmMonth : public QWidget {
    Q_OBJECT
public:
    explicit TmMonth(QWidget* parent = nullptr);

    QDate Date() const { return date_; }
    // Stores the date (an invalid date clears the editor), shows it and raises OnDateChange.
    void SetDate(const QDate& date);
    // Language of the month names (the ini file's LangID); the runtime knows which number is Turkmen.
    QString mLang;
    // Section of the translations; with DataSet set the menu's captions and the month names are looked
    // up in the language table instead.
    QString mSection;
    db::Query* DataSet = nullptr;
    // Kept for the forms; the editor clears it when its field's data changes.
    bool isDataChange = false;

    // The date field shown, if any: the editor follows its value as the dataset's rows change.
    void setDataSource(db::Dataset* dataset, const QString& dataField);
    db::Dataset* dataSource() const { return link_.dataset(); }
    QString DataField() const { return link_.field(); }

    QMenu* PopMonth() const { return popMonth_; }
    // Fills the menu once: "Прошлый год", the twelve months, "Следуюший год" (tags 0 to 13).
    void FillPopMonth();
    void PopMonthClick(int tag);
    void SelectDate(const QDate& value);
    // The bound field's date when the dataset is open; the text becomes GetText.
    void RefreshData();
    // One month later (top) or earlier, from the bound field's date when there is one.
    void BtnUpDown(bool top);
    QString GetText() const;
    QString text() const;
    // Pops the month menu up under the editor.
    void popUp();

signals:
    void OnDateChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QString caption(const QString& russian) const;
    QString monthName(int month) const;
    void dataChanged();
    // The typed text as a month; invalid when it names none.
    QDate parse(const QString& text) const;
    void typed();

    QDate date_;
    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    QMenu* popMonth_;
    MonthLink link_;
};

} // namespace zelm
