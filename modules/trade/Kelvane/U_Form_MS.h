#pragma once

// The goods window: goods balances by stock, goods account and group, the goods dictionary, negative
// balances, batches near the end of their validity, goods against stocks and the sheets, each a mode of
// one window with a stock tree beside one grid.

#include "GoodsSql.h"
#include "KelvaneInw.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QMenu>
#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm {
class TBox;
class TmBtn;
class TmGrid;
} // namespace zelm

namespace zelm::kelvane {

// Window modes (WindowMode); 3 and 6 are not used.
namespace mode {
constexpr int Card = 1;
constexpr int Negative = 2;
constexpr int Domain = 4;
constexpr int Inventory = 5;
constexpr int Resort = 7;
constexpr int Validity = 8;
constexpr int WithBalance = 9;
} // namespace mode

// Tree columns.
enum TreeColumn { Tree_Title = 0, Tree_RowID, Tree_StockID, Tree_Account, Tree_GroupID };

class TForm_MS : public TModuleForm, public GoodsWindow {
    Q_OBJECT
public:
    explicit TForm_MS(db::Connection& connection);
    ~TForm_MS() override;

    bool prepare() override;
    qint64 onNotice(int wParam, qint64 lParam) override;

    // GoodsWindow
    TModuleForm* form() override { return this; }
    VarSrm* srm() override { return Srm; }
    db::Query& Q_Var() override { return Q_Var_; }
    db::Query& Sql_Help() override { return Sql_Help_; }
    KelvaneState& state() override { return moduleState(); }
    bool detail() const override;
    QString text(const QString& russian) override;
    TmGrid* cardList() override { return V_Card; }
    void reload() override { Btn_LoadClick(); }
    bool focusStock(const Variant& stockID) override;
    void openGoodsCard(const Variant& goodsID, const Variant& dateUp, int messageID) override;

    // The show steps: colours, settings, tree, menus, currencies and price types.
    void formShow();
    // A press on the load button at x of its width: the left three quarters reload, the rest open the menu.
    void loadButtonPressed(int x);
    void Btn_LoadClick();
    // Mode entries of the menu P_Card.
    void enterCard(int windowMode);
    void enterNegative();
    void enterDomain();
    void enterGoodsByStocks();
    void enterSheet(int windowMode);

    // Stock tree.
    void Card_Load();
    void treeFocusChanged(QTreeWidgetItem* item);
    // Drop of the selected rows of the list on a node: their goods move to the node's group.
    bool TreeDragOver(QTreeWidgetItem* item);
    bool treeDragEvent(QEvent* event);
    void TreeDragDrop(QTreeWidgetItem* item);
    void TreeDblClick(QTreeWidgetItem* item);

    // Lists.
    void GoodsLoad(const QString& fieldName = QStringLiteral("Code"));
    void negativeLoad();
    void domainLoad();
    void buildGoodsByStocks();
    CardListArgs cardArgs() const;
    DomainArgs domainArgs() const;
    void openCardOfRow();
    void runGoodsCard(RecDll& rec);

    // Dictionary.
    void Btn_InsClick();
    void Btn_DelClick();
    // Merges the selected goods into the first; the goods whose merge the server refused, with why.
    QStringList mergeGoods(const QList<Variant>& goods);
    void mergeSelected();
    void carryForward();

    // Search.
    bool searchCascade(const QString& text);
    void advancedSearch();
    void showSearchPanel();
    void showOptionsPanel();
    void closePopup();

    // Reports and export.
    void LoadPopup(const QString& role);
    void printClick();
    void runReport(const QString& reportName);
    void exportExcel();
    TmGrid* activeGrid() const;

    // Options panel.
    void Btn_CheckSaveClick();

    db::Query Q_Var_;
    db::Query Sql_Help_;
    db::Query Sql_Doc;
    db::Query Sql_Var;
    db::Dataset Q_Goods;
    db::Dataset Q_Stock;
    db::Dataset Q_Domain;

