#pragma once

// The ledger window: the accounts tab with the trial balance of a month, the correspondence of accounts
// and the analytics of the current account (a tree of its analytic objects beside their balances).

#include "GlkViews.h"

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QDate>
#include <QMenu>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm {
class TmBtn;
class TmGrid;
class TmMonth;
} // namespace zelm

namespace zelm::gastrel {

// State shared by every form of the loaded library.
struct GlkModuleState {
    bool EscapePressed = false;
    Variant CurAccountID;
    int AccountAnalyticCount = 0;
    bool CheckSaldoTotals = true;
};
GlkModuleState& moduleState();

class TForm_Glk : public TModuleForm {
    Q_OBJECT
public:
    explicit TForm_Glk(db::Connection& connection);
    ~TForm_Glk() override;

    bool prepare() override;
    // What showing does, once per show.
    void formShow();

    // The trial balance of the month and currency chosen.
    void Btn_LoadClick();
    // The correspondence of the current account, or of all accounts.
    void Btn_Load_CorClick();
    // The analytics of an account: the tree of its objects, the grid emptied.
    void SetAcc(const Variant& AccountID);
    void An_1_Load();
    // The analytics of the selected tree node in the view the account's kind asks for.
    void Btn_Load_AccountClick();
    void Grid_AnDblClick();
    void TreeDblClick(QTreeWidgetItem* item);

    QDate month() const;
    void setMonth(const QDate& date);
    AnalyticView currentView() const { return view_; }

    db::Dataset& swod() { return Q_Swod; }
    db::Dataset& cor() { return Q_Cor; }
    db::Dataset& unSaldo() { return Q_UnSaldo; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    qint64 onNotice(int wParam, qint64 lParam) override;

private:
    void buildUi();
    void buildTrialColumns();
    void fillCurrencies();
    void applyScheme();
    int selectedCurrency() const;
    void swodAfterScroll();
    void swodClosed();
    void updateFooterColours();
    void clearTree();
    AccountFacts accountFacts(const Variant& account);
    void showView(const ViewSpec& spec);
    bool openOrTell(db::Dataset& ds);
    void saveLayout();
    QString monitoringIni() const;
    QDate monthKey() const;

    db::Query Q_Var, Sql_Help;
    db::Dataset Q_Swod, Q_Cor, Q_UnSaldo;
    std::vector<std::unique_ptr<TDn_Rec>> nodes_;
    AnalyticView view_ = AnalyticView::None;
    bool shown_ = false;
    bool valuteSingle_ = false;

    QTabWidget* PC = nullptr;
    QWidget* Panel_TOOL_BUH = nullptr;
    TmBtn* Btn_Load = nullptr;
    TmMonth* Date_Saldo = nullptr;
    QLabel* L_Valute = nullptr;
    QComboBox* C_Valute = nullptr;
    TmGrid* Grid = nullptr;
    QWidget* Panel_Cor = nullptr;
    QWidget* Panel_Buh_COR = nullptr;
    TmBtn* Btn_Load_Cor = nullptr;
    QCheckBox* Ch_Cor_All = nullptr;
    TmGrid* Grid_Cor = nullptr;
    QSplitter* Splitter1 = nullptr;
    QSplitter* Splitter4 = nullptr;
    QWidget* Panel_Grid_An = nullptr;
    QTreeWidget* Tree = nullptr;
    TmBtn* Btn_Load_Account = nullptr;
    TmGrid* Grid_An = nullptr;
    QMenu P_Menu;
};

} // namespace zelm::gastrel
