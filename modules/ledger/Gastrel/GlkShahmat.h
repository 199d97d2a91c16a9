#pragma once

// The ledger window's chess sheet: the accounts posted in a period against one another, each cell the
// turnover of the row's account against the column's, with the row totals and footer sums.

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QWidget>

class QRadioButton;

namespace zelm {
class TmBtn;
class TmDateEdit;
class TmGrid;
class TmGridColumn;
class TmPeriod;
} // namespace zelm

namespace zelm::gastrel {

class TabShahmat : public QWidget {
    Q_OBJECT
public:
    TabShahmat(db::Connection& connection, QWidget* parent);

    void Btn_ShahClick();
    void setPeriod(const QDate& first, const QDate& last);
    void setDebit(bool debit);
    db::Dataset& shah() { return Q_Shah; }
    TmGrid* grid() const { return G_Shah; }

    // A column of the field with the width and caption, its title centred.
    static TmGridColumn* CreateItem(TmGrid& Grid, const QString& FieldName, int Width,
                                    const QString& TitleName);

private:
    db::Query Sql_Help;
    db::Dataset Q_Shah;
    TmBtn* Btn_Shah = nullptr;
    TmBtn* Btn_ShahToXls = nullptr;
    TmDateEdit* Date_1_Shah = nullptr;
    TmDateEdit* Date_2_Shah = nullptr;
    TmPeriod* mPeriod1 = nullptr;
    QRadioButton* Ch_DBT = nullptr;
    QRadioButton* Ch_CRT = nullptr;
    TmGrid* G_Shah = nullptr;
};

} // namespace zelm::gastrel
