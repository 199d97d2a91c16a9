// The goods window's print menu of report objects, the reports it starts, and the spreadsheet export of
// the list shown.
#include "U_Form_MS.h"

#include "controls/GridExcel.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "runtime/U_Report.h"
#include "runtime/UserAction.h"

#include <QStackedWidget>

namespace zelm::kelvane {

// The menu is emptied before the query opens, so the entries of an earlier role are gone even when
// the query fails.
void TForm_MS::LoadPopup(const QString& role) {
    P_Print.clear();
    guarded(this, [&] {
        // Read by position below: column 0 is the object's id, 1 its title or, without one, its
        // code, and 2 the report name, turned from null to an empty string.
        Sql_Help_.setSql(
            QStringLiteral("select o.RowGuid::text, coalesce(o.Title, o.Code::text),"
                           " coalesce(dbo.GetMvl(o.RowGuid, 'REPORTNAME'), '') from dbo.Object o"
                           " where o.ClassID = 'BALANSREPORT' and dbo.GetLvl(o.RowGuid, 'ACTIVE') = 1"
                           " and dbo.MskPart('ROLESREPORT', o.RowGuid, $1) = 1 order by o.Code"));
        Sql_Help_.setParams({Variant(role)});
        if (!Sql_Help_.open())
            throw db::DbException(Sql_Help_.lastError());
        for (bool row = Sql_Help_.first(); row; row = Sql_Help_.next()) {
            QAction* a = P_Print.addAction(Sql_Help_.value(1).toString());
            a->setToolTip(Sql_Help_.value(0).toString());
            const QString report = Sql_Help_.value(2).toString().trimmed();
            // A report object without a template is listed but does nothing.
            if (!report.isEmpty())
                connect(a, &QAction::triggered, this, [this, report] { runReport(report); });
        }
    });
    // Without a report the button would do nothing; the sheets print their own report even then.
    const int m = moduleState().WindowMode;
    // With an empty menu in the two sheet modes neither branch runs, and the button keeps the
    // state it had.
    if (!P_Print.isEmpty())
        Btn_Prn->setEnabled(true);
    else if (m != mode::Inventory && m != mode::Resort)
        Btn_Prn->setEnabled(false);
}

void TForm_MS::runReport(const QString& reportName) {
    if (reportName.isEmpty())
        return;
    const KelvaneState& st = moduleState();
    const bool sheet = st.WindowMode == mode::Inventory || st.WindowMode == mode::Resort;
    // The sheets' report is bound to one stock, so without a chosen stock nothing is started.
    if (sheet && st.CurrentStockID.isBlank())
        return;
    guarded(this, [&] {
        QStringList params = ReportParams(Q_Var_, Variant(reportName));
        // The stock and the date follow the parameters from ReportParams, in this order; 5 March
        // 2024 goes as 20240305.
        if (sheet)
            params << st.CurrentStockID.toString() << st.StocktakingDate.toString(QStringLiteral("yyyyMMdd"));
        ReportRun(Q_Var_, params, Srm);
    });
}

void TForm_MS::printClick() {
    const int m = moduleState().WindowMode;
    if (P_Print.isEmpty() && (m == mode::Inventory || m == mode::Resort)) {
        runReport(QStringLiteral("Report_Stocktaking"));
        return;
    }
    // The menu opens at the button's lower left corner. An empty menu outside the sheet modes gets
    // this far and shows nothing.
    if (!P_Print.isEmpty())
        P_Print.popup(Btn_Prn->mapToGlobal(QPoint(0, Btn_Prn->height())));
}

TmGrid* TForm_MS::inwSheet() const {
    return inw ? inw->sheet() : nullptr;
}

// Null when the current page is not a TmGrid. The stocktaking page is a container, so its grid is
// fetched from the sheet inside it, which may not exist yet.
TmGrid* TForm_MS::activeGrid() const {
    QWidget* level = Grid->currentWidget();
    if (level == L_Inwent)
        return inwSheet();
    return qobject_cast<TmGrid*>(level);
}

void TForm_MS::exportExcel() {
    TmGrid* grid = activeGrid();
    if (!grid)
        return;
    const QString path = AskXlsxPath(this);
    // An empty path means no file was chosen, and nothing is written.
    if (!path.isEmpty())
        ExportGridToExcel(this, *grid, path, text(QStringLiteral("Файл не записан")));
}

} // namespace zelm::kelvane
