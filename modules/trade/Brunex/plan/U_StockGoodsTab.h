#pragma once

// Stock goods: the goods balances per stock the server keeps in StockGoods, found by code, barcode or words
// of the title, selected rows removed; and the menu of the sales agent's database dump.

#include "TradeTabContext.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QWidget>

class QAction;
class QLineEdit;
class QMenu;

namespace zelm {
class TmBtn;
class TmGrid;
} // namespace zelm

namespace zelm::brunex {

class TStockGoodsTab : public QWidget {
    Q_OBJECT
public:
    explicit TStockGoodsTab(db::Connection& connection, QWidget* parent = nullptr);
    ~TStockGoodsTab() override;

    // Once the window knows it: the host record.
    void prepare(const TradeTabContext& context) { cx_ = context; }

    void Btn_LoadStockGoodsClick();
    // The search of the text (the box's when none is given); false when it found nothing.
    bool Search(const QString& text);
    // Deletes the selected rows after the user agreed, all in one transaction.
    void Btn_DelClick();
    void ExportExcel();
    // Writes the sales agent's dictionary dump to a file the user names; its path, empty when none.
    QString RefreshAgentBase();

    db::Query Q_Var;
    db::Query Q_Write;
    db::Dataset Q_StockGoods;
    TmBtn* Btn_LoadStockGoods = nullptr;
    TmBtn* mBtn3 = nullptr;
    TmBtn* Btn_Del = nullptr;
    TmBtn* Btn_Agent = nullptr;
    QLineEdit* C_Search = nullptr;
    QMenu* P_Agent = nullptr;
    QAction* P_RefreshBase = nullptr;
    QAction* P_SendBalance = nullptr;
    TmGrid* Grid_StockGoods = nullptr;

private:
    void buildUi();
    void open(const QString& sql, const std::vector<Variant>& params);

    TradeTabContext cx_;
};

} // namespace zelm::brunex
