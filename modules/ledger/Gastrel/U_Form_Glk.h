#pragma once

// The ledger window: the accounts tab with the trial balance of a month, the correspondence of accounts
// and the analytics of the current account (a tree of its analytic objects beside their balances).

#include "GlkViews.h"

#include "controls/U_Box.h"

#include "platform/Xlsx.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QDate>
#include <QMenu>
#include <QPointer>
#include <functional>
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

class TabJurnal;
class TabOrder;
class TabShahmat;

// State shared by every form of the loaded library.
struct GlkModuleState {
    bool EscapePressed = false;
    Variant CurAccountID;
    int AccountAnalyticCount = 0;
    bool CheckSaldoTotals = true;
    QPointer<TBox> OptionsBox;
};
GlkModuleState& moduleState();

// The start of a balance or request file's path: the folder with its separator, then this database's code.
QString balanceFilePrefix(const QString& folder, const QString& baseId);

class TForm_Glk : public TModuleForm {
    Q_OBJECT
public:
    explicit TForm_Glk(db::Connection& connection);
    ~TForm_Glk() override;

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

    // The options box of the posting journal: the first press makes it, each press shows the panel in it.
    void Btn_OptionClick();
    void ExportToExcel();
    void Btn_Load_OrderClick();
    void SetGrid(const Variant& JurID);
    void SubMenu(int code);
    // Balance exchange (the load button's menu).
    void P_AccountXML_LoadClick();
    void P_AccountXML_SaveClick();
    void P_Request_SaldoClick();
    // Maintenance (the calculation button's menu and the markup buttons).
    void I_DannockClick();
    void P_SaldoMoveClick();
    void I_AccountSaldo_ALLClick();
    void P_BalansActionClick();
    void N1Click();
    void Btn_Calc_AccountClick();
    void Btn_Del_ActClick();
    // Workbooks.
    void Btn_XLSClick();
    void Btn_JurToXlsClick();
    void P_Grid_Cor_IClick();
    void P_Grid_Swod_IClick();
    void Report(QAction* Sender);
    // Where a finished workbook goes: the desktop's spreadsheet program unless a test takes it.
    std::function<bool(xlsx::Workbook&)> ShowBook;
    // The folder of a balance export and the files of an import, unless the dialogs ask for them.
    std::function<QString()> ExportFolder;
    std::function<QStringList()> ImportFiles;
    void ПечатьClick(QWidget* Sender);

    TabJurnal* jurnal() const { return jurnal_; }
    TabOrder* order() const { return order_; }
    TabShahmat* shahmat() const { return shahmat_; }
    QTabWidget* pages() const { return PC; }
    QMenu& roleMenu() { return P_Menu; }
    QMenu& printMenu() { return P_Print; }
    QMenu& balanceMenu() { return F_Month; }
    QMenu& functionMenu() { return P_Function; }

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
    void buildTabs();
    void buildPrintMenu();
    void buildRoleMenu();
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
    ViewSpec goodsView(const Variant& account, const Variant& stock);
    bool openOrTell(db::Dataset& ds);
    bool jobRunning();
    bool showBook(xlsx::Workbook& book);
    QDate askBalanceDate();
    bool askDateAndKind(QDate& date, int& kind);
    QString baseId();
    bool writeRequest(const QString& path, const QDate& date, int kind, const Variant& account,
                      const QString& object, const QString& receiver);
    void optionsBoxLeft();
    bool keyFilter(QObject* watched, QEvent* event);
    QDate workingDate() const;
    QAction* balancingItem_ = nullptr;
    TmBtn* Btn_Calc_Account = nullptr;
    TmBtn* Btn_Del_Act = nullptr;
    TmBtn* Btn_XLS = nullptr;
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
    QMenu P_Menu, P_Print, F_Month, P_Function;
    TmBtn* Btn_Prn_Buh = nullptr;
    TmBtn* Btn_Calc = nullptr;
    TmBtn* Btn_Menu = nullptr;
    TabJurnal* jurnal_ = nullptr;
    TabOrder* order_ = nullptr;
    TabShahmat* shahmat_ = nullptr;
};

} // namespace zelm::gastrel
