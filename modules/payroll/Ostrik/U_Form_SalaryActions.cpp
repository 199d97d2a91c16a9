// The employees window's actions on the payroll sheet: building it, the salary calculation, the cards,
// the reports, the spreadsheet export and the notices of the cards it opened.

#include "U_Form_Salary.h"

#include "controls/GridExcel.h"
#include "controls/mGrid.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Modal.h"
#include "platform/Window.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ModuleCall.h"
#include "runtime/U_Report.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"
#include "runtime/mLang.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QStackedWidget>
#include <QTreeView>

namespace zelm::ostrik {

namespace {

// Used only with Translate, for the titles of the message and confirmation boxes; their texts go
// through say().
const QString commonSection = QStringLiteral("Общее");

// Endrik's salary calculation: the caller's dataset, the object of calculation (or Null) and Srm.
using CalcExport = void(db::Dataset* DS, Variant MasterID, VarSrm* Srm);

} // namespace

// Opens an unposted row in the sheet and fills its key, month and, where a node is focused, its
// department. Nothing reaches the table here: the row stays in the Insert state until it is posted
// or cancelled. False means that there is no working month, no loadable sheet, or that the dataset
// refused the row.
bool TForm_Salary::appendCard() {
    const auto month = workMonth();
    if (!month)
        return false;
    // append() needs an open dataset, so a sheet not shown yet is loaded first, for the focused
    // node rather than the enterprise.
    if (!sheetOpen() && !loadSheet(false, true))
        return false;
    if (!Q_RLS.append()) {
        showDbError(Q_RLS.lastError());
        return false;
    }
    // The key exists before the row is posted, and viewAction reads it right after this method
    // returns to hand it to the open pay card.
    Q_RLS.field(QStringLiteral("RowGuid")).setValue(Variant(NewGuidStr()));
    Q_RLS.field(QStringLiteral("Date_Up")).setValue(Variant::fromDate(*month));
    if (!focusedNodeId().isEmpty())
        Q_RLS.field(QStringLiteral("DepartmentID")).setValue(Variant(focusedNodeId()));
    return true;
}

// Writes the card straight into the table with Sql_Var, past the sheet's dataset, which is why the
// sheet must be read again at the end.
void TForm_Salary::addEmployee() {
    const auto month = workMonth();
    if (!month)
        return;
    const Variant code =
        DomainCodeDlg(Q_Var, Variant("PERSON"), Variant(1), Variant(), Variant(), Variant(0), Srm);
    if (code.isBlank())
        return;
    // A failed open() or exec() is thrown, so both end in the one handler below, which shows the
    // error and leaves before the sheet is read again.
    try {
        const Variant personId = GetObjectID(Q_Var, Variant("PERSON"), code);
        Sql_Var.setSql(QStringLiteral("select count(*) from dbo.RLS01 "
                                      "where Date_Up = dbo.inttodate($1::integer) and PersonId = $2::uuid"));
        Sql_Var.setParams({Variant(ymd(*month)), fds::idParam(personId)});
        if (!Sql_Var.open())
            throw db::DbException(Sql_Var.lastError());
        // The check goes by person and month alone. An employee whose card stands in another
        // department counts as included even when the focused node keeps that card out of view.
        if (Sql_Var.value(0).toInt() > 0) {
            ShowInfo(say(QStringLiteral("Сотрудник уже включен в ведомость")));
            return;
        }
        // One statement writes the whole card: the employee's department at the month's end, its code
        // (so that the department-user filter finds the card) and the pay card's document kind.
        Sql_Var.setSql(QStringLiteral(
            "insert into dbo.RLS01 (RowGuid, VdcID, Date_Up, PersonId, PersonCode, DepartmentID, Department) "
            "select $1::uuid, dbo.VDCIDDFT('70'), m.m, p.RowGuid, p.Code, d.RowGuid, d.Code "
            "from (select dbo.inttodate($2::integer) as m) m "
            "join dbo.Object p on p.RowGuid = $3::uuid "
            "left join dbo.Object d on d.RowGuid = dbo.PersonDepartment(p.RowGuid, dbo.DateLast('m', m.m))"));
        // The left join keeps the card of an employee with no department at the month's end: it is
        // written with DepartmentID and Department null.
        Sql_Var.setParams({Variant(NewGuidStr()), Variant(ymd(*month)), fds::idParam(personId)});
        if (!Sql_Var.exec())
            throw db::DbException(Sql_Var.lastError());
    } catch (const db::DbException& e) {
        showDbError(e.error());
        return;
    }
    if (!sheetOpen())
        loadSheet(false, true);
    else if (!Q_RLS.refresh())
        showDbError(Q_RLS.lastError());
    followRows();
}

// Only the code is written to the card; its PersonId follows from the code once the row is posted.
void TForm_Salary::pickCardCode() {
    const Variant code =
        DomainCodeDlg(Q_Var, Variant("PERSON"), Variant(1), Variant(), Variant(), Variant(0), Srm);
    if (code.isBlank())
        return;
    EditIfNotEmpty(&Q_RLS);
    // When no row could be put into editing, the chosen code is dropped and no field is touched.
    if (Q_RLS.state() != db::DatasetState::Edit && Q_RLS.state() != db::DatasetState::Insert)
        return;
    Q_RLS.field(QStringLiteral("PersonCode")).setValue(code);
    PostIfEditing(&Q_RLS);
}

// The focused id is a department only in tree type 0. In another tree it would name a position,
// category or status, which the server procedure must not get as its department.
void TForm_Salary::addDepartment() {
    if (treeType() != 0 || focusedNodeId().isEmpty()) {
        ShowInfo(say(QStringLiteral("Не выбрано подразделение")));
        return;
    }
    runInsertRls01(Variant(focusedNodeId()));
}

void TForm_Salary::addEnterprise() {
    runInsertRls01(Variant::null());
}

// Builds the month's cards on the server. A null department stands for the whole enterprise, and
// the month goes in as its first day, as the procedure refuses another day.
void TForm_Salary::runInsertRls01(const Variant& department) {
    const auto month = workMonth();
    if (!month)
        return;
    {
        // The block ends the wait cursor before the closing message is shown.
        BusyCursor wait;
        Sql_Help.setSql(QStringLiteral("call dbo.INSERT_RLS01(dbo.inttodate($1::integer), $2::uuid, null)"));
        Sql_Help.setParams({Variant(ymd(*month)), department});
        if (!Sql_Help.exec()) {
            showDbError(Sql_Help.lastError());
            return;
        }
    }
    ShowMsgBox(Translate(Q_Var, commonSection, QStringLiteral("Окно сообщений")),
               say(QStringLiteral("Формирование ведомости завершено ")), -1);
    // The procedure wrote behind the dataset's back, so its cards appear only after a new load.
    Btn_LoadClick();
}

// Works on the payroll level alone; on another level, or with a closed or empty sheet, it returns
// without a message.
void TForm_Salary::deleteCard() {
    if (activeLevel() != L_Wed || !Q_RLS.isActive() || Q_RLS.recordCount() == 0)
        return;
    // A closed card stays, without a word.
    if (Q_RLS.field(QStringLiteral("Pvv")).asBool())
        return;
    // An answer other than Yes keeps the card.
    if (QuestionBox(Translate(Q_Var, commonSection, QStringLiteral("Потверждение")),
                    say(QStringLiteral("Вы уверены что хотите удалить сотрудника из расчетной ведомости"))) !=
        idYes)
        return;
    if (!Q_RLS.remove())
        showDbError(Q_RLS.lastError());
    followRows();
}

void TForm_Salary::Btn_CalcClick() {
    const QString node = focusedNodeId();
    callCalc(node.isEmpty() ? Variant::null() : Variant(node));
}

void TForm_Salary::calcEnterprise() {
    callCalc(Variant::null());
}

// Runs Calc from the Endrik module and then reads the sheet again. Calc returns no result that
// would tell whether cards changed, so the refresh does not depend on it.
void TForm_Salary::callCalc(const Variant& masterId) {
    {
        // The call object lives only in this block and is gone before the refresh. When the export
        // cannot be had, calc is null and the calculation is skipped.
        ModuleCall call(Q_Var, QStringLiteral("Endrik"));
        if (auto* calc = call.require<CalcExport>("Calc", this))
            calc(call.dataset(), masterId, Srm);
    }
    if (sheetOpen() && !Q_RLS.refresh())
        showDbError(Q_RLS.lastError());
    followRows();
}

// Lends a record to the card module for the length of the call. Notices that arrive meanwhile come
// through onNotice to viewAction, which needs view_ and lentCard_ set beforehand.
void TForm_Salary::openPersonCard() {
    if (!Q_RLS.isActive() || Q_RLS.recordCount() == 0)
        return;
    auto rec = std::make_unique<RecDll>();
    rec->RowGuid = Q_RLS.field(QStringLiteral("PersonId")).asVariant();
    rec->MessageID = 40;
    rec->Sheet = 0;
    try {
        // Looked up before the record is lent, so an error here leaves view_ and lentCard_ as they
        // were.
        rec->AccountID = GetTemaUnitID(Q_Var, QStringLiteral("A_70"));
    } catch (const db::DbException& e) {
        showDbError(e.error());
        return;
    }
    view_ = V_Wed;
    lentCard_ = rec.get();
    {
        ModuleCall call(Q_Var, QStringLiteral("Haldrin"));
        if (auto* card = call.require<exports::ObjectForm>("Doc_Prg", this))
            card(call.dataset(), handleOf(this), rec.get(), Srm);
    }
    // rec is destroyed when the method ends, and a later notice must not write through the old
    // pointer.
    lentCard_ = nullptr;
}

// DocID is the key of the pay card row itself, not of its employee. While OpenDocument runs,
// viewAction replaces it with the key of the row reached.
void TForm_Salary::openPayCard() {
    if (!Q_RLS.isActive() || Q_RLS.recordCount() == 0)
        return;
    auto rec = std::make_unique<RECDOC>();
    rec->DocID = Q_RLS.field(QStringLiteral("RowGuid")).asVariant();
    rec->MessageID = 40;
    rec->Mov = true;
    rec->Pst = true;
    lentDoc_ = rec.get();
    try {
        OpenDocument(Q_Var, handleOf(this), rec.get(), Srm);
    } catch (const db::DbException& e) {
        showDbError(e.error());
    }
    lentDoc_ = nullptr;
}

// The action's tool tip is the key under which REPORTNAME is read; an empty name runs nothing.
void TForm_Salary::Report(QAction* item) {
    try {
        const QString name = ReadMvl(Q_Var, Variant(item->toolTip()), Variant("REPORTNAME"));
        if (name.isEmpty())
            return;
        ReportRun(Q_Var, ReportParams(Q_Var, Variant(name)), Srm);
    } catch (const db::DbException& e) {
        showDbError(e.error());
    }
}

void TForm_Salary::exportExcel() {
    const QString path = AskXlsxPath(this);
    if (!path.isEmpty())
        exportTo(path);
}

bool TForm_Salary::exportTo(const QString& path) {
    auto* grid = qobject_cast<TmGrid*>(LevelViews->currentWidget());
    if (!grid) {
        showError(this, say(QStringLiteral("Таблица не записана в файл")));
        return false;
    }
    return ExportGridToExcel(this, *grid, path, say(QStringLiteral("Таблица не записана в файл")));
}

// Moves or refreshes the dataset of view_ for an open card and passes on the key of the row
// reached. With three cards, next from the first sets DocID to the second card's key. At either
// end prior() or next() gives false, and the record keeps its key.
qint64 TForm_Salary::viewAction(bool payCard, qint64 action) {
    db::Dataset* ds = view_ ? view_->dataset() : nullptr;
    if (!ds || !ds->isActive())
        return 0;
    bool moved = false;
    switch (action) {
    case 1:
        if (!ds->refresh())
            showDbError(ds->lastError());
        followRows();
        return 0;
    case 2:
        // On the payroll grid a new row must go through appendCard, which gives it key and month;
        // a plain append() would not.
        moved = view_ == V_Wed ? appendCard() : ds->append();
        break;
    case 4:
        moved = ds->prior();
        break;
    case 5:
        moved = ds->next();
        break;
    default:
        return 0;
    }
    if (!moved || ds->recordCount() == 0)
        return 0;
    const Variant rowGuid = ds->field(QStringLiteral("RowGuid")).asVariant();
    if (payCard && lentDoc_)
        lentDoc_->DocID = rowGuid;
    else if (!payCard && lentCard_)
        lentCard_->RowGuid = rowGuid;
    return 0;
}

// The order of the tests matters because lParam 1 has several meanings. A close request or a lost
// frame focus with 1 has to be taken out first, or on the payroll level it would pass for action
// 1, a refresh.
qint64 TForm_Salary::onNotice(int wParam, qint64 lParam) {
    const bool rowAction = lParam == 1 || lParam == 2 || lParam == 4 || lParam == 5;
    if (wParam == notice::CloseRequest && lParam == 1)
        return TModuleForm::onNotice(wParam, lParam);
    if (wParam == notice::FrameFocusLost && lParam == 1)
        return 0; // the options panel belongs to the employee list
    if (wParam == notice::Work && lParam == 3) {
        exportExcel();
        return 0;
    }
    if (wParam == 903 && rowAction)
        return viewAction(false, lParam);
    if (rowAction && activeLevel() == L_Wed) {
        // openPayCard does not set view_, so it is set here before the action runs.
        view_ = V_Wed;
        return viewAction(true, lParam);
    }
    return TModuleForm::onNotice(wParam, lParam);
}

} // namespace zelm::ostrik
