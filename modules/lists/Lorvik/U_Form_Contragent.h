#pragma once

// The counterparty list: every counterparty with its balance at the working date in a chosen currency,
// filtered by group, territory and sales agent, grouped by group; a row opens the counterparty's card,
// which walks through the list.

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

class QComboBox;
class QLineEdit;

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

    bool prepare() override;
    qint64 onNotice(int wParam, qint64 lParam) override;

    // Reads the list again with the filters of the boxes.
    void GoodsLoad();
    // The card of the focused counterparty, walking through the list.
    void openCard();
    void currencyChosen(int index);
    // The picker of a filter box (group, territory or sales agent).
    void pickFilter(QLineEdit* box, const QString& className);
    // The first row whose code or title begins with the text.
    bool search(const QString& text);
    void exportExcel();

    db::Query Q_Var;
    db::Query Sql_Help;
    db::Dataset Q_Contragent;
    TmBtn* Btn_Load = nullptr;
    TmBtn* Btn_Excel = nullptr;
    QComboBox* C_Valute = nullptr;
    QLineEdit* C_Search = nullptr;
    QLineEdit* C_Group = nullptr;
    QLineEdit* C_Ter = nullptr;
    QLineEdit* C_TorgAgent = nullptr;
    TmGrid* V_Hux = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    QLineEdit* filterBox(QWidget* panel, const char* name, const QString& caption, const QString& className);
    int currentCurrency() const;
    bool moveTo(int row);

    RecDll* card_ = nullptr;
};

} // namespace zelm::lorvik
