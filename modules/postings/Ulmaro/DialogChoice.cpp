/*
 * Maps a RowDialog value to a class name, a title and a form, and picks between the two
 * opening-balance forms by asking the database about the account. The names come from one table
 * while the forms are created in a switch, so a new enum value needs an entry in both.
 * chooseOpeningBalanceDialog only decides and opens nothing; its result is a value that
 * openRowDialog accepts.
 */
#include "DialogChoice.h"

#include "TDlg_Accounting.h"
#include "TDlg_GoodsINW.h"
#include "TDlg_RowAnalytic.h"
#include "TDoc_Inw.h"
#include "TDoc_Saldo.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "runtime/FormModule.h"

namespace zelm::ulmaro {

namespace {

struct DialogName {
    RowDialog dialog;
    const char* className;
    const char* title;
};

const DialogName names[] = {
    {RowDialog::Accounting, "TDlg_Accounting", "Проводка"},
    {RowDialog::Doc02, "TDlg_Doc02", "Строка бухгалтерского документа"},
    {RowDialog::Form, "TDlg_Form", "Операция товарного документа"},
    {RowDialog::GoodsINW, "TDlg_GoodsINW", "Строка товара"},
    {RowDialog::Inw, "TDoc_Inw", "Строка инвентаризации"},
    {RowDialog::S41, "TDoc_S41", "Начальный остаток товара"},
    {RowDialog::A01, "TDoc_100_A01", "Начальный остаток основного средства"},
};

const DialogName& nameOf(RowDialog dialog) {
    for (const DialogName& n : names)
        if (n.dialog == dialog)
            return n;
    // A value missing from the table gets the class name and title of the first entry, so the
    // order of the table matters for Accounting.
    return names[0];
}

} // namespace

QString dialogClass(RowDialog dialog) {
    return QString::fromLatin1(nameOf(dialog).className);
}

QString dialogTitle(RowDialog dialog) {
    return QString::fromUtf8(nameOf(dialog).title);
}

RowDialog chooseOpeningBalanceDialog(db::Dataset* DS, const RECDOC* PD) {
    if (!DS)
        return RowDialog::S41;
    DS->close();
    DS->setSql(QString());
    if (!PD || PD->Account.isNull() || PD->Account.isEmpty())
        return RowDialog::S41;
    DS->setSql(QStringLiteral("select dbo.TemaMskID($1::text, $2::uuid)"));
    DS->setParams({Variant("A_01"), Variant(PD->Account.toString())});
    if (!DS->open()) {
        showInfo(nullptr, DS->lastError().text());
        return RowDialog::S41;
    }
    // A theme result of 1 gives A01; no row, Null or 0 gives S41, the same form that a missing
    // dataset or a failed query leads to.
    return DS->recordCount() > 0 && !DS->field(0).isNull() && DS->field(0).asInt() != 0 ? RowDialog::A01
                                                                                        : RowDialog::S41;
}

void openRowDialog(RowDialog dialog, db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    // The switch only selects a factory; openRecordForm receives it, so no form exists yet when
    // the switch ends.
    std::function<TModuleForm*()> create;
    switch (dialog) {
    case RowDialog::Accounting:
        create = [] { return new TDlg_Accounting; };
        break;
    case RowDialog::Doc02:
        create = [] { return new TDlg_RowAnalytic(true); };
        break;
    case RowDialog::Form:
        create = [] { return new TDlg_RowAnalytic(false); };
        break;
    case RowDialog::GoodsINW:
        create = [] { return new TDlg_GoodsINW; };
        break;
    case RowDialog::Inw:
        create = [] { return new TDoc_Inw; };
        break;
    case RowDialog::S41:
        // One class serves both opening balances, and the flag alone separates S41 from A01.
        create = [] { return new TDoc_Saldo(false); };
        break;
    case RowDialog::A01:
        create = [] { return new TDoc_Saldo(true); };
        break;
    }
    openRecordForm(DS, ParentWnd, PD, Srm, create);
}

} // namespace zelm::ulmaro
