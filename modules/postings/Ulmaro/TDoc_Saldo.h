#pragma once

// The opening-balance posting dialogs: TDoc_S41 for stock accounts (two quantities over the goods' units,
// a batch) and TDoc_100_A01 for fixed assets (inventory number, commissioning date, depreciation rate and
// amount). Both edit one single posting of an opening-balance document, written through the document's
// line routines, so the document's own rules hold.

#include "RowForm.h"

class QPushButton;

namespace zelm::ulmaro {

class TDoc_Saldo : public RowForm {
public:
    // fixedAssets: TDoc_100_A01, else TDoc_S41.
    explicit TDoc_Saldo(bool fixedAssets);

    void TableOpen() override;
    void newPosting();
    void deletePosting();
    void pickAccount();
    void pickAnalytic1();
    void pickBatch();

protected:
    QString rowSql() const override;
    Variant rowKey() const override;
    void configureRow(db::Dataset& ds) override;
    void fieldChanged(const QString& field) override;
    void rowShown() override;
    std::optional<QString> shownText(const QString& field) override;
    void showEvent(QShowEvent* event) override;

private:
    QString kind(int n);
    bool writeRow(db::Dataset& ds);

    bool fixed_;
    QPushButton* Btn_New = nullptr;
    QPushButton* Btn_Delete = nullptr;
    Variant source_;
    QString title1_, title2_, measure_;
};

} // namespace zelm::ulmaro
