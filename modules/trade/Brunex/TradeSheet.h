#pragma once

// A tab of the trade window. Each tab is made by a function of its own (TradeSheets.h) when the window is
// built, and prepared once when the window shows; a function that gives null leaves its tab hidden.

#include "platform/Variant.h"

#include <QDate>
#include <QWidget>
#include <initializer_list>

class QDateEdit;
class QHBoxLayout;

namespace zelm {
namespace db {
class Dataset;
}
class TmBtn;
class TmGrid;
class TmPeriod;
} // namespace zelm

namespace zelm::brunex {

class TForm_Main;

class TradeSheet : public QWidget {
    Q_OBJECT
public:
    explicit TradeSheet(TForm_Main& form);

    // Once, when the window shows: Srm, the user's rights, the colour scheme and the currencies are known.
    virtual void prepareSheet() {}
    // The grid the host's export request writes while this tab is active; null: the request writes nothing.
    virtual TmGrid* hostExportGrid() { return nullptr; }

protected:
    TForm_Main& form_;
};

// A period button and its two date pickers on a tool panel; the button writes its dates into the pickers.
struct PeriodPickers {
    TmPeriod* button = nullptr;
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    void set(const QDate& d1, const QDate& d2);
    // The pickers' dates as the server takes them: YYYYMMDD.
    int fromInt() const;
    int toInt() const;
};
PeriodPickers addPeriod(QWidget* panel, QHBoxLayout* tools, const char* buttonName, const char* fromName,
                        const char* toName, const QString& fromCaption = {}, const QString& toCaption = {});

// A column of a tab's grid: component name, caption, field, width and display format (none: the field's).
struct SheetColumn {
    const char* name;
    const char* caption;
    const char* field;
    int width;
    const char* format = nullptr;
};
// A read-only grid with a footer over the dataset, named name, with the columns in order.
TmGrid* addSheetGrid(QWidget* parent, db::Dataset* data, const char* name,
                     std::initializer_list<SheetColumn> columns);

// A tool panel (a QWidget with a horizontal layout) named `name` at the top of the sheet's layout.
QWidget* addToolPanel(QWidget* sheet, const char* name, QHBoxLayout** tools);

// YYYYMMDD of a date.
int dateInt(const QDate& d);

} // namespace zelm::brunex
