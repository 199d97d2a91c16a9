#pragma once

// The month editor: a read-only month text with an up and a down button that move the held date one month
// forward or back, keeping the day.

#include <QDate>
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace zelm {

class TmMonth : public QWidget {
    Q_OBJECT
public:
    explicit TmMonth(QWidget* parent = nullptr);

    QDate Date() const { return date_; }
    // Stores the date as given (an invalid date clears the editor) and shows it.
    void SetDate(const QDate& date);
    // Language code of the month names: 1 Turkmen, any other Russian.
    QString mLang;
    // Shows the month text of the held date.
    void RefreshData();
    // The top button moves one month forward, the other one back.
    void BtnUpDown(bool top);
    QString text() const;

signals:
    void OnDateChange();

private:
    QDate date_;
    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace zelm
