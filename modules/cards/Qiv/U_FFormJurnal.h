#pragma once

// The card of a journal-report line (JURNAL): its number and text, its account, whether all
// correspondences count, and two lists of correspondent accounts, one per direction of the entries
// (LISTCRT, LISTDBT), kept as rows of Object_Msk and chosen in a grid, in Fennick's check list of
// accounts, or copied from another line.

#include "TCardForm.h"

class QRadioButton;

namespace zelm {
class TmGrid;
class TmLvl;
} // namespace zelm

namespace zelm::qiv {

class TFormJurnal : public TCardForm {
    Q_OBJECT
public:
    TFormJurnal();
    ~TFormJurnal() override;

    TmRvl* C_Account = nullptr;
    TmLvl* mLvl24 = nullptr;
    QRadioButton* Ch_Account = nullptr;
    QRadioButton* Ch_CorAccount = nullptr;
    QWidget* Panel_Active = nullptr;
    QWidget* Panel_TOOL_1 = nullptr;
    TmBtn* Btn_New = nullptr;
    TmBtn* Btn_List = nullptr;
    TmBtn* Btn_Copy = nullptr;
    TmBtn* Btn_Pst_Pellacor = nullptr;
    TmBtn* Btn_Delete = nullptr;
    TmGrid* Grid = nullptr;

    db::Dataset& Q_Pellacor() { return *Q_Pellacor_; }
    // The list in force ("LISTCRT" or "LISTDBT"; empty when no direction is checked) and its class.
    QString DomainPellacor() const;
    QString ClassPellacor() const;

    // The rows of the list in force for the line.
    void ChildFormOpen();
    void Btn_NewClick();
    void Btn_ListClick();
    void Btn_CopyClick();
    void Btn_Pst_PellacorClick();
    void Btn_DeleteClick();
    void GridColumns1EditButtonClick();
    void C_AccountEditButtons0Click();
    // A value typed into a cell of the list.
    void setRowInput(const QString& field, const QString& text);

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    bool enterKey(QWidget* target) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillNewRow();
    void setAccountCode(const QString& code);
    void updateListButtons();
    void refreshList();

    std::unique_ptr<db::Dataset> Q_Pellacor_;
    std::unique_ptr<db::Query> titles_;
    bool shown_ = false;
};

} // namespace zelm::qiv
