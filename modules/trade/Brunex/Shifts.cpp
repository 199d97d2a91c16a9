/*
 * Builds the cash-register shift tab, loads the shifts of a period and runs operations on the
 * selected ones. Load opens shiftsSql in Q_350, and the grid bound to it supplies the selection.
 * Recalculate, SetTerminalType and Delete take the Rowguids from selectedShifts, work through them
 * in one transaction on the form's connection, then refresh Q_350 so that the figures reckoned by
 * the server are read again. Throwing work is wrapped in guarded, after which the method goes on,
 * so whatever depends on success has to be tested separately. openShift uses the current row and
 * not the selection.
 */
#include "Shifts.h"

#include "TradeSheets.h"
#include "U_Form_Main.h"
#include "controls/GridCellColours.h"
#include "controls/U_cxGrid.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "controls/mPeriod.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Settings.h"
#include "runtime/U_Report.h"
#include "runtime/UserAction.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::brunex {

namespace {

// The shifts of the period with the server's reckoning: revenue, card payments, opening and closing cash.
const QString shiftsSql = QStringLiteral(R"sql(
select s.Rowguid as "RowGuid", s.AgentID, s.Closed, s.ComputerID, s.DocDate, s.UserName, s.K_0, s.K_2, s.I_0,
       s.Created, s.Updated, s.TYPETERMINAL as "TypeTerminal", s.Ord, s.S_0, s.BaseName,
       dbo.K_Pul(0, s.Rowguid, 5) as "Y_0",
       dbo.ObjectTitle(1, s.AgentID) as "Title_Agent", dbo.ObjectTitle(1, s.ComputerID) as "Title_Terminal",
       dbo.Title(1, null, 'TYPETERMINAL', s.TYPETERMINAL) as "Title_TypeTerminal",
       coalesce((select sum(h.Sum_3) from dbo.DocHeader h
                  where h.ContractID = s.Rowguid and h.TypeDoc = 331 and h.Closed and h.DocDate::date = s.DocDate), 0)
       + coalesce((select sum(d.DocSum) from dbo.Doc01 d
                    where d.ContractID = s.Rowguid and d.TYPEDOC = 351 and d.Closed and d.TypePay = 2
                      and d.DocDate::date = s.DocDate), 0) as "SumCard",
       dbo.K_Pul(0, s.Rowguid, 0) as "S_Kassa", dbo.K_Pul(0, s.Rowguid, 9) as "E_0"
  from dbo.Doc350 s
 where s.DocDate between dbo.inttodate($1) and dbo.inttodate($2)
 order by s.DocDate, s.ComputerID, s.Ord
)sql");

// Negative balances red with the window's text colour; a positive correction yellow, a negative one red.
void colourShiftCells(TmGrid* grid) {
    // The rule is chosen by column name but the number is read through the column's field, and the
    // two differ: V_350_S_0 shows S_Kassa, not the field S_0 that the statement also returns.
    new GridCellDelegate(grid, [grid](int row, const TmGridColumn* column) -> GridCellColours {
        const QString name = column->name();
        const double v = grid->value(row, column->fieldName()).toDouble();
        if ((name == u"V_350_S_0" || name == u"V_350_E_0") && v < 0)
            return {Qt::red, grid->view()->palette().color(QPalette::Window)};
        // A correction of 15 takes this pair, one of -15 the red and white pair below, and 0 falls
        // through to the empty result, which sets no colours.
        if (name == u"V_350_I_0" && v > 0)
            return {Qt::yellow, Qt::black};
        if (name == u"V_350_I_0" && v < 0)
            return {Qt::red, Qt::white};
        return {};
    });
}

} // namespace

TradeSheet* NewSheet_2002(TForm_Main& form) {
    return new TSheet_Smena(form);
}

