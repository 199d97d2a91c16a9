#pragma once

// The card of a user table (TMPPIVOT): the code names a function of the schema kept for user tables, run
// read-only for today; one definition row per column it returns (name and type from the function;
// caption, format, alignment and total from the user), brought up to date whenever the card opens.

#include "TCardForm.h"

namespace zelm {
class TmGrid;
}

namespace zelm::qiv {

// The name shown for a column type as the definition rows number it.
QString userTableTypeName(int typeRow);
// The number of a server type name (format_type) in that numbering.
int userTableTypeRow(const QString& serverType);

class TForm_TABLE : public TCardForm {
    Q_OBJECT
public:
    TForm_TABLE();
    ~TForm_TABLE() override;

    QWidget* Panel_Qiv = nullptr;
    TmBtn* Btn_List = nullptr;
    TmBtn* Btn_Pst_Qiv = nullptr;
    TmBtn* Btn_Del_Qiv = nullptr;
    TmGrid* Grid = nullptr;

    db::Dataset& Q_Qiv() { return *Q_Qiv_; }

    // Brings the definition rows up to date with the columns the function returns, in one transaction.
    // False when the function is missing or fails (told to the user; the rows stay as they were).
    bool Btn_ListClick();
    bool Btn_Pst_QivClick();
    void Btn_Del_QivClick();
    // A value typed or chosen in a cell.
    void setRowInput(const QString& field, const QString& text);

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    bool enterKey(QWidget* target) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openRows();
    void updateRowButtons();

    std::unique_ptr<db::Dataset> Q_Qiv_;
    bool shown_ = false;
};

} // namespace zelm::qiv
