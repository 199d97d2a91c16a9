#pragma once

// The counterparty list: every counterparty with its balance at the working date in a chosen currency,
// filtered by group, territory and sales agent or found by a search text, grouped by group. A row opens
// the counterparty's card, which walks through the list; counterparties are created through the wizard,
// deleted (their documents handed to the placeholder with code "0" first) and sent SMS. Further levels of
// the grid (the debts) join through addLevel.

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;

namespace zelm {
class TmBtn;
class TmGrid;
} // namespace zelm

namespace zelm::lorvik {

class TForm_Contragent : public TModuleForm {
    Q_OBJECT
public:
    explicit TForm_Contragent(db::Connection& connection);
    ~TForm_Contragent() override;

    // A level of the grid: its page, and what the toolbar's load and the search do while it is active.
    struct Level {
        QWidget* page = nullptr;
        std::function<void()> load;
        std::function<void(const QString& text)> search;
        // Called when the level becomes the active one.
        std::function<void()> activated;
    };
    void addLevel(const Level& level, const QString& caption);
    bool onListLevel() const;

    bool prepare() override;
    qint64 onNotice(int wParam, qint64 lParam) override;

    // The load button: tells the host that long work begins and ends around the load of the active level.
    void Btn_LoadClick();
    // Reads the active level again; on the list level with the filters of the boxes, ordered by the field.
    void GoodsLoad(const QString& field = QStringLiteral("Code"));
    // The search of the active level with the text of the search box.
    void C_SearchStart();
    void currencyChosen(int index);
    // The code of the selected currency; ownCurrency for the empty first item.
    int currentCurrency() const;
    // The picker of a filter box (group, territory or sales agent).
    void pickFilter(QLineEdit* box, const QString& className);

    // The card of the focused row of the view, whose key field holds the counterparty; the card walks
    // through the view's rows.
    void openCard(TmGrid* view, const QString& keyField);
    // A new counterparty through the wizard, added to the list and opened in its card.
    void createContragent();
    // Deletes the selected counterparties after asking; refused ones stay and are told.
    void deleteSelected();
    // The selected rows' phones to the SMS module.
    void sendSms();
    // The phones of the selected rows, in their order, joined by carriage returns.
    QString selectedPhones() const;
    // The reports of the role in the print menu.
    void Set_ReportList(const QString& role);
    void showOptions();
    void exportExcel();

    db::Query Q_Var;
    db::Query Sql_Help;
    db::Dataset Q_Contragent;
    QWidget* Panel_TOOL = nullptr;
    TmBtn* Btn_Load = nullptr;
    TmBtn* Btn_Ins = nullptr;
    TmBtn* Btn_Del = nullptr;
    TmBtn* Btn_Excel = nullptr;
    TmBtn* Btn_SMS = nullptr;
    TmBtn* Btn_Prn = nullptr;
    TmBtn* Btn_Option = nullptr;
    TmBtn* Btn_Menu = nullptr;
    QComboBox* C_Valute = nullptr;
    QLabel* L_Valute = nullptr;
    QLineEdit* C_Search = nullptr;
    QLineEdit* C_Group = nullptr;
    QLineEdit* C_Ter = nullptr;
    QLineEdit* C_TorgAgent = nullptr;
    QLabel* L_TorgAgent = nullptr;
    QTabWidget* Grid = nullptr;
    TmGrid* V_Hux = nullptr;
    QMenu* P_Report = nullptr;
    QMenu* P_Menu = nullptr;
    QMenu* P_Agent = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildList();
    QLineEdit* filterBox(const char* name, const QString& caption, const QString& className, QLabel** label);
    QString text(const QString& russian);
    bool setting(const char* name);
    void levelChanged();
    void keepListLayout();
    void openList(const QString& sql, std::vector<Variant> params);
    // The card's requests: 1 saved, 2 new, 4 previous, 5 next.
    void answerCard(qint64 action);
    bool stepCard(int step);
    // Deletes one counterparty; false when it was refused (and the user told why).
    bool deleteOne(const Variant& id);

    QList<Level> levels_;
    // While a card is open: its record, the view it walks and that view's key field.
    RecDll* card_ = nullptr;
    TmGrid* cardView_ = nullptr;
    QString cardKey_;
};

} // namespace zelm::lorvik
