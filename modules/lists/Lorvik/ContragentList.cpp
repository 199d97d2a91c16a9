// The list level: its view, its layout kept per user, the load with the toolbar's filters, the search,
// the currency and the filter boxes.
#include "ContragentSql.h"
#include "U_Form_Contragent.h"

#include "controls/U_cxGrid.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "platform/BusyCursor.h"
#include "platform/Window.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/UserAction.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>

namespace zelm::lorvik {

namespace {
// Loading and saving the layout must use the same section, or saved places and widths are not
// found again.
const QString layoutSection = QStringLiteral("LORVIK_HUX");
} // namespace

// Builds the grid over Q_Contragent, which may still be closed here: openList() fills it later.
// The grid is then registered as a level, so the shared load and search commands can reach it.
void TForm_Contragent::buildList() {
    V_Hux = new TmGrid(Grid);
    V_Hux->setObjectName(QStringLiteral("V_Hux"));
    V_Hux->setReadOnly(true);
    V_Hux->setMultiSelect(true);
    V_Hux->setFooterVisible(true);
    V_Hux->setDataset(&Q_Contragent);
    struct Col {
        const char* name;
        const char* caption;
        const char* field;
        int width;
    };
    // The field must match a column name of the statement in ContragentSql.cpp. The name is what
    // columnByName() looks up below, so renaming a column here means changing those calls too.
    const Col cols[] = {{"V_Hux_Rowguid", "ID Контрагента", "RowGuid", 80},
                        {"C_Code_Hux", "Код", "Code", 70},
                        {"V_Title_Hux", "Контрагент", "Title", 220},
                        {"V_Hux_Group", "Группа", "Title_Group", 120},
                        {"V_Hux_Pul_D_E", "Нам должны", "Pul_D", 100},
                        {"V_Hux_Pul_C_E", "Мы должны", "Pul_C", 100},
                        {"V_Hux_DateLast", "Дата операции", "DateLast", 115},
                        {"V_Hux_TorgAgent", "Торговый агент", "TorgAgent", 120},
                        {"V_Hux_CodeTer", "Территория", "CodeTer", 110},
                        {"V_Hux_Street", "Адрес", "Street", 160},
                        {"V_Hux_Telefon", "Телефон", "TELEFON", 100},
                        {"V_Hux_Comment", "Примечание", "Comment", 160}};
    for (const Col& c : cols)
        V_Hux->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width,
                         QString::fromLatin1(c.name));
    // Hidden from the user only: the card and the deletion still read RowGuid from the row to know
    // which counterparty is meant.
    V_Hux->columnByName(QStringLiteral("V_Hux_Rowguid"))->setVisible(false);
    V_Hux->columnByName(QStringLiteral("C_Code_Hux"))->setAlignment(Qt::AlignCenter);
    V_Hux->columnByName(QStringLiteral("V_Title_Hux"))->setFooter(TSummaryKind::skCount);
    V_Hux->columnByName(QStringLiteral("V_Hux_DateLast"))->setAlignment(Qt::AlignCenter);
    for (const char* amount : {"V_Hux_Pul_D_E", "V_Hux_Pul_C_E"}) {
        TmGridColumn* c = V_Hux->columnByName(QString::fromLatin1(amount));
        // The statement splits one balance over two columns: 150 gives Pul_D 150 and Pul_C 0, -40
        // gives 0 and 40. Showing zero as empty leaves just the side that applies.
        c->setZeroAsEmpty(true);
        c->setDisplayFormat(QStringLiteral("0.00"));
        c->setFooter(TSummaryKind::skSum, QStringLiteral("0.00"));
        c->setGroupSummary(TSummaryKind::skSum, QStringLiteral("0.00"));
    }
    V_Hux->groupBy(V_Hux->columnByName(QStringLiteral("V_Hux_Group")));
    // The view can be clicked before the first load or when nothing was found, so both states are
    // ruled out before the card opens.
    connect(V_Hux->view(), &QTreeView::doubleClicked, this, [this] {
        if (Q_Contragent.isActive() && Q_Contragent.recordCount() > 0)
            openCard(V_Hux, QStringLiteral("RowGuid"));
    });

    // The row menu: the sales agent's card is not offered here.
    P_Agent = new QMenu(this);
    P_Agent->setObjectName(QStringLiteral("P_Agent"));
    P_Agent->addAction(QStringLiteral("Карточка агента"))->setEnabled(false);
    V_Hux->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(V_Hux->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { P_Agent->popup(V_Hux->view()->viewport()->mapToGlobal(at)); });