// Creates the panel, the menu and the grid. Q_350 gets only its connection here; its statement is
// set by Load.
TSheet_Smena::TSheet_Smena(TForm_Main& form) : TradeSheet(form), Q_350(&form.conn) {
    QHBoxLayout* tools = nullptr;
    Panel_Tool_Smena = addToolPanel(this, "Panel_Tool_Smena", &tools);
    Btn_Smena_Load = addToolButton(Panel_Tool_Smena, "Btn_Smena_Load", QStringLiteral("Загрузка"));
    Btn_Prn_Smena = addToolButton(Panel_Tool_Smena, "Btn_Prn_Smena", QStringLiteral("Печать"));
    period = addPeriod(Panel_Tool_Smena, tools, "Btn_Smena_Period", "Date_Smena_1", "Date_Smena_2");
    Btn_Del_Smena = addToolButton(Panel_Tool_Smena, "Btn_Del_Smena", QStringLiteral("Удалить"));
    Btn_Calc_Smena = addToolButton(Panel_Tool_Smena, "Btn_Calc_Smena", QStringLiteral("Расчет"));
    tools->addStretch(1);
    for (TmBtn* b : {Btn_Smena_Load, Btn_Prn_Smena, Btn_Del_Smena, Btn_Calc_Smena})
        b->setFocusPolicy(Qt::NoFocus);
    P_CalcSmena = new QMenu(this);
    P_CalcSmena->setObjectName(QStringLiteral("P_CalcSmena"));
    // The string is the bare name of a database procedure, which Recalculate puts into its call;
    // it must be in schema dbo and take one uuid.
    P_CalcSmena
        ->addAction(QStringLiteral("Расчет смены"), this,
                    [this] { Recalculate(QStringLiteral("SetDoc350")); })
        ->setObjectName(QStringLiteral("N_CalcSmena"));
    P_CalcSmena
        ->addAction(QStringLiteral("Установка начальных остатков смены"), this,
                    [this] { Recalculate(QStringLiteral("SetDoc350_Saldo")); })
        ->setObjectName(QStringLiteral("N_SaldoSmena"));
    P_CalcSmena->addAction(QStringLiteral("Изменить тип терминала"), this, [this] { ChangeTerminalType(); })
        ->setObjectName(QStringLiteral("N_TypeTerminal"));
    connect(Btn_Smena_Load, &QToolButton::clicked, this, &TSheet_Smena::Load);
    connect(Btn_Prn_Smena, &QToolButton::clicked, this, &TSheet_Smena::Print);
    connect(Btn_Del_Smena, &QToolButton::clicked, this, &TSheet_Smena::Delete);
    // The point (0, height) is the lower left corner of the button, so the menu drops down from
    // it. popup returns at once and the chosen action runs later from its own connection.
    connect(Btn_Calc_Smena, &QToolButton::clicked, this,
            [this] { P_CalcSmena->popup(Btn_Calc_Smena->mapToGlobal(QPoint(0, Btn_Calc_Smena->height()))); });

    // The field names are the aliases of shiftsSql. Some columns show a title in place of the
    // stored code, as with Title_TypeTerminal for TypeTerminal.
    V_350 = addSheetGrid(this, &Q_350, "V_350",
                         {
                             {"V_350_RowGuid", "RowGuid", "RowGuid", 60, nullptr},
                             {"V_350_Closed", " ", "Closed", 30, nullptr},
                             {"V_350_DocDate", "Дата", "DocDate", 80, "dd.MM.yyyy"},
                             {"V_350_TypeTerminal", "Тип", "Title_TypeTerminal", 110, nullptr},
                             {"V_350_Terminal", "Терминал", "Title_Terminal", 100, nullptr},
                             {"V_350_Created", "Открытие", "Created", 120, "dd.MM.yyyy hh:mm"},
                             {"V_350_Ord", "Смена", "Ord", 55, nullptr},
                             {"V_350_Updated", "Закрытие", "Updated", 120, "dd.MM.yyyy hh:mm"},
                             {"V_350_Agent", "Кассир", "Title_Agent", 140, nullptr},
                             {"V_350_S_0", "Нач. ост.", "S_Kassa", 90, "0.00"},
                             {"V_350_SumCard", "Карта", "SumCard", 90, "0.00"},
                             {"V_350_Y_0", "Выручка", "Y_0", 90, "0.00"},
                             {"V_350_K_0", "Сдано", "K_0", 90, "0.00"},
                             {"V_350_K_2", "Сдано $", "K_2", 80, "0.00"},
                             {"V_350_I_0", "Коррекция", "I_0", 85, "0.00"},
                             {"V_350_E_0", "Кон.ост.", "E_0", 90, "0.00"},
                             {"V_350_BaseName", "База", "BaseName", 90, nullptr},
                         });
    // Recalculation, terminal type and deletion apply to the whole selection, so several shifts
    // can be handled in one go.
    V_350->setMultiSelect(true);
    layout()->addWidget(V_350);
    // The id is there for the program, not the user; the methods below read it by field name,
    // which does not need the column to be visible.
    V_350->columnByName(QStringLiteral("V_350_RowGuid"))->setVisible(false);
    for (const char* name : {"V_350_DocDate", "V_350_Ord"})
        V_350->columnByName(QString::fromLatin1(name))->setAlignment(Qt::AlignCenter);
    for (const char* name :
         {"V_350_S_0", "V_350_SumCard", "V_350_Y_0", "V_350_K_0", "V_350_K_2", "V_350_I_0", "V_350_E_0"})
        V_350->columnByName(QString::fromLatin1(name))->setZeroAsEmpty(true);
    // Flows are totalled, the opening and closing balances are not: cash of 500 left at the end of
    // one shift and found at the start of the next would be counted over and over in a sum.
    for (const char* name : {"V_350_K_0", "V_350_Y_0", "V_350_I_0", "V_350_K_2"})
        V_350->columnByName(QString::fromLatin1(name))
            ->setFooter(TSummaryKind::skSum, QStringLiteral("0.00"));
    // The same totals per group, except for V_350_K_2, which has a footer only.
    for (const char* name : {"V_350_K_0", "V_350_Y_0", "V_350_I_0"})
        V_350->columnByName(QString::fromLatin1(name))
            ->setGroupSummary(TSummaryKind::skSum, QStringLiteral("0.00"));
    colourShiftCells(V_350);
    connect(V_350->view(), &QTreeView::doubleClicked, this, [this] { openShift(); });
}

