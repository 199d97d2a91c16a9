#pragma once

// The data page of the counterparty card: its documents, goods, payments, commission goods, postings and
// balances, one view per tab, only the active one read; the documents open from the views, and the
// balances tab offers the balance upkeep.

#include "platform/Variant.h"

#include <QDate>
#include <QWidget>
#include <memory>
#include <vector>

class QDateEdit;
class QMenu;
class QTabWidget;

namespace zelm {
class TmBtn;
class TmGrid;
class TmMonth;
namespace db {
class Dataset;
}
} // namespace zelm

namespace zelm::hux {

class TForm_Hux;

enum class HuxView { Doc, Goods, Money, Commission, Act, Saldo };

class THuxViews : public QWidget {
    Q_OBJECT
public:
    THuxViews(TForm_Hux* card, QWidget* parent);
    ~THuxViews() override;

    // The range and month start at the working date; the commission tab shows when the counterparty has
    // goods on commission in that month; the balances tab becomes the active one.
    void start(const QDate& workingDate);
    // Reads the active tab again.
    void reload();
    // A saved document: the documents view is read again.
    void noticeSaved();
    HuxView active() const;
    void setActive(HuxView view);
    TmGrid* grid(HuxView view) const;
    db::Dataset* data(HuxView view) const;
    // Opens what the focused row of the active view names.
    void openRow();
    // Single-currency mode: the currency columns are hidden.
    void setSingleCurrency(bool single);
    // The posting dialog of the focused posting.
    void editPosting();
    // The items of the card's functions menu.
    void fillFunctionMenu(QMenu* menu);
    // The balance upkeep under Btn_Calc.
    void fillCalcMenu(QMenu* menu);

    QDate month() const;
    void setMonth(const QDate& month);
    void setRange(const QDate& first, const QDate& last);

    QWidget* Panel_TOOL_1 = nullptr;
    TmBtn* Btn_Load = nullptr;
    TmBtn* Btn_Excel = nullptr;
    TmBtn* Btn_Calc = nullptr;
    QTabWidget* Grid = nullptr;
    QWidget* Panel_Month = nullptr;
    QWidget* Panel_Range = nullptr;
    TmMonth* Saldo_Date = nullptr;
    QDateEdit* Date_1 = nullptr;
    QDateEdit* Date_2 = nullptr;

private:
    struct View;
    void buildViews();
    void tabChanged();
    void load(HuxView view);
    void exportExcel();
    void openDocumentModule(const Variant& vdcId, const Variant& docId, bool quistelFallback);
    void openGoods(const Variant& goods);
    void runUpkeep(int operation);
    void moveDocuments();

    TForm_Hux* card_;
    std::vector<std::unique_ptr<View>> views_;
    bool started_ = false;
    // The counterparty's currency at the last load; 0 the base one.
    int currency_ = 0;
};

} // namespace zelm::hux
