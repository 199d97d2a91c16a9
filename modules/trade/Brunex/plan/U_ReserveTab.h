#pragma once

// Reservations: the goods reserved for buyers' orders, each opening its order; the reservations whose days
// of validity have run out are deleted on request.

#include "TradeTabContext.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QWidget>
#include <functional>

namespace zelm {
class TmBtn;
class TmGrid;
} // namespace zelm

namespace zelm::brunex {

class TReserveTab : public QWidget {
    Q_OBJECT
public:
    explicit TReserveTab(db::Connection& connection, QWidget* parent = nullptr);
    ~TReserveTab() override;

    // Once the window knows it: the host record.
    void prepare(const TradeTabContext& context) { cx_ = context; }

    void Btn_ReserveClick();
    // Deletes the expired reservations and reads the rest again.
    void Btn_Del_ReserveClick();
    // Opens the focused reservation's order, then reads the reservations again.
    void OpenOrder();
    void ExportExcel();
    // Opens the document in its module; tests replace it.
    std::function<void(const Variant& docId)> OpenDocument;

    db::Query Q_Var;
    db::Dataset Q_ReserveGoods;
    TmBtn* Btn_Reserve = nullptr;
    TmBtn* mBtn2 = nullptr;
    TmBtn* Btn_Del_Reserve = nullptr;
    TmGrid* Grid_ReserveGrid = nullptr;

private:
    void buildUi();

    TradeTabContext cx_;
};

} // namespace zelm::brunex