// Q_350 is a member and is gone before the base class deletes its child widgets, so the grid bound
// to it has to be removed first by hand.
TSheet_Smena::~TSheet_Smena() {
    delete V_350; // before its dataset
}

void TSheet_Smena::prepareSheet() {
    form_.dressPanel(Panel_Tool_Smena);
    form_.dressGrid(V_350);
    const QDate today = QDate::currentDate();
    // The tab starts on today alone; both ends of the period are included in the query.
    period.set(today, today);
    V_350->columnByName(QStringLiteral("V_350_BaseName"))->setVisible(form_.setting("SHOWBASENAME"));
    // Foreign-currency hand-ins only where a currency cash account exists.
    if (GetTemaListID(form_.Q_Var, QStringLiteral("A_50_V"), 1).isBlank())
        V_350->columnByName(QStringLiteral("V_350_K_2"))->setVisible(false);
    // Widths are fitted after the optional columns have been shown or hidden, and keepLayout is
    // called when this starting layout is complete.
    V_350->fitToContent(0);
    form_.keepLayout(V_350, QStringLiteral("V_350"));
}

void TSheet_Smena::Load() {
    guarded(this, [&] {
        BusyCursor wait;
        // Closed first, so that a failed open leaves no rows of an earlier period in the dataset.
        Q_350.close();
        Q_350.setSql(shiftsSql);
        // $1 and $2 are the first and last day as YYYYMMDD. With the same day in both pickers, the
        // shifts of that one day are read.
        Q_350.setParams({Variant(period.fromInt()), Variant(period.toInt())});
        if (!Q_350.open())
            throw db::DbException(Q_350.lastError());
        ViewFitColumnsWhole(*V_350);
    });
}

// Hands back ids, not row numbers, so the result stays usable when the grid is refreshed or its
// rows move. With no open dataset or no rows the list is empty.
QList<Variant> TSheet_Smena::selectedShifts() const {
    QList<Variant> ids;
    if (!Q_350.isActive() || Q_350.recordCount() == 0)
        return ids;
    for (int row : V_350->selectedRows())
        ids << V_350->value(row, QStringLiteral("RowGuid"));
    return ids;
}

