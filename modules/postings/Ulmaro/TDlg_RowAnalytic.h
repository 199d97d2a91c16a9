#pragma once

// The row dialogs of accounting and goods documents that move a value from a credit account to a debit
// account ("Проводка"): TDlg_Doc02 edits a row of Doc02, TDlg_Form an operation row of DocAction. The
// operation fills and may lock the accounts; each account carries up to three analytics, filled by typed
// codes and by the pickers of their kinds; the opener is told of saves and asked for other rows.

#include "RowForm.h"

class QGroupBox;
class QLabel;

namespace zelm::ulmaro {

class TDlg_RowAnalytic : public RowForm {
public:
    // doc02: TDlg_Doc02 (a row of Doc02), else TDlg_Form (an operation row of DocAction).
    explicit TDlg_RowAnalytic(bool doc02);

    qint64 onNotice(int wParam, qint64 lParam) override;

    void Install_DBT(const Variant& account);
    void Install_CRT(const Variant& account);
    QString analyticCaption(bool debit, int n) const;

    void pickAccount(bool debit);
    void pickOperation();
    void pickAnalytic(bool debit, int n);
    // The answer of a goods or fixed-asset picker opened from this dialog, written and saved.
    void takePickerAnswer(const RecDll& rec);
    void newRow();
    void deleteRow();
    void prior();
    void next();

protected:
    QString rowSql() const override;
    void configureRow(db::Dataset& ds) override;
    void fieldChanged(const QString& field) override;
    void rowShown() override;
    std::optional<QString> shownText(const QString& field) override;
    void afterPost() override;
    void showEvent(QShowEvent* event) override;
    void TableOpen() override;
    bool saveKey() override {
        save();
        return true;
    }

private:
    QString kind(bool debit, int n);
    void installSide(bool debit, const Variant& account);
    void analyticChanged(bool debit, int n);
    void openPicker(const QString& library, bool debit, bool window, const QString& field);
    void batchPicker(bool debit, const QString& field);
    void notifyAndReopen(CardAction action);

    bool doc02_;
    QString typeDoc_;
    RecDll* picker_ = nullptr;
    QString pickerField_;
    QGroupBox* groups_[2] = {};
    QLabel* captions_[2][3] = {};
    QLabel* titles_[2][3] = {};
    QLabel* reasonTitle_ = nullptr;
    FieldEdit* accounts_[2] = {};
    QPushButton* Btn_New = nullptr;
    QPushButton* Btn_Delete = nullptr;
    QPushButton* Btn_Prior = nullptr;
    QPushButton* Btn_Next = nullptr;
};

} // namespace zelm::ulmaro
