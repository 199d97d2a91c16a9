// The maintenance of the ledger window: the calculation menu (turnover recalculation, setting the
// balances, carrying one account forward, balancing a month, removing empty rows) and the markup buttons
// of the analytics. The writing is the server's, one transaction per operation.
#include "U_Form_Glk.h"

#include "GlkTools.h"

#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Settings.h"
#include "runtime/ModuleCall.h"
#include "runtime/ZelmLibDates.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

namespace zelm::gastrel {

namespace {

using DannockPrg = void(WindowHandle Wnd, db::Dataset* DS, VarSrm* Srm);
using SaldoMoveCalc = void(db::Dataset* DS, std::int32_t Date, VarSrm* Srm);

// Runs one statement in its own transaction; false after telling the user the server's words.
bool runOrTell(db::Query& q, const QString& sql, std::vector<Variant> params) {
    // Covers the statement and its commit, so a failed commit is reported just like a failed
    // statement. The functions called here return a row, hence open() rather than exec(); after
    // true the caller may still read that row from q, as the balancing does with the document id.
    db::Transaction transaction(q.connection());
    q.setSql(sql);
    q.setParams(std::move(params));
    if (q.open() && transaction.commit())
        return true;
    transaction.rollback();
    ShowInfo(SqlErrorText(q.lastError(), QStringLiteral("Err")));
    return false;
}

} // namespace

// Asks for the status of the job named by the JOBRECALCKASSA setting. Status 1 alone counts as
// running: the user is asked to try later and the caller must stop. Any other status lets the
// operation go on without a message.
bool TForm_Glk::jobRunning() {
    const QString job = ReadMvl(Q_Var, Srm ? Srm->VarID : Variant::null(), Variant("JOBRECALCKASSA"));
    if (JobStatus(Q_Var, Variant(job), Srm) != 1)
        return false;
    ShowInfo(
        Translate(Q_Var, glkSection(), QStringLiteral("Выполняется регламентная процедура на сервере.")) +
        QStringLiteral("\r\r") +
        Translate(Q_Var, glkSection(), QStringLiteral("Повторите операцию немного позже")));
    return true;
}

void TForm_Glk::I_DannockClick() {
    if (jobRunning())
        return;
    // The module works through its own dataset and the host record. When require() finds no entry
    // point the pointer is null and nothing runs. Unlike the balance carry below, the window is
    // not reloaded afterwards.
    ModuleCall call(Q_Var, QStringLiteral("Dannock.dll"));
    if (auto* run = call.require<DannockPrg>("Doc_Prg", this))
        run(handleOf(this), call.dataset(), Srm);
}

void TForm_Glk::P_SaldoMoveClick() {
    if (jobRunning())
        return;
    {
        // The inner block ends the module call before the window reloads. A missing entry point
        // returns from the whole method, so no reload follows in that case.
        ModuleCall call(Q_Var, QStringLiteral("Orbisk.dll"));
        auto* run = call.require<SaldoMoveCalc>("Saldo_Move_Calc", this);
        if (!run)
            return;
        run(call.dataset(), DateToYmd(workingDate().startOfDay()), Srm);
    }
    Btn_LoadClick();
}

void TForm_Glk::I_AccountSaldo_ALLClick() {
    // The unit is taken from the current row of Q_Swod, so a closed or empty set has nothing to
    // carry forward.
    if (!Q_Swod.isActive() || Q_Swod.recordCount() == 0)
        return;
    bool done = false;
    {
        // The block restores the cursor before the message box opens.
        BusyCursor busy;
        done = runOrTell(Sql_Help, QStringLiteral("select dbo.Ledger_CarryForward($1::uuid, $2::date)"),
                         {Q_Swod.field(QStringLiteral("UnitID")).asVariant(), isoDate(workingDate())});
    }
    if (done)
        ShowInfo(Translate(Q_Var, glkSection(), QStringLiteral("Перенос остатков завершен")));
    Btn_LoadClick();
}

void TForm_Glk::P_BalansActionClick() {
    const Variant account =
        DomainIDDlg(Q_Var, Variant("ACCOUNT"), Variant(1),
                    Variant(QStringLiteral("select * from dbo.Object O where O.ClassID = 'ACCOUNT' "
                                           "and dbo.MskCount('ACCOUNTAGENT', O.RowGuid) = 0")),
                    Variant::null(), Variant(0), Srm);
    // A cancelled choice and an empty id are treated alike, with a message and no call to the
    // server. The list above offers accounts whose ACCOUNTAGENT mask count is 0, that is, accounts
    // without analytics.
    if (IsEmptyVar(account) || account.toString().isEmpty()) {
        ShowInfo(Translate(Q_Var, glkSection(), QStringLiteral("Не выбран счет для балансировки")));
        return;
    }
    if (!runOrTell(Sql_Help, QStringLiteral("select dbo.Ledger_Balance($1::uuid, $2::date)::text"),
                   {account, isoDate(monthKey())}))
        return;
    // The function answers the id of a document, cast to text. It is read straight after the call,
    // before Sql_Help serves another statement; an empty answer opens nothing, but the window
    // still reloads.
    const Variant doc = Sql_Help.value(0);
    if (!IsEmptyVar(doc) && !doc.toString().isEmpty())
        OpenDocument(Q_Var, 0, doc, Srm);
    Btn_LoadClick();
}

void TForm_Glk::N1Click() {
    bool done = false;
    {
        BusyCursor busy;
        done = runOrTell(Sql_Help, QStringLiteral("select dbo.Ledger_DelZero()"), {});
    }
    // A failed run has changed nothing, so the reload is left out.
    if (done)
        Btn_LoadClick();
}

void TForm_Glk::Btn_Calc_AccountClick() {
    // The calculation applies to accounts that pass the A_42 mask; for others the click does
    // nothing.
    if (!GetTemaMskID(Q_Var, Variant("A_42"), moduleState().CurAccountID))
        return;
    if (!confirm(
            this,
            Translate(Q_Var, glkSection(), QStringLiteral("Хотите расчитать торговую наценку за месяц?")),
            Translate(Q_Var, glkSection(), QStringLiteral("Окно потверждение"))))
        return;
    {
        BusyCursor busy;
        db::Transaction transaction(Sql_Help.connection());
        Sql_Help.setSql(QStringLiteral("call dbo.Calc_Sum_42($1::date)"));
        Sql_Help.setParams({isoDate(monthKey())});
        if (!Sql_Help.exec() || !transaction.commit())
            ShowInfo(SqlErrorText(Sql_Help.lastError(), QStringLiteral("Err")));
    }
    showInfo(this, Translate(Q_Var, glkSection(), QStringLiteral("Расчет завершен")),
             Translate(Q_Var, glkSection(), QStringLiteral("Окно сообщений")));
    Btn_Load_AccountClick();
}

void TForm_Glk::Btn_Del_ActClick() {
    const Variant account = moduleState().CurAccountID;
    // An account under A_20 goes straight to the deletion. Any other must pass the A_42 mask and
    // be confirmed by the user, and it alone gets the closing message.
    const bool production = GetTemaMskID(Q_Var, Variant("A_20"), account);
    if (!production) {
        if (!GetTemaMskID(Q_Var, Variant("A_42"), account))
            return;
        if (!confirm(this,
                     Translate(Q_Var, glkSection(),
                               QStringLiteral("Вы уверены что хотите удалить обороты торговой наценки")),
                     Translate(Q_Var, glkSection(), QStringLiteral("Окно потверждение"))))
            return;
    }
    bool done = false;
    {
        BusyCursor busy;
        done = runOrTell(Sql_Help, QStringLiteral("select dbo.Ledger_MarkupDelete($1::uuid, $2::date)"),
                         {account, isoDate(monthKey())});
    }
    if (done && !production)
        ShowInfo(QStringLiteral("Обороты торговой наценки удалены"));
    Btn_Load_AccountClick();
}

} // namespace zelm::gastrel
