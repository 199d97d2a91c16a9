#pragma once

// What the goods window lends the stocktaking and re-sort sheets, the balance corrections and the
// balance transfer file (folder inw/), and what it asks of them.

#include "platform/Variant.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"
#include "runtime/ZelmVar.h"

#include <QDate>
#include <QString>
#include <memory>

class QMenu;

namespace zelm {
class TmGrid;
}

namespace zelm::kelvane {

// The module state of the goods window: one set per loaded library, shared by every form it made.
struct KelvaneState {
    int WindowMode = 1;
    // Filters of the focused tree node, RowGuid texts; blank for none.
    Variant CurrentStockID, CurrentAccountID, CurrentGroupID;
    QDate StocktakingDate;
    bool GoodsInBoxes = false;
    bool TwoMeasures = false;
    bool NoSerialNumbers = false;
    bool NoBarcodes = false;
    bool FormShown = false;
    // Esc sets it; long runs let the message loop run between items and stop when it is set.
    bool CancelRequested = false;
};
KelvaneState& moduleState();

// The goods window as the sheets see it.
class GoodsWindow {
public:
    virtual ~GoodsWindow() = default;
    // Parent of dialogs; LongWork on it sends the busy notices to the host.
    virtual TModuleForm* form() = 0;
    virtual VarSrm* srm() = 0;
    virtual db::Query& Q_Var() = 0;
    virtual db::Query& Sql_Help() = 0;
    virtual KelvaneState& state() = 0;
    // "Детально   " checked.
    virtual bool detail() const = 0;
    // A text of the window's section of the language table.
    virtual QString text(const QString& russian) = 0;
    // The card list (negative balances in mode 2).
    virtual TmGrid* cardList() = 0;
    // The reload of the current mode.
    virtual void reload() = 0;
    // Focuses the stock's node in the tree, which reloads; false when the tree has no such stock.
    virtual bool focusStock(const Variant& stockID) = 0;
    // The goods card (outside module), modal.
    virtual void openGoodsCard(const Variant& goodsID, const Variant& dateUp, int messageID) = 0;
};

// The search texts of the window's advanced search; empty adds no condition.
struct GoodsSearchFilter {
    QString text, group, country, producer, model, year;
};

// The sheets and corrections, made once per window.
class InwPart {
public:
    virtual ~InwPart() = default;
    // The grid level of the sheets.
    virtual QWidget* sheetWidget() = 0;
    virtual TmGrid* sheet() = 0;
    // The menu entry of mode 5 or 7 before the window switches to it: the stock (and for 5 the date)
    // chosen; the stock's RowGuid, blank when none was chosen.
    virtual Variant enter(int mode) = 0;
    // The reload of mode 5 or 7, and the search box in mode 5.
    virtual void InwLoad(int mode, const QString& text) = 0;
    virtual void advancedSearch(const GoodsSearchFilter& filter) = 0;
    // The calculation menu of the mode (2, 5 or 7); the window empties it before each call.
    virtual void fillCalcMenu(int mode, QMenu* menu) = 0;
    // "Передача остатов другим базам".
    virtual void transferFile() = 0;
};

// Null while the sheets are not built: their commands stay disabled.
std::unique_ptr<InwPart> createInwPart(GoodsWindow& window, QWidget* parent);

} // namespace zelm::kelvane
