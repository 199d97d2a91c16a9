#pragma once

// The ledger window's posting journal: the postings of a date range grouped by document kind, date and
// number, filtered by kind and accounts, the check lists of suspicious postings, opening a posting or
// its document, and the spreadsheet export. The options panel of its columns lives here too; the form
// shows it in its pop-up box.

#include "GlkPostingNames.h"

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ZelmVar.h"

#include <QMenu>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace zelm {
class TmBtn;
class TmDateEdit;
class TmGrid;
class TmPeriod;
} // namespace zelm

namespace zelm::gastrel {

class TabJurnal : public QWidget {
    Q_OBJECT
public:
    // srm answers the host record of the form (set after the form is made).
    TabJurnal(db::Connection& connection, std::function<VarSrm*()> srm, QWidget* parent);

    void Btn_Load_ActClick();
    enum class Check { Unbalanced, NotActive, Inactive, WithoutSource };
    void loadCheck(Check check);
    void V_ActDblClick();
    void editPosting(); // "Редактировать"
    void ExportToExcel();
    void setPeriod(const QDate& first, const QDate& last);
    void C_VDCEditButtons0Click();
    // One currency only: the currency and rate columns go.
    void hideCurrency();

    // The options panel and its check boxes: each shows a column and its band follows.
    QWidget* P_Default = nullptr;
    void optionToggled();

    db::Dataset& act() { return Q_Act; }
    TmBtn* Btn_Option = nullptr;
    QMenu P_UnAct;
    QMenu P_Act_Row;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildColumns();
    void buildOptions();
    void load(const QString& sql, std::vector<Variant> params, bool own);
    // The titles of the loaded postings, once per object they name.
    bool readNames();
    void calcTitles(db::Dataset& ds) const;
    void openPosting(const Variant& vdc);
    QString translated(const QString& text);

    db::Query Q_Var;
    db::Dataset Q_Act;
    PostingNames names_;
    bool ownTitles_ = true;    // the journal's forms of the titles, not the check lists' plain ones
    std::vector<int> columns_; // the identifiers, type, currency and titles of the loaded rows
    std::function<VarSrm*()> srm_;
    TmBtn* Btn_Load_Act = nullptr;
    TmBtn* Btn_Excel = nullptr;
    TmDateEdit* Date_1 = nullptr;
    TmDateEdit* Date_2 = nullptr;
    TmPeriod* Period_Doc = nullptr;
    QLineEdit* C_VDC = nullptr;
    QLineEdit* C_Unit = nullptr;
    QLineEdit* C_Cor = nullptr;
    TmGrid* Grid_Act = nullptr;
    QList<std::pair<QCheckBox*, QString>> options_;
};

} // namespace zelm::gastrel
