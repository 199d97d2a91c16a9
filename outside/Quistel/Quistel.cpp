// Quistel: the plain document view of the suite's stand-ins, for documents whose kind names no module of
// its own. Shows the document named by DocID of the request, its title and its postings, modally.
#include "outside/common/Guarded.h"
#include "platform/Modal.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmVar.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zelm;

namespace {

// The constructor does all the work: it builds the widgets, then fills them from two queries, so
// the view already holds its data when Doc_Prg runs it modally.
class DocumentView : public QDialog {
public:
    DocumentView(db::Connection& c, const Variant& docId) {
        setObjectName(QStringLiteral("TForm_Quistel"));
        setWindowTitle(QStringLiteral("Документ"));
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(this);
        title->setObjectName(QStringLiteral("L_Title"));
        layout->addWidget(title);
        auto* rows = new QTableWidget(0, 4, this);
        rows->setObjectName(QStringLiteral("Grid"));
        rows->setHorizontalHeaderLabels({QStringLiteral("Счет"), QStringLiteral("Кор.счет."),
                                         QStringLiteral("Операция"), QStringLiteral("Сумма")});
        rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
        rows->verticalHeader()->hide();
        rows->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(rows, 1);
        auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
        close->setObjectName(QStringLiteral("Btn_Exit"));
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(close, 0, Qt::AlignRight);
        resize(560, 320);
        // The widgets exist before any query runs, so a database error caught here still leaves a
        // dialog that can be shown and closed.
        outside::guarded(this, [&] {
            db::Query q(c);
            // An id that is no GUID is replaced by null, because the ::uuid cast would fail on it.
            // With null, SourceID = $1 matches no row and the grid stays empty.
            const Variant id = outside::isGuid(docId) ? docId : Variant::null();
            q.setSql(QStringLiteral("select coalesce(dbo.DocTitle($1::uuid), '')"));
            q.setParams({id});
            // open() reports failure by its result; throwing leaves the block at once, so no later
            // step reads a failed query.
            if (!q.open())
                throw db::DbException(q.lastError());
            // The title is copied into the label before the same query object is given its second
            // statement.
            title->setText(q.rowCount() ? q.value(0).toString() : QString());
            // The debit rows of the document's entries, one per entry.
            q.setSql(QStringLiteral(
                "select coalesce(Unit::text, ''), coalesce(Cor::text, ''),"
                " coalesce(dbo.ObjectTitle(1, UnitActionID), ''), Pul_D_A::numeric(19, 2)::text"
                " from dbo.UnAct where SourceID = $1::uuid and Side = 1 order by Ord"));
            q.setParams({id});
            if (!q.open())
                throw db::DbException(q.lastError());
            // When there are no postings first() gives false and the loop adds nothing.
            for (bool ok = q.first(); ok; ok = q.next()) {
                const int r = rows->rowCount();
                // The row has to exist before its cells are set, as QTableWidget drops items
                // placed outside its range. The four columns follow the select list, and an amount
                // of 150 arrives as "150.00" from the numeric(19, 2) cast.
                rows->insertRow(r);
                for (int col = 0; col < 4; ++col)
                    rows->setItem(r, col, new QTableWidgetItem(q.value(col).toString()));
            }
        });
    }
};

} // namespace

// Without a dataset, a connection or a request it returns silently and shows nothing.
ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle, RECDOC* PD, VarSrm*) {
    if (!DS || !DS->connection() || !PD)
        return;
    DocumentView view(*DS->connection(), PD->DocID);
    runModal(&view);
}
