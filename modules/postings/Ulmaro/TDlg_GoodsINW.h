#pragma once

// The goods row ("Проводка"): one goods row of DocAction with its account, stock, goods, batch, barcode,
// measure, expiry date, the two entered quantities and the quantity in the goods' base measure, the price
// and the sum. The quantity follows the measure's rate, the sum the quantity and the price.

#include "RowForm.h"

namespace zelm::ulmaro {

// The quantity in the base measure of two entered quantities at the measure's rate (a blank counts as 0);
// count0M gives the base quantity of the goods' two units where the rate is 1 and the second is not 0.
double goodsQuantity(double rate, double s1, double s2, const std::function<double(double, double)>& count0M);

class TDlg_GoodsINW : public RowForm {
public:
    TDlg_GoodsINW();

    qint64 onNotice(int wParam, qint64 lParam) override;

    void pickAccount();
    void pickStock();
    void pickGoods();
    void pickBatch();
    void pickBarCode();
    void pickMeasure();
    // The answer of the goods picker, sent while it is open.
    void takePickerAnswer(const RecDll& rec);

protected:
    QString rowSql() const override;
    void configureRow(db::Dataset& ds) override;
    void fieldChanged(const QString& field) override;
    void rowShown() override;
    std::optional<QString> shownText(const QString& field) override;
    void afterPost() override;
    void showEvent(QShowEvent* event) override;

private:
    void quantityRule();
    void sumRule();

    RecDll* picker_ = nullptr;
    QString stockTitle_, goodsTitle_, measureTitle_, size_, color_;
};

} // namespace zelm::ulmaro
