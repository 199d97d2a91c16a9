#pragma once

// A goods document as its kind's journal lists it: the header (number, date, counterparty, stock) and its
// goods rows, edited one at a time in the suite's goods row dialog. The rows' total is the document's sum.
// An active document is shown and not changed: the server refuses changes to it.

#include "platform/Variant.h"
#include "platform/db/Dataset.h"
#include "runtime/TModuleForm.h"

#include <QDate>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelm {
class TmDateEdit;
class TmGrid;
} // namespace zelm

namespace zelm::db {
class Query;
}

namespace zelm::fendrali {

class TForm_Goods : public TModuleForm {
public:
    TForm_Goods();
    ~TForm_Goods() override;

    bool prepare() override;

    // The rows' actions; each writes the document's sum with its change. False when refused or cancelled.
    bool addRow();
    bool editRow();
    bool deleteRow();
    // Writes the header and the sum in one transaction; false after a refusal (shown).
    bool save();
    void pickAgent();
    void pickStock();

    bool isActive() const { return closed_; }
    bool isModified() const { return modified_; }
    int rowCount() const;
    double total() const { return total_; }
    QString agentTitle() const;
    QString stockTitle() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool readHeader();
    void loadRows(const Variant& keep = Variant::null());
    // The document's sum from its rows, written now.
    void writeTotal();
    void openRow(const Variant& rowId);
    void showHeader();
    // The object of the domain chosen in its picker, into the header's field.
    void pickObject(const QString& domain, Variant& id);
    void buildGrid();
    void setModified(bool on);
    QString objectCode(const Variant& id);
    // A text of the form's messages in the user's language.
    QString say(const QString& text);

    std::unique_ptr<db::Query> Q_Var;
    std::unique_ptr<db::Dataset> Q_Rows;
    Variant docId_, kindId_, agentId_, stockId_;
    bool closed_ = false, modified_ = false, loading_ = false;
    double total_ = 0;

    QLineEdit* E_Num = nullptr;
    TmDateEdit* E_Date = nullptr;
    QLineEdit* E_Agent = nullptr;
    QLineEdit* E_Stock = nullptr;
    QPushButton *Btn_Agent = nullptr, *Btn_Stock = nullptr;
    TmGrid* Grid = nullptr;
    QPushButton *Btn_NewAction = nullptr, *Btn_EditAction = nullptr, *Btn_DelAction = nullptr;
    QPushButton *Btn_Save = nullptr, *Btn_Close = nullptr;
    QLabel* L_Sum = nullptr;
    QLabel* L_Active = nullptr;
};

} // namespace zelm::fendrali
