#pragma once

// The ledger window's journal-orders: the journals (or the chart of accounts) in a tree, and for the chosen
// one the account's turnovers of a period by day or by month, split by the correspondent accounts, with
// the balance at the end of each row and the documents behind a row in its detail.

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ZelmVar.h"

#include <QMenu>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm {
class TmBtn;
class TmDateEdit;
class TmGrid;
} // namespace zelm

namespace zelm::gastrel {

class TabOrder : public QWidget {
    Q_OBJECT
public:
    TabOrder(db::Connection& connection, std::function<VarSrm*()> srm, QWidget* parent);

    void Btn_Load_OrderClick();
    void setMode(int tag); // 0 journals, 1 accounts
    int mode() const;
    void Tree_JurnalChange();
    void Btn_Load_JurnalClick();
    void SetGrid(const Variant& JurID);
    void setPeriod(const QDate& first, const QDate& last);
    void setDays(bool days);

    db::Dataset& jur() { return Q_Jur; }
    db::Dataset* detail(int row);
    TmGrid* grid() const { return Grid_Jur; }
    QTreeWidget* tree() const { return Tree_Jurnal; }
    QString nodeText() const;
    QDate date1() const;
    QDate date2() const;
    bool monthsMode() const { return months_; }
    QString analyticsTitle();

    QMenu P_TypeOrder;
    TmBtn* Btn_JurToXls = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Variant nodeObject() const;
    Variant accountOf();
    struct Correspondent {
        QString id;
        QString code;
    };
    // What one pass over the account's postings gives (orderTurnoversSql): the rows' turnovers per key and
    // correspondent as array literals, and the debit and credit correspondents.
    struct Turnovers {
        QStringList dd, cor, pd, pc, moved;
        std::vector<Correspondent> debits, credits;
    };
    Turnovers turnovers(bool months, const QDate& start, const QDate& from, const QDate& to,
                        const Variant& account, const Variant& an1, const Variant& an2);
    // The debit and the credit correspondents: from the account's postings of the range, or from the
    // journal's masks.
    std::pair<std::vector<Correspondent>, std::vector<Correspondent>>
    correspondents(bool all, const Variant& journal, const QDate& from, const QDate& to,
                   const Variant& account);
    void loadDetail(int row, TmGrid& detail);
    void editorPick(QLineEdit* edit);
    QString translated(const QString& text);

    db::Query Q_Var, Sql_Help;
    db::Dataset Q_Jur;
    std::map<int, std::unique_ptr<db::Dataset>> details_;
    std::function<VarSrm*()> srm_;
    std::vector<std::unique_ptr<TDn_Rec>> nodes_;
    bool months_ = false;
    TmBtn* Btn_Load_Order = nullptr;
    TmBtn* Btn_Load_Jurnal = nullptr;
    QComboBox* C_Period = nullptr;
    TmDateEdit* Date_1_Jur = nullptr;
    TmDateEdit* Date_2_Jur = nullptr;
    QCheckBox* Ch_ALLCor = nullptr;
    QLabel* L_An_1 = nullptr;
    QLabel* L_An_2 = nullptr;
    QLineEdit* C_An_1 = nullptr;
    QLineEdit* C_An_2 = nullptr;
    QTreeWidget* Tree_Jurnal = nullptr;
    TmGrid* Grid_Jur = nullptr;
};

} // namespace zelm::gastrel
