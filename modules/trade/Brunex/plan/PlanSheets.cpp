// The planning, stock-goods and reservation tabs put into the trade window: each tab's widget on its
// sheet, prepared with the window's host record and cancel flag, dressed in its colour scheme, opening
// documents and cards through the window.
#include "../TradeSheet.h"
#include "../TradeSheets.h"
#include "../U_Form_Main.h"
#include "TradeTabs.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"

#include <QVBoxLayout>

namespace zelm::brunex {

namespace {

// Common base of the three sheets: it creates the tab widget as a child of the sheet, so Qt
// deletes both together, and lets it fill the whole page. A Tab type needs a constructor taking
// the connection and a parent.
template <class Tab> class TabSheet : public TradeSheet {
public:
    explicit TabSheet(TForm_Main& form) : TradeSheet(form) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        tab = new Tab(form.conn, this);
        layout->addWidget(tab);
    }

protected:
    // Built on request rather than in the constructor, so it picks up the host record as it is
    // when the tab is prepared. It carries the address of the window's BreakFlg, so a tab can see
    // an Esc pressed during its loop.
    TradeTabContext context() const { return {form_.Srm, &form_.BreakFlg}; }
    Tab* tab = nullptr;
};

class PlanSheet : public TabSheet<TPlanTab> {
public:
    using TabSheet::TabSheet;
    // The tab reports a document to open through its callback, and the window opens it with handle
    // 0 as parent.
    void prepareSheet() override {
        tab->prepare(context());
        tab->OpenDocument = [this](const Variant& id) { form_.openDocument(id, false); };
        form_.dressPanel(tab->Panel_ZAKAZ);
        form_.dressGrid(tab->Grid_60);
    }
};

class StockGoodsSheet : public TabSheet<TStockGoodsTab> {
public:
    using TabSheet::TabSheet;
    void prepareSheet() override {
        tab->prepare(context());
        // The panel is found as the button's parent, so moving the button into another container
        // would dress that one instead.
        form_.dressPanel(tab->Btn_LoadStockGoods->parentWidget());
        form_.dressGrid(tab->Grid_StockGoods);
        form_.keepLayout(tab->Grid_StockGoods, QStringLiteral("V_StockGoods"), true);
    }
};

class ReserveSheet : public TabSheet<TReserveTab> {
public:
    using TabSheet::TabSheet;
    void prepareSheet() override {
        tab->prepare(context());
        tab->OpenDocument = [this](const Variant& id) { form_.openDocument(id, false); };
        form_.dressPanel(tab->Btn_Reserve->parentWidget());
        form_.dressGrid(tab->Grid_ReserveGrid);
        // The section name separates this grid's columns from those of the stock-goods grid, which
        // uses the same layout file.
        form_.keepLayout(tab->Grid_ReserveGrid, QStringLiteral("V_Reserve"), true);
    }
};

} // namespace

// The sheet is returned without a parent; adding it as a page gives it one.
TradeSheet* NewSheet_2003(TForm_Main& form) {
    return new PlanSheet(form);
}

TradeSheet* NewSheet_StockGoods(TForm_Main& form) {
    return new StockGoodsSheet(form);
}

TradeSheet* NewSheet_Reserve(TForm_Main& form) {
    return new ReserveSheet(form);
}

} // namespace zelm::brunex
