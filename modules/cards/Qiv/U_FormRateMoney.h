#pragma once

// The card of a currency (RATEMONEY): code and title, its sign and the words of an amount written in
// words (whole and fractional part), and its rate history, newest first, one rate per date, which the
// server's conversions read.

#include "TCardForm.h"

namespace zelm {
class TmGrid;
}

namespace zelm::qiv {

class TFormRateMoney : public TCardForm {
    Q_OBJECT
public:
    TFormRateMoney();
    ~TFormRateMoney() override;

    TmRvl* C_Sign = nullptr;
    TmRvl* C_IntText = nullptr;
    TmRvl* C_RealText = nullptr;
    QWidget* Panel_Qiv = nullptr;
    TmBtn* Btn_Load = nullptr;
    TmBtn* Btn_Ins_Qiv = nullptr;
    TmBtn* Btn_Pst_Qiv = nullptr;
    TmBtn* Btn_Del_Qiv = nullptr;
    TmGrid* Grid = nullptr;

    db::Dataset& Q_Qiv() { return *Q_Qiv_; }
    // The card's class as the database has it; empty for a currency not stored.
    const QString& classCode() const { return classCode_; }

    void Btn_LoadClick();
    void Btn_Ins_QivClick();
    // Stores the rate row; a second rate on one date is refused. False when refused.
    bool Btn_Pst_QivClick();
    void Btn_Del_QivClick();
    // A date or rate typed into a cell of the history.
    void setRowInput(const QString& field, const QString& text);

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    bool enterKey(QWidget* target) override;
    void afterPost() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void updateRowButtons();

    std::unique_ptr<db::Dataset> Q_Qiv_;
    QString classCode_;
};

} // namespace zelm::qiv
