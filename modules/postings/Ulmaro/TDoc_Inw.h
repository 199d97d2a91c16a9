#pragma once

// The stocktaking row ("  Инвентаризация"): one row of DocInw with the goods and its batch, the counted
// quantity and sum beside the book figures and their difference. The counted sum follows the quantity
// and the price; the batch is chosen from the goods' batches or typed and checked.

#include "RowForm.h"

namespace zelm::ulmaro {

class TDoc_Inw : public RowForm {
public:
    TDoc_Inw();

    void pickBatch();

protected:
    QString rowSql() const override;
    void configureRow(db::Dataset& ds) override;
    void fieldChanged(const QString& field) override;
    void rowShown() override;
    std::optional<QString> shownText(const QString& field) override;

private:
    QString goodsTitle_, measure_;
};

} // namespace zelm::ulmaro
