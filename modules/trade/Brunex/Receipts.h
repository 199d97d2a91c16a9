#pragma once

// The receipts tab: the cash desk of a period, sales receipts and receipt returns with the cash documents,
// and each row's part of the revenue; a row opens its document.

#include "TradeSheet.h"
#include "platform/db/Dataset.h"

class QMenu;

namespace zelm::brunex {

class TSheet_Cashers : public TradeSheet {
    Q_OBJECT
public:
    explicit TSheet_Cashers(TForm_Main& form);
    ~TSheet_Cashers() override;

    void prepareSheet() override;
    TmGrid* hostExportGrid() override { return V_Cashers; }

    // Every receipt and cash document of the period, or only those not closed.
    void Load(bool unclosedOnly = false);
    // A press on the load button at x: the right quarter opens the menu, the rest loads.
    void loadPressed(int x);
    void openRow();

    db::Dataset Q_Cashers;
    QWidget* Panel_TOOL = nullptr;
    TmBtn* Btn_Load = nullptr;
    TmBtn* Btn_Xls_Kassa = nullptr;
    PeriodPickers period;
    QMenu* P_Load = nullptr;
    TmGrid* V_Cashers = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zelm::brunex