void TSheet_Smena::Recalculate(const QString& procedure) {
    const QString job = ReadMvl(form_.Q_Var, form_.Srm->VarID, Variant("JOBRECALCKASSA")).trimmed();
    // Status 1 is taken as running. The check comes before the selection is read or a transaction
    // opened, so a refusal changes nothing.
    if (JobStatus(form_.Q_Var, Variant(job), form_.Srm) == 1) {
        showInfo(this, form_.text(QStringLiteral("Выполняется регламентная процедура на сервере.")) +
                           QStringLiteral("\n\n") +
                           form_.text(QStringLiteral("Повторите операцию немного позже")));
        return;
    }
    const QList<Variant> shifts = selectedShifts();
    // guarded returns here whether or not the work threw. The flag is set after a successful
    // commit and is the one sign that the message below may be shown.
    bool done = false;
    guarded(this, [&] {
        BusyCursor wait;
        // Every selected shift or none: a failure leaves all of them as they were.
        db::Transaction work(form_.conn);
        db::Query q(form_.conn);
        // A procedure name cannot be a bound parameter, so it goes into the text, while the id
        // stays bound: SetDoc350 gives "call dbo.SetDoc350($1::uuid)". The name must come from the
        // program's own fixed strings, never from user input.
        const QString call = QStringLiteral("call dbo.%1($1::uuid)").arg(procedure);
        for (const Variant& id : shifts)
            fds::execStatement(q, call, {fds::idParam(id)});
        // A commit can fail without throwing; turned into an exception, it keeps done false.
        if (!work.commit())
            throw db::DbException(form_.conn.lastError());
        done = true;
    });
    if (!done)
        return;
    showInfo(this, form_.text(QStringLiteral("Расчет закончен")));
    // Kept apart from the calculation, so an error while rereading is handled by itself and does
    // not touch the work already committed.
    guarded(this, [&] {
        if (Q_350.isActive())
            Q_350.refresh();
    });
}

void TSheet_Smena::ChangeTerminalType() {
    // Stays blank if the dialog throws, which then leads to the branch without a change.
    Variant code;
    guarded(this, [&] {
        code = DomainCodeDlg(form_.Q_Var, Variant("TYPETERMINAL"), Variant(1), Variant(), Variant(),
                             Variant(1), form_.Srm);
    });
    // A blank code or a lone "-" counts as no choice: no shift is updated and the list is merely
    // reread. Otherwise SetTerminalType gets the code without outer spaces and reads the selection
    // itself.
    if (!code.isBlank() && code.toString() != u"-")
        SetTerminalType(code.toString().trimmed());
    else
        guarded(this, [&] {
            if (Q_350.isActive())
                Q_350.refresh();
        });
}

void TSheet_Smena::SetTerminalType(const QString& code) {
    const QList<Variant> shifts = selectedShifts();
    guarded(this, [&] {
        // One transaction for all the updates, so the selected shifts do not end up with a mixture
        // of old and new types.
        db::Transaction work(form_.conn);
        db::Query q(form_.conn);
        for (const Variant& id : shifts)
            fds::execStatement(
                q, QStringLiteral("update dbo.Doc350 set TYPETERMINAL = $2 where Rowguid = $1::uuid"),
                {fds::idParam(id), Variant(code)});
        if (!work.commit())
            throw db::DbException(form_.conn.lastError());
    });
    // Runs after a failed update too, so the grid shows what the database holds. The rereading is
    // needed because the type's title is worked out by the server.
    guarded(this, [&] {
        if (Q_350.isActive())
            Q_350.refresh();
    });
}

void TSheet_Smena::Delete() {
    // The ids are taken before the question is asked, so what is deleted is what was selected at
    // the click. With nothing selected the question is not asked at all.
    const QList<Variant> shifts = selectedShifts();
    if (shifts.isEmpty() || !confirm(this, form_.text(QStringLiteral("Удалить выбранные записи?"))))
        return;
    guarded(this, [&] {
        BusyCursor wait;
        db::Transaction work(form_.conn);
        db::Query q(form_.conn);
        // Doc_Delete is a function, hence select, where the recalculation procedures need call.
        for (const Variant& id : shifts)
            fds::execStatement(q, QStringLiteral("select dbo.Doc_Delete($1::uuid)"), {fds::idParam(id)});
        if (!work.commit())
            throw db::DbException(form_.conn.lastError());
    });
    // No test for an open dataset is needed: a selection that is not empty proves that Q_350 was
    // active.
    guarded(this, [&] { Q_350.refresh(); });
}

void TSheet_Smena::Print() {
    guarded(this,
            [&] { ReportRun(form_.Q_Var, ReportParams(form_.Q_Var, Variant("Report_Cashers")), form_.Srm); });
}

void TSheet_Smena::openShift() {
    const int row = V_350->currentRow();
    // Covers a double click with no current row, before the first load or on an empty period.
    if (row < 0 || !Q_350.isActive() || Q_350.recordCount() == 0)
        return;
    form_.openDocument(V_350->value(row, QStringLiteral("RowGuid")), true);
    // The shift may have been changed in its document, and its sums come from the server, so the
    // list is read again once openDocument returns.
    guarded(this, [&] { Q_350.refresh(); });
}

} // namespace zelm::brunex
