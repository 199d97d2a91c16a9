#pragma once

// The stocktaking sheet of a stock at a chosen day (mode 5) and the series re-sort sheet at the working
// date (mode 7) of the goods window: the banded view over the sheet's rows, the calculation menus that run
// the server's stocktaking, re-sort and negative-balance corrections, a row's dialog and the goods card.
// The window owns the frame; it lends the sheet what it needs through InwHost.

#include "InwSql.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"

#include <QDate>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>
#include <map>
#include <utility>

class QWidget;

namespace zelm {
class TmGrid;
namespace db {
class Query;
}
} // namespace zelm

namespace zelm::kelvane {

inline constexpr int modeNegative = 2;
inline constexpr int modeStocktaking = 5;
inline constexpr int modeResort = 7;

struct InwHost {
    db::Query* Q_Var = nullptr; // the window's scratch query, on the caller's connection
    VarSrm* Srm = nullptr;
    QWidget* form = nullptr;               // parent of the boxes
    std::function<Variant()> currentStock; // CurrentStockID; empty: none
    std::function<bool()> detail;          // "Детально   "
    std::function<bool()> goodsInBoxes;    // GOODSINBOX, read at the load button
    std::function<bool()> noBarcodes;      // NOTBARCODE
    std::function<void(int)> notifyHost;   // WM_USER 900 with 0 before and 1 after a run
    std::function<void()> reloadMode;      // the window's reload of its current mode
    std::function<void()> closeCardList;   // mode 2: the card list closed before the recalculation
    std::function<QVector<std::pair<Variant, Variant>>()> negativeRows; // mode 2: stock and goods per row
    std::function<bool()> cancelRequested;                              // Esc pressed
    std::function<void()> resetCancel;
    std::function<QString(const QString&)> translate; // a text of the window's section; empty: as it is
    std::function<void(const Variant& goods, const Variant& dateUp)> goodsCard; // empty: Sibrane's card here
};

class InwSheet : public QObject {
    Q_OBJECT
public:
    InwSheet(InwHost host, QWidget* gridParent);
    ~InwSheet() override;

    // The banded view V_Inw, for the window's level L_Inwent.
    TmGrid* grid() const { return V_Inw; }
    db::Dataset& sheet() { return Q_Inw; }
    // A menu of its own with the commands of the mode (P_CalcInw in mode 5, P_CalcAutoInw in mode 7,
    // P_CalcActive in mode 2); null in the others. The window fills its own menu instead.
    QMenu* calcMenu(int mode);
    // Puts the commands of the mode's calculation menu into a menu of the window.
    void fillCalcMenu(int mode, QMenu* menu);

    QDate StocktakingDate() const { return stocktakingDate_; }
    void setStocktakingDate(const QDate& date) { stocktakingDate_ = date; }
    QDate workingDate() const;
    int mode() const { return mode_; }

    // The mode entries: the stock picker (and, for the stocktaking, the date dialog from the newest
    // stocktaking document); the stock's code, empty when none was chosen. The window then focuses the
    // stock's node, which loads the sheet, or says that no stock was chosen.
    QString enterStocktaking();
    QString enterResort();

    // Loads the sheet of the mode (5 or 7), narrowed by the text in mode 5. False when nothing was loaded.
    bool InwLoad(int mode, const QString& text = {}, InwRows rows = InwRows::All);
    // The advanced search in mode 5: the sheet's rows one by one, narrowed by the filter.
    bool advancedSearch(const InwFilter& filter);

    // The commands of the menus.
    void calculate() { runOrbisk(0); }
    void post() { runOrbisk(1); }
    void unpost() { runOrbisk(2); }
    void deleteSheet() { runOrbisk(3); }
    void loadResults() { loadRows(InwRows::Result); }
    void loadUncounted() { loadRows(InwRows::Uncounted); }
    void editRow();
    void openGoodsCard();
    void calcResort();
    void deleteResort();
    void recalcNegative();
    void resortNegative();

private:
    void buildGrid();
    bool load(int mode, InwQuery q);
    void loadRows(InwRows rows);
    void runOrbisk(int action); // 0 calculation, 1 posting, 2 deleting the postings, 3 deleting the sheet
    QString stockCodePicked();
    QString tr(const QString& text) const;
    void notify(int code) const;
    void reload();
    QString stockTitle(const Variant& stock);
    bool runProcedure(const QString& sql, std::vector<Variant> params, QString* error = nullptr);

    InwHost host_;
    db::Dataset Q_Inw;
    TmGrid* V_Inw;
    std::map<int, QPointer<QMenu>> calcMenus_;
    QMenu* P_Row;
    QDate stocktakingDate_;
    int mode_ = modeStocktaking;
    bool detailed_ = true;
};

} // namespace zelm::kelvane
