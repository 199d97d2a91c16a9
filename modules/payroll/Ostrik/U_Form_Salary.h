#pragma once

// The employees window: the tree of departments (positions, categories, statuses), the tool panel and
// the grid's levels, of which this form fills the payroll sheet of the working month: loading it by the
// tree's node, building it on the server, adding and removing pay cards, the salary calculation, the
// employee's card and pay card, the reports menu and the spreadsheet export.

#include "SalarySql.h"

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QDate>
#include <memory>
#include <optional>

class QMenu;
class QAction;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class QWidget;

namespace zelm {
class TmBtn;
class TmGrid;
} // namespace zelm

namespace zelm::ostrik {

class TForm_Salary : public TModuleForm {
    Q_OBJECT
public:
    // The grid's levels, in the order of their tabs.
    enum Level { L_List = 0, L_Wed = 1, L_RLS = 2, L_Tab = 3 };

    explicit TForm_Salary(db::Connection& connection);
    ~TForm_Salary() override;

    bool prepare() override;

    // The working month: the first day of the month of Date_Cur; none (the user told) when Srm has no
    // working date.
    std::optional<QDate> workMonth();

    // Tree.
    void LoadList();
    void setTreeType(int tag);
    int treeType() const;
    // RowGuid text of the focused node; empty when none is focused.
    QString focusedNodeId() const;
    void focusNode(const QString& rowGuid);

    // Levels.
    int activeLevel() const;
    void setActiveLevel(int level);
    // Reloads the active level (Btn_Load, a new focused node, the end of a building of the sheet).
    void Btn_LoadClick();
    // "Загрузить предприятие": the active level without tree filter, always by the department-user mask.
    void loadEnterprise();
    bool sheetOpen() const;

    // Building the sheet.
    void addEmployee();
    void addDepartment();
    void addEnterprise();
    // The AfterInsert of the sheet: a new card of the month.
    bool appendCard();
    // Btn_Del on the payroll and accruals levels.
    void deleteCard();

    // The salary calculation of Endrik for the focused node, or for the whole enterprise.
    void Btn_CalcClick();
    void calcEnterprise();

    // The ellipsis of the sheet's code column: the current card gets the chosen employee.
    void pickCardCode();

    void openPersonCard();
    void openPayCard();

    void Report(QAction* item);
    // Btn_Excel: asks for the file, writes the active level and opens it.
    void exportExcel();
    bool exportTo(const QString& path);

    db::Dataset& sheet() { return Q_RLS; }
    TmGrid* sheetGrid() const { return V_Wed; }
    QTreeWidget* tree() const { return Tree; }
    QMenu* printMenu() const { return P_Print; }
    TmBtn* button(const QString& name) const;

protected:
    qint64 onNotice(int wParam, qint64 lParam) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildSheetColumns();
    void formShow();
    void buildReports();
    // The print button enabled when its menu holds a report that can run.
    void printEnabled();
    bool loadSheet(bool enterprise, bool toClipboard);
    void runInsertRls01(const Variant& department);
    void callCalc(const Variant& masterId);
    void levelChanged(int level);
    void followRows();
    bool multiUser();
    // A database error in the application's error box.
    void showDbError(const db::DbError& error);
    QString say(const QString& text);
    // The actions of a card or pay card on the remembered view.
    qint64 viewAction(bool payCard, qint64 action);

    db::Query Q_Var, Sql_Help, Sql_Var;
    db::Dataset Q_RLS;
    // The statement the sheet shows, put back when a new one fails.
    std::optional<Statement> shownSheet_;
    bool shown_ = false;
    bool loading_ = false;
    // The view a card or pay card opened from this window acts on, and the records lent to them.
    TmGrid* view_ = nullptr;
    RecDll* lentCard_ = nullptr;
    RECDOC* lentDoc_ = nullptr;

    QWidget* Panel_TOOL = nullptr;
    TmBtn* Btn_Type = nullptr;
    TmBtn *Btn_Load = nullptr, *Btn_Ins = nullptr, *Btn_Del = nullptr, *Btn_Excel = nullptr;
    TmBtn *Btn_Prn = nullptr, *Btn_Person = nullptr, *Btn_Calc = nullptr, *Btn_Option = nullptr;
    QMenu *P_Type = nullptr, *P_Load = nullptr, *P_Calc = nullptr, *P_Add = nullptr, *P_Print = nullptr;
    QTreeWidget* Tree = nullptr;
    QTabBar* Levels = nullptr;
    QStackedWidget* LevelViews = nullptr;
    TmGrid *V_List = nullptr, *V_Wed = nullptr, *V_RLS = nullptr, *V_Tab = nullptr;
};

} // namespace zelm::ostrik
