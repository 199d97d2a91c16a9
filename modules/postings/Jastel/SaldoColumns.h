#pragma once

// The columns of the lines grid by the document's balance type: field, title (two levels written
// "A / B"), width, and what the column offers.

#include <QString>
#include <QVector>

namespace zelm::jastel {

// The picker a column's button opens.
enum class ColumnButton {
    None,
    Account,
    Analytic1,
    Analytic2,
    Analytic3,
    Person,
    Location,
    InventoryNumber,
    Date
};

struct SaldoColumn {
    QString field;
    QString title;
    int width = 90;
    bool translated = true; // the title goes through the language table
    bool readOnly = false;
    bool sum = false;      // the footer shows the column's sum
    bool sortable = false; // the title is a button that sorts
    ColumnButton button = ColumnButton::None;
    QString format;  // display format of numbers
    QString section; // the language section when not the document's
};

// The layout of a balance type: 1 goods, 2 fixed assets, 3 counterparties, 4 employees, any other a
// general account with up to three analytics.
QVector<SaldoColumn> saldoColumns(int typePay);

// The account picker's statement for the accounts that meet the condition (on O, the account's Object
// row); the picker adds its own conditions after it.
QString accountsWhere(const QString& condition);

} // namespace zelm::jastel