    QWidget* Panel_Tool = nullptr;
    TmBtn* Btn_Card = nullptr;
    TmBtn* Btn_Ins = nullptr;
    TmBtn* Btn_Del = nullptr;
    TmBtn* Btn_CalcInw = nullptr;
    TmBtn* Btn_Excel = nullptr;
    TmBtn* Btn_Prn = nullptr;
    TmBtn* Btn_Menu = nullptr;
    TmBtn* Btn_Option = nullptr;
    TmBtn* Btn_Stock = nullptr;
    QLabel* L_Valute = nullptr;
    // "Данные не загружены" over the card list while it holds no result.
    QLabel* L_NotLoaded = nullptr;
    void showNotLoaded();
    QComboBox* C_Valute = nullptr;
    QLineEdit* C_Search = nullptr;
    QCheckBox* Ch_Series = nullptr;
    QWidget* Panel_Stock = nullptr;
    QTreeWidget* Tree = nullptr;
    QSplitter* Splitter = nullptr;
    QStackedWidget* Grid = nullptr;
    TmGrid* V_Card = nullptr;
    TmGrid* V_Domain = nullptr;
    TmGrid* V_Stock = nullptr;
    QWidget* L_Inwent = nullptr;
    // Options panel.
    QWidget* P_Default = nullptr;
    QCheckBox* L_Stock = nullptr;
    QCheckBox* L_COUNT_12 = nullptr;
    QCheckBox* L_Pay_4 = nullptr;
    QCheckBox* Ch_UnCorrect = nullptr;
    QComboBox* C_PriceType = nullptr;
    TmBtn* Btn_CheckSave = nullptr;
    // Search panel.
    QWidget* P_Search = nullptr;
    QLineEdit* C_Group = nullptr;
    QLineEdit* C_Country = nullptr;
    QLineEdit* C_Producer = nullptr;
    QLineEdit* C_Model = nullptr;
    QLineEdit* C_Year = nullptr;

    QMenu P_Card;
    QMenu P_Print;
    QMenu P_Menu;
    QMenu P_KS;
    QMenu P_Calc; // the calculation menu of the sheets' modes
    QMenu P_Grid; // the dictionary's cells
    QAction* I_Card = nullptr;
    QAction* I_WithBalance = nullptr;
    QAction* I_Negative = nullptr;
    QAction* I_Validity = nullptr;
    QAction* I_Domain = nullptr;
    QAction* I_Inventory = nullptr;
    QAction* I_Resort = nullptr;
    QAction* I_ByStocks = nullptr;
    QAction* I_Transfer = nullptr;
    QAction* I_CarryForward = nullptr;

    // The sheets, when built.
    std::unique_ptr<InwPart> inw;
    // The goods card's record while it is open, and the list that answers its notices.
    RecDll* OpenRecDll = nullptr;
    TmGrid* CardView = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct ListColumn {
        const char* name;
        const char* field;
        const char* caption;
        int width;
        bool shown;
    };
    TmGrid* newList(const char* name, db::Dataset* dataset, const QString& help, const QString& layout,
                    std::initializer_list<ListColumn> columns);
    void buildUi();
    void buildTools();
    void buildTree();
    void buildCardView();
    void buildDomainView();
    void buildOptionsPanel();
    void buildSearchPanel();
    void buildMenus();
    void setLevel(QWidget* level);
    void openDataset(db::Dataset& ds, const SqlText& sql);
    void startRowDrag(TmGrid* grid);
    bool moveCardRow(TmGrid* grid, int step);
    QList<Variant> selectedGoods() const;
    QString settingsIni() const;
    QDate workDate() const;
    QDate balanceMonth() const;
    void pickInto(QLineEdit* box, const QString& className);
    void restoreLayout(TmGrid* grid, const QString& section);

    // The sheet's grid when the sheets are built.
    TmGrid* inwSheet() const;

    bool shown_ = false;
    QList<StockColumn> stockColumns_;
    QString stockPriceType_;
    QPoint dragStart_{-1, -1};
    QPointer<TBox> popup_;
    QWidget* popupPanel_ = nullptr;
    bool valuteSingle_ = false;
    bool goodsNotMove_ = false;
};

} // namespace zelm::kelvane
