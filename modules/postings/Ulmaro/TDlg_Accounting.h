#pragma once

// The accounting entry dialog ("Проводка"): one posting of UnAct, keyed by its Ord in DocID of the
// opener's record, with its document kind and number, date, debit and credit accounts and their
// analytics, quantities, sums, price, settlement and money kinds, currency and rate. Saving and deleting
// go through the ledger's routines, which keep the mirror row of a pair in step and refuse what would
// put a document out of balance.

#include "FieldEdit.h"
#include "KeyedForm.h"

#include <QMap>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;

namespace zelm::db {
class Dataset;
class Query;
} // namespace zelm::db

namespace zelm::ulmaro {

class TDlg_Accounting : public KeyedForm {
public:
    TDlg_Accounting();
    ~TDlg_Accounting() override;

    bool prepare() override;
    qint64 onNotice(int wParam, qint64 lParam) override;

    // The row: closed when DocID of the record is Null, else the posting whose Ord it names.
    void TableOpen();
    // The analytic captions and enabling of the debit or credit side for the account given.
    void Install_DBT(const Variant& account);
    void Install_CRT(const Variant& account);

    // What the buttons do.
    bool save();
    void deleteRow();
    void newRow();
    void prior();
    void next();
    void pickKind();
    void pickAccount(bool debit);
    void pickAnalytic(bool debit, int n);
    void pickBatch(bool debit);
    void pickCode(const QString& className, const QString& field);
    void priceToSums();
    void rateOfCurrency();

    // Writes a typed value into the row (edit state first) and runs what a change of that field starts.
    // False when the row is not open or the text is not a value of the field.
    bool setFieldText(const QString& field, const QString& text) override;

    // The answer of a picker opened from this dialog (its request record), written into the row and saved.
    void takePickerAnswer(const RecDll& rec);

    db::Dataset& row() { return *Q_Action; }
    QString analyticCaption(bool debit, int n) const;
    QString documentType() const { return typeDoc_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool rowOpen() const override { return hasRow(); }
    bool saveKey() override {
        save();
        return true;
    }

private:
    void buildForm();
    FieldEdit* editor(const QString& name, const QString& field, QWidget* parent);
    void refresh();
    void updateButtons();
    bool hasRow() const;
    qint64 ord() const;
    void notifyAndReopen(CardAction action);

    // Change of a field (the lookups of accounts, analytics and batches).
    void fieldChanged(const QString& field);
    void accountChanged(bool debit);
    void analyticChanged(bool debit, int n);
    void debitBatchChanged();
    void creditBatchChanged();
    QString analyticKind(const Variant& account, int n);
    // The batch of the goods with that code: its RowGuid and price; Null when there is none.
    std::pair<Variant, Variant> batch(const Variant& goods, const QString& code);
    void installSide(bool debit, const Variant& account);
    void openPicker(const QString& library, bool debit, bool goods);
    // The batch of the side by its Price row, its code read with it; Null empties both.
    void setBatch(bool debit, const Variant& id);
    void setValue(const QString& field, const Variant& value);
    Variant value(const QString& field);
    void showTitles();

    std::unique_ptr<db::Query> Q_Var;
    std::unique_ptr<db::Query> Sql_Help;
    std::unique_ptr<db::Dataset> Q_Action;
    bool shown_ = false;
    int requestCode_ = 0;
    QString typeDoc_;
    RecDll* picker_ = nullptr;
    QString pickerField_;

    QMap<QString, FieldEdit*> editors_;
    QLabel* captions_[2][3] = {};
    QLabel* titles_[2][3] = {};
    QLabel* L_Title_Doc = nullptr;
    QGroupBox* groups_[2] = {};
    QPushButton* Btn_New = nullptr;
    QPushButton* Btn_Save = nullptr;
    QPushButton* Btn_Del = nullptr;
    QPushButton* Btn_Prior = nullptr;
    QPushButton* Btn_Next = nullptr;
    QPushButton* Btn_Exit = nullptr;
};

} // namespace zelm::ulmaro
