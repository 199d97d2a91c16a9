#pragma once

// Purchase planning: per goods of a period its balances, receipts, sales (per stock on request), income
// and stock norm; the user types the quantities to buy and turns the rows into an order to a supplier or a
// transfer between stocks, which then opens in its module.

#include "PlanDocument.h"
#include "PlanSql.h"
#include "TradeTabContext.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QMenu;

namespace zelm {
class TmBtn;
class TmGrid;
class TmGridColumn;
class TmPeriod;
} // namespace zelm

namespace zelm::brunex {

class TPlanTab : public QWidget {
    Q_OBJECT
public:
    explicit TPlanTab(db::Connection& connection, QWidget* parent = nullptr);
    ~TPlanTab() override;

    // Once the window knows them: the period from the working date to its month's end, the load icon.
    void prepare(const TradeTabContext& context);

    // Builds the columns and reads the planning rows of the period.
    void Btn_ZakazClick();
    // Every row's quantity to buy becomes its stock norm.
    void StockNormToPurchase();
    // An order (394) or a transfer (324) of the rows with a quantity, opened afterwards; its RowGuid, Null
    // when none was made.
    Variant MakeDocument(int type);
    void OpenGoodsCard();
    void ExportExcel();
    // The layout section of the present columns.
    QString layoutSection() const;
    // Opens the document in its module; tests replace it.
    std::function<void(const Variant& docId)> OpenDocument;

    db::Query Q_Var;
    db::Dataset Mem_60;
    QWidget* Panel_ZAKAZ = nullptr;
    QDateEdit* Date_1_Zakaz = nullptr;
    QDateEdit* Date_2_Zakaz = nullptr;
    TmPeriod* Period_Zakaz = nullptr;
    QLineEdit* C_Hux = nullptr;
    QCheckBox* Ch_Hux = nullptr;
    QCheckBox* Ch_Domain = nullptr;
    QCheckBox* Ch_Stock = nullptr;
    TmBtn* Btn_Zakaz = nullptr;
    TmBtn* Btn_Action = nullptr;
    QMenu* P_Load_Zakupki = nullptr;
    QAction* P_Norm = nullptr;
    QAction* P_XLS = nullptr;
    QAction* P_Order = nullptr;
    QAction* P_Transfer = nullptr;
    TmGrid* Grid_60 = nullptr;

private:
    void buildUi();
    void buildColumns(const std::vector<PlanStock>& stocks);
    TmGridColumn* addColumn(const QString& field, const QString& name, const QString& caption, int width);
    QString t(const QString& text);
    void pickSupplier();
    void showMenu();

    db::Connection& connection_;
    TradeTabContext cx_;
    bool ownBreak_ = false;
};

} // namespace zelm::brunex
