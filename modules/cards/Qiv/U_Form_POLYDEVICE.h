#pragma once

// The card of a recipe (POLYDEVICE): code and title, the recipe's attributes on the page "Общие" (made by
// Item), and on "Расходы" its composition: raw material, costs and wages, each with quantity, price and
// sum, the total in the footer, and another recipe's composition copied in.

#include "TCardForm.h"
#include "platform/ModuleLoader.h"

class QTabWidget;

namespace zelm {
class TmGrid;
}

namespace zelm::qiv {

class TForm_POLYDEVICE : public TCardForm {
    Q_OBJECT
public:
    TForm_POLYDEVICE();
    ~TForm_POLYDEVICE() override;

    QTabWidget* PageControl = nullptr;
    QWidget* Tab_General = nullptr;
    QWidget* Tab_Cost = nullptr;
    QWidget* Panel_C = nullptr;
    TmBtn* Btn_Ins_C = nullptr;
    TmBtn* Btn_Pst_C = nullptr;
    TmBtn* Btn_DEl_C = nullptr;
    TmBtn* Btn_Copy_C = nullptr;
    TmBtn* Btn_Exit = nullptr;
    TmGrid* Grid = nullptr;

    db::Dataset& Q_Component() { return *Q_Component_; }
    QWidget* attributePage() const { return FDocFrm; }

    void Btn_Ins_CClick();
    bool Btn_Pst_CClick();
    void Btn_DEl_CClick();
    void Btn_Copy_CClick();
    // The kind, code, second measure, quantity or price of the current row, typed or chosen, with the
    // rules each sets off.
    void setRowInput(const QString& field, const QString& text);
    // The picker of the row's kind; a code chosen becomes the row's code.
    void pickComponent();
    // The kinds' list at the row's kind cell; another kind chosen starts the row again.
    void chooseKind();

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    void cardClosing() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool enterKey(QWidget* target) override;

private:
    bool onKindColumn() const;
    void openComposition();
    void updateRowButtons();
    void kindChanged(int kind);
    void codeChanged(const QString& code);
    void secondMeasureChanged(bool on);
    void recountSum();
    void makeAttributePage();
    void fitColumns();

    std::unique_ptr<db::Dataset> Q_Component_;
    std::unique_ptr<db::Dataset> attrDataset_;
    std::unique_ptr<db::Query> lookups_;
    Module FDocLib;
    QPointer<QWidget> FDocFrm;
    bool shown_ = false;
};

} // namespace zelm::qiv
