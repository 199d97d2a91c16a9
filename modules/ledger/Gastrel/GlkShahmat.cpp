/*
 * Lays out the chess sheet's tab and fills it with two statements. The first reads one turnover
 * per account pair for the chosen period and side; the pairs are then gathered into arrays, from
 * which the second makes the rows. The grid's columns are built between the two from the accounts
 * found, so the column fields and the second statement must agree on the number and order of those
 * accounts.
 */
#include "GlkShahmat.h"

#include "GlkJournalSql.h"
#include "GlkTools.h"

#include "controls/GridExcel.h"
#include "controls/mBtn.h"
#include "controls/mDateEdit.h"
#include "controls/mGrid.h"
#include "controls/mPeriod.h"
#include "platform/BusyCursor.h"
#include "runtime/ZelmLibDialogs.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelm::gastrel {

namespace {

const QString cellFormat = QStringLiteral(",0.00;-,0.00");

} // namespace

TabShahmat::TabShahmat(db::Connection& connection, QWidget* parent)
    : QWidget(parent), Sql_Help(connection), Q_Shah(&connection) {
    setObjectName(QStringLiteral("T_Shahmat"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    QWidget* panel = toolPanel(this, "Panel_Shah");
    // The cast is unchecked and relies on toolPanel giving the panel a horizontal box layout.
    auto* row = static_cast<QHBoxLayout*>(panel->layout());
    Btn_Shah = addToolButton(panel, "Btn_Shah", QStringLiteral("Загрузка"));
    Btn_ShahToXls = addToolButton(panel, "Btn_ShahToXls", QStringLiteral("Excel"));
    row->addWidget(new QLabel(QStringLiteral("С"), panel));
    Date_1_Shah = dateEdit(panel, "Date_1_Shah");
    row->addWidget(Date_1_Shah);
    row->addWidget(new QLabel(QStringLiteral("ПО"), panel));
    Date_2_Shah = dateEdit(panel, "Date_2_Shah");
    row->addWidget(Date_2_Shah);
    mPeriod1 = new TmPeriod(panel);
    mPeriod1->setObjectName(QStringLiteral("mPeriod1"));
    mPeriod1->setText(QStringLiteral("Период"));
    row->addWidget(mPeriod1);
    Ch_DBT = new QRadioButton(QStringLiteral("Дебетовые обороты"), panel);
    Ch_DBT->setObjectName(QStringLiteral("Ch_DBT"));
    // The two radio buttons share a parent, so Qt lets only one be checked at a time. setDebit
    // relies on this: it checks one and never unchecks the other.
    Ch_DBT->setChecked(true);
    Ch_CRT = new QRadioButton(QStringLiteral("Кредитовые обороты"), panel);
    Ch_CRT->setObjectName(QStringLiteral("Ch_CRT"));
    row->addWidget(Ch_DBT);
    row->addWidget(Ch_CRT);
    row->addStretch(1);
    page->addWidget(panel);
    G_Shah = dataGrid(this, "G_Shah");
    // The grid is bound once; each load closes and reopens this same dataset under new columns.
    G_Shah->setDataset(&Q_Shah);
    page->addWidget(G_Shah, 1);
    connect(Btn_Shah, &QToolButton::clicked, this, &TabShahmat::Btn_ShahClick);
    connect(Btn_ShahToXls, &QToolButton::clicked, this, [this] {
        const QString path = AskXlsxPath(this);
        if (!path.isEmpty())
            ExportGridToExcel(this, *G_Shah, path, QStringLiteral("Таблица не записана в файл"));
    });
    // Choosing a period only fills the two dates. The sheet keeps its old figures until the load
    // button is clicked.
    mPeriod1->OnDateChange = [this](TmPeriod* p) { setPeriod(p->Date_1.date(), p->Date_2.date()); };
}

void TabShahmat::setPeriod(const QDate& first, const QDate& last) {
    Date_1_Shah->setDate(first);
    Date_2_Shah->setDate(last);
}

void TabShahmat::setDebit(bool debit) {
    (debit ? Ch_DBT : Ch_CRT)->setChecked(true);
}

TmGridColumn* TabShahmat::CreateItem(TmGrid& Grid, const QString& FieldName, int Width,
                                     const QString& TitleName) {
    return Grid.addColumn(FieldName, TitleName, Width);
}

void TabShahmat::Btn_ShahClick() {
    BusyCursor busy;
    // Emptied before the new query, so that a failure leaves a blank grid and not the previous
    // period's figures beside the new dates.
    Q_Shah.close();
    G_Shah->clearColumns();
    const bool debit = Ch_DBT->isChecked();
    // The postings are read once, grouped per account pair; the sheet turns those pairs into its rows.
    Sql_Help.setSql(chessPairsSql(debit));
    Sql_Help.setParams({isoDate(Date_1_Shah->date()), isoDate(Date_2_Shah->date())});
    if (!Sql_Help.open()) {
        ShowInfo(Sql_Help.lastError().text());
        return;
    }
    // Null gives a null QString. Braces are dropped, so an identifier written as {x} goes into the
    // arrays as x.
    auto text = [this](int field) {
        if (Sql_Help.isNull(field))
            return QString();
        QString s = Sql_Help.value(field).toString();
        s.remove(u'{');
        s.remove(u'}');
        return s;
    };
    // The first four lists grow by one per row, so the same index in each describes one pair; ids
    // and codes grow by one per account and become the columns.
    QStringList units, cors, pairCodes, sums, ids, codes;
    for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next()) {
        const QString unit = text(0);
        units << unit;
        cors << text(1);
        pairCodes << (Sql_Help.isNull(2) ? QString() : Sql_Help.value(2).toString());
        sums << text(3);
        // Only the last identifier is compared, which relies on the rows of one account coming
        // together. Units a, a, b give two columns; a, b, a would give three.
        if (ids.isEmpty() || ids.last() != unit) {
            ids << unit;
            codes << Sql_Help.value(4).toString();
        }
    }
    G_Shah->beginUpdate();
    CreateItem(*G_Shah, QStringLiteral("Unit"), 100, QStringLiteral("Счет"))->setAlignment(Qt::AlignCenter);
    auto amount = [this](const QString& field, const QString& caption) {
        TmGridColumn* c = CreateItem(*G_Shah, field, 100, caption);
        c->setDisplayFormat(cellFormat);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        c->setFooter(TSummaryKind::skSum, cellFormat);
    };
    // Fields are numbered from 1 in the order of ids: three accounts make A_1, A_2 and A_3,
    // followed by A_Sum.
    for (int i = 0; i < codes.size(); ++i)
        amount(QStringLiteral("A_%1").arg(i + 1), codes[i]);
    amount(QStringLiteral("A_Sum"),
           debit ? QStringLiteral("Итого по дебету") : QStringLiteral("Итого по кредиту"));
    G_Shah->endUpdate();
    Q_Shah.setSql(chessSheetSql(int(codes.size())));
    // The order here is that of the statement's parameters, with the account list ahead of the
    // sums. The four pair lists must have equal lengths to stay matched.
    Q_Shah.setParams({Variant(arrayLiteral(units)), Variant(arrayLiteral(cors)),
                      Variant(arrayLiteral(pairCodes)), Variant(arrayLiteral(ids)),
                      Variant(arrayLiteral(sums))});
    if (!Q_Shah.open())
        ShowInfo(Q_Shah.lastError().text());
    G_Shah->fitToContent();
}

} // namespace zelm::gastrel
