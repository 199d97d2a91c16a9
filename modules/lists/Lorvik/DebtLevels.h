#pragma once

// The debt levels of the counterparty list: per buyer (or supplier) the open balance of the working month
// over seven age buckets, and under each row the documents that carry it with their credit term and what
// was paid. One widget serves both levels; it moves to the level that becomes active.

#include "DebtSql.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QWidget>
#include <map>
#include <memory>

namespace zelm {
class TmGrid;
} // namespace zelm

namespace zelm::lorvik {

class TForm_Contragent;

class TDebtLevels : public QWidget {
    Q_OBJECT
public:
    // Adds the levels "Покупатели" and "Поставщики" to the form.
    explicit TDebtLevels(TForm_Contragent& form);
    ~TDebtLevels() override;

    // Closes the totals: the side's rows come with the next load.
    void setSide(DebtSide side);
    DebtSide side() const { return side_; }
    // "LORVIK_DBT" for the buyers, "LORVIK_CRT" for the suppliers.
    QString section() const;

    // The load with the form's filters and currency, and the search by a text.
    void loadFiltered();
    void search(const QString& text);
    // Restores the side's layout and reads the totals (the load's or the search's, as the arguments say;
    // their side is this one's). Throws db::DbException.
    void load(DebtArgs args);

    db::Query Q_Var;
    db::Dataset Q_DBT;
    TmGrid* V_DBT = nullptr;

private:
    void activate(QWidget* page, DebtSide side);
    void loadDocuments(int row, TmGrid& detail);
    void openDocument(TmGrid& detail);
    QString layoutFile() const;

    TForm_Contragent& form_;
    DebtSide side_ = DebtSide::Debtors;
    DebtArgs last_;
    std::map<int, std::unique_ptr<db::Dataset>> docs_;
};

} // namespace zelm::lorvik