    // This level sets no activated handler, unlike the debt levels: its grid is its own page and
    // has nothing to switch.
    Level list;
    list.page = V_Hux;
    list.load = [this] { GoodsLoad(); };
    list.search = [this](const QString& t) {
        // The numeric flag decides the order of the codes: as numbers 9 comes before 10, as text
        // after it. The statement casts each code to bigint in that case, which would fail on a
        // code with letters.
        const SqlText s = searchStatement(Variant::date(Srm->Date_Cur), currentCurrency(), t,
                                          IsNumericClass(Q_Var, Variant(QStringLiteral("CONTRAGENT"))));
        openList(s.text, s.params);
    };
    addLevel(list, QStringLiteral("Партнеры"));
}

// The stored layout is applied before the signals are connected, so applying it cannot itself
// cause writes to the file. Srm must be set by then, and the columns must exist, so buildList()
// has to run first.
void TForm_Contragent::keepListLayout() {
    const QString file = GridLayoutFile(*Srm);
    ViewLoadNamedColumns(*V_Hux, file, layoutSection);
    // Every column's place moves with one: all are written.
    connect(V_Hux, &TmGrid::columnMoved, this, [this, file] {
        for (int i = 0; i < V_Hux->columnCount(); ++i)
            ViewSaveNamedColumnState(file, layoutSection, V_Hux->column(i));
    });
    // A new width concerns one column, so only that one is written.
    connect(V_Hux, &TmGrid::columnResized, this,
            [file](TmGridColumn* c) { ViewSaveNamedColumnWidth(file, layoutSection, c); });
}

// No selection gives 0, the first entry gives ownCurrency (-1) whatever its item data holds, and
// other entries give the code kept in their data.
int TForm_Contragent::currentCurrency() const {
    const int index = C_Valute->currentIndex();
    if (index < 0)
        return 0;
    if (index == 0)
        return ownCurrency;
    return C_Valute->itemData(index).toInt();
}

// A cleared selection falls back to the first entry. The value is therefore read from the box's
// current index and not from the argument, which may still be -1.
void TForm_Contragent::currencyChosen(int index) {
    if (index < 0)
        C_Valute->setCurrentIndex(0);
    guarded(this, [&] {
        WriteIvl(Q_Var, Srm->VarID, Variant(QStringLiteral("HUXFORMVALUTE")),
                 C_Valute->itemData(C_Valute->currentIndex()).toInt());
    });
}

// The two Work notices to the host window enclose the load, so the order of the three calls
// matters. Without Srm the window handle is 0.
void TForm_Contragent::Btn_LoadClick() {
    const WindowHandle host = Srm ? WindowHandle(Srm->FrmHnd.toInt64()) : 0;
    sendNotice(host, notice::Work, 0);
    GoodsLoad(QStringLiteral("Code"));
    sendNotice(host, notice::Work, 1);
}

// Serves whichever level is on show. On another level the call is passed to that level's own load
// and the order field is ignored; a page without a load does nothing.
void TForm_Contragent::GoodsLoad(const QString& field) {
    if (!onListLevel()) {
        for (const Level& l : levels_)
            if (l.page == Grid->currentWidget() && l.load)
                l.load();
        return;
    }
    // The filter is filled by position: group, territory, agent. All three are strings, so a
    // swapped pair would compile and filter by the wrong attribute. An empty box leaves its
    // condition open.
    const SqlText s = listStatement(Variant::date(Srm->Date_Cur), currentCurrency(),
                                    {C_Group->text(), C_Ter->text(), C_TorgAgent->text()}, field);
    openList(s.text, s.params);
}

// The text goes to the level on show, which decides how to search; a level without a search
// ignores it.
void TForm_Contragent::C_SearchStart() {
    for (const Level& l : levels_)
        if (l.page == Grid->currentWidget() && l.search)
            l.search(C_Search->text());
}

// Load and search both end here, so each replaces the other's rows. The dataset is closed before
// its statement changes, and a failed open becomes an exception for guarded(). The parameters are
// taken by value so that they can be moved on.
void TForm_Contragent::openList(const QString& sql, std::vector<Variant> params) {
    guarded(this, [&] {
        BusyCursor wait;
        Q_Contragent.close();
        Q_Contragent.setSql(sql);
        Q_Contragent.setParams(std::move(params));
        if (!Q_Contragent.open())
            throw db::DbException(Q_Contragent.lastError());
    });
}

// Lets the user choose a code of the class for one filter box. With the MOLPERSON setting on,
// class MOL is looked up as PERSON instead. The box is only filled: the list changes at the next
// load.
void TForm_Contragent::pickFilter(QLineEdit* box, const QString& className) {
    guarded(this, [&] {
        QString cls = className;
        if (cls == u"MOL" && setting("MOLPERSON"))
            cls = QStringLiteral("PERSON");
        const Variant code =
            DomainCodeDlg(Q_Var, Variant(cls), Variant(1), Variant(), Variant(), Variant(0), Srm);
        // A blank answer leaves the earlier filter in place and does not clear it.
        if (!code.isBlank())
            box->setText(code.toString().trimmed());
    });
}

} // namespace zelm::lorvik
