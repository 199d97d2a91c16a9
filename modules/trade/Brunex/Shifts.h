#pragma once

// The cash-register shift tab: the shifts of a period with what the server reckons for each, and the
// operations on the selected shifts: recalculation, opening balances, terminal type, deletion, print.

#include "TradeSheet.h"
#include "platform/db/Dataset.h"

class QMenu;

namespace zelm::brunex {

class TSheet_Smena : public TradeSheet {
    Q_OBJECT
public:
    explicit TSheet_Smena(TForm_Main& form);
    ~TSheet_Smena() override;

    void prepareSheet() override;
    TmGrid* hostExportGrid() override { return V_350; }

    void Load();
    // Runs the procedure (SetDoc350 or SetDoc350_Saldo) for every selected shift, all in one transaction;
    // refused while the server's cash recalculation job runs.
    void Recalculate(const QString& procedure);
    // The terminal type picked from the dictionary, given to every selected shift.
    void ChangeTerminalType();
    void SetTerminalType(const QString& code);
    void Delete();
    void Print();
    void openShift();
    // The Rowguids of the selected shifts, in selection order.
    QList<Variant> selectedShifts() const;

    db::Dataset Q_350;
    QWidget* Panel_Tool_Smena = nullptr;
    TmBtn* Btn_Smena_Load = nullptr;
    TmBtn* Btn_Prn_Smena = nullptr;
    TmBtn* Btn_Del_Smena = nullptr;
    TmBtn* Btn_Calc_Smena = nullptr;
    PeriodPickers period;
    QMenu* P_CalcSmena = nullptr;
    TmGrid* V_350 = nullptr;
};

} // namespace zelm::brunex
