/*
 * Runs the trade window and the services its tabs share. The constructor builds the tabs in page
 * order, while prepare loads what depends on the host record Srm: the user, the colours, the
 * rights and the role menu, and then lets the tabs prepare themselves. From then on the tabs call
 * back into the window for dressing, layouts, currencies, export and opening documents. An
 * application-wide event filter turns Esc into BreakFlg, which stays set until a row loop clears
 * it.
 */
#include "U_Form_Main.h"

#include "TradeSheet.h"
#include "TradeSheets.h"
#include "controls/ColorScheme.h"
#include "controls/GridColor.h"
#include "controls/GridExcel.h"
#include "controls/U_cxGrid.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "platform/Window.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_mBtn.h"
#include "runtime/RoleMenu.h"
#include "runtime/UserAction.h"
#include "runtime/mLang.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelm::brunex {

namespace {
// The role codes that open the receipts, shift and planning tabs.
struct RightSheet {
    // Must be spelled as the name given to addPage; an unknown name finds no sheet and its rule is
    // skipped without a message.
    const char* sheet;
    const char* role;
};
// Only the tabs listed here are checked. A tab added to the window without a row here is open to
// every user.
constexpr RightSheet rightSheets[] = {{"Sheet_2001", "2001"}, {"Sheet_2002", "2002"}, {"Sheet_2003", "2003"}};
} // namespace

// The tabs are built while UserID and Color still have their default values. Sheet functions can
// therefore create widgets here, but whatever depends on the user or the scheme has to wait for
// prepareSheet.
TForm_Main::TForm_Main(db::Connection& connection)
    : conn(connection), Q_Var(connection), Sql_Help(connection) {
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(QStringLiteral("Торговля"));
    LangSection = P;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    outer->addWidget(PageControl);
    // This button is never shown. It is dressed once in prepare and then handed to ApplyPanelColor
    // whenever a panel is coloured.
    colorProbe_ = new TmBtn(this);
    colorProbe_->hide();

    // The role menu: only a modal window fills it (prepare), and only then is its button shown.
    P_Menu = new QMenu(this);
    P_Menu->setObjectName(QStringLiteral("P_Menu"));
    Btn_Menu = new TmBtn(PageControl);
    Btn_Menu->setObjectName(QStringLiteral("Btn_Menu"));
    Btn_Menu->setText(QStringLiteral("Меню"));
    Btn_Menu->setFocusPolicy(Qt::NoFocus);
    connect(Btn_Menu, &QToolButton::clicked, this,
            [this] { P_Menu->popup(Btn_Menu->mapToGlobal(QPoint(0, Btn_Menu->height()))); });
    PageControl->setCornerWidget(Btn_Menu, Qt::TopRightCorner);
    Btn_Menu->hide();

    addPage("Sheet_2005", "   Журнал продаж   ", NewSheet_2005(*this));
    addPage("Sheet_2006", "   Журнал покупателей   ", NewSheet_2006(*this));
    addPage("Sheet_2001", "   Чеки   ", NewSheet_2001(*this));
    addPage("Sheet_2002", "   Смена   ", NewSheet_2002(*this));
    addPage("Sheet_2003", "   Закупки   ", NewSheet_2003(*this));
    addPage("Sheet_StockGoods", "   Товары в складах   ", NewSheet_StockGoods(*this));
    addPage("Sheet_Reserve", "  Резерв товаров   ", NewSheet_Reserve(*this));
    // The filter sits on the application because key presses go to the focused control, not to the
    // window around it.
    qApp->installEventFilter(this);
}

// The tabs hold a reference to this window and may use its queries. Left to the QWidget base they
// would be deleted only after Q_Var and Sql_Help were gone, so they are deleted here. A null sheet
// is harmless to delete.
TForm_Main::~TForm_Main() {
    qApp->removeEventFilter(this);
    // The tabs' grids go before the datasets the tabs hold.
    for (Page& p : pages_)
        delete p.sheet;
}

// A tab that was not made is still recorded, but gets no page. Positions in pages_ can therefore
// differ from tab indexes, which is why other methods look the index up with indexOf.
void TForm_Main::addPage(const char* name, const char* caption, TradeSheet* sheet) {
    const QString title = QString::fromUtf8(caption);
    pages_.push_back({QString::fromLatin1(name), title, sheet});
    if (!sheet)
        return;
    sheet->setObjectName(QString::fromLatin1(name));
    PageControl->addTab(sheet, title);
}

// Null means either an unknown name or a tab that was not made; callers cannot tell the two apart.
TradeSheet* TForm_Main::sheet(const QString& name) const {
    for (const Page& p : pages_)
        if (p.name == name)
            return p.sheet;
    return nullptr;
}

bool TForm_Main::sheetVisible(const QString& name) const {
    TradeSheet* s = sheet(name);
    const int index = s ? PageControl->indexOf(s) : -1;
    return index >= 0 && PageControl->isTabVisible(index);
}

// Date_Cur counts days from 30 December 1899, so 45000 is 15 March 2023; the cast drops any time
// of day. Zero counts as no date, and an invalid result also falls back to today.
QDate TForm_Main::workingDate() const {
    const QDate d = Srm && Srm->Date_Cur != 0 ? QDate(1899, 12, 30).addDays(qint64(Srm->Date_Cur)) : QDate();
    return d.isValid() ? d : QDate::currentDate();
}

QString TForm_Main::text(const QString& russian) {
    return Translate(Q_Var, P, russian);
}

bool TForm_Main::setting(const char* name) {
    return Srm && ReadLvl(Q_Var, Srm->VarID, Variant(QString::fromLatin1(name)));
}

// The order matters: applyRights needs UserID, and the tabs' prepareSheet uses Color and the
// dressed probe button. The flag ok is set as the last step, so an exception that guarded catches
// on the way makes the method return false.
bool TForm_Main::prepare() {
    if (!Srm)
        return false;
    bool ok = false;
    guarded(this, [&] {
        UserID = GetObjectID(Q_Var, Variant("USERS"), Srm->Login);
        Color = LoadFormColorScheme(Q_Var, Srm, TColorSchemeKind::Form);
        ApplyBtnColor(colorProbe_, Color);
        applyRights();
        if (TypeInterFace == 3) {
            FillRoleMenu(P_Menu, Q_Var, App, this, Srm);
            Btn_Menu->setVisible(!P_Menu->isEmpty());
        }
        // Tabs hidden by the rights are prepared as well, so their code must work for a user
        // without the role.
        for (Page& p : pages_)
            if (p.sheet)
                p.sheet->prepareSheet();
        // Index 0 is the first tab that was made, which is not necessarily the first one asked
        // for.
        PageControl->setCurrentIndex(0);
        ok = true;
    });
    prepared_ = ok;
    return ok;
}

void TForm_Main::applyRights() {
    // The one edition that sees every tab; only its first letter is compared.
    const bool everyTab = Srm->UID.toString().startsWith(QLatin1Char('S'));
    for (const RightSheet& r : rightSheets) {
        TradeSheet* s = sheet(QString::fromLatin1(r.sheet));
        if (!s)
            continue;
        // The role is looked up in the database only when the edition does not already open every
        // tab.
        const bool allowed = everyTab || CheckMskPart(Q_Var, Variant("ROLESUSER"), UserID,
                                                      Variant(QString::fromLatin1(r.role)));
        // Hiding keeps the page in the tab widget, so indexOf still finds it and sheetVisible can
        // report its state.
        PageControl->setTabVisible(PageControl->indexOf(s), allowed);
    }
}

void TForm_Main::dressPanel(QWidget* panel) {
    ApplyPanelColor(panel, Color, colorProbe_);
}

void TForm_Main::dressGrid(TmGrid* grid) {
    ApplyGridColor(grid, Color);
}

// The saved layout is loaded before the signals are connected, so column changes made by the load
// are not written back. Call this once per grid, as a second call would connect the handlers
// again. The handlers keep their own copies of file and section.
void TForm_Main::keepLayout(TmGrid* grid, const QString& section, bool saveMoves) {
    if (!Srm)
        return;
    const QString file = GridLayoutFile(*Srm);
    ViewLoadColumns(*grid, file, section);
    if (saveMoves)
        connect(grid, &TmGrid::columnMoved, this,
                [grid, file, section](TmGridColumn* c) { ViewSaveColumnState(*grid, file, section, c); });
    connect(grid, &TmGrid::columnResized, this,
            [grid, file, section](TmGridColumn* c) { ViewSaveColumnWidth(*grid, file, section, c); });
}

void TForm_Main::exportGrid(const TmGrid* grid) {
    const QString path = AskXlsxPath(this);
    if (!path.isEmpty() && grid)
        ExportGridToExcel(this, *grid, path, text(QStringLiteral("Файл не записан")));
}

// Leaves the box empty and throws if the query fails, so the caller has to be ready for a
// DbException. The shared Sql_Help is closed before returning, free for the next user. A code such
// as " 12 " is trimmed and stored as the number 12; one that is not a number is stored as 0.
void TForm_Main::fillCurrencies(QComboBox* box, QLabel* label) {
    box->clear();
    Sql_Help.setSql(QStringLiteral("select Code::text, coalesce(Title, '') from dbo.Object "
                                   "where ClassID = 'RATEMONEY' order by Code"));
    if (!Sql_Help.open())
        throw db::DbException(Sql_Help.lastError());
    for (bool row = Sql_Help.first(); row; row = Sql_Help.next())
        box->addItem(Sql_Help.value(1).toString(), Sql_Help.value(0).toString().trimmed().toInt());
    Sql_Help.close();
    // Under a single currency the box is hidden but still filled and set to its first item, so
    // code reading the current currency needs no special case.
    const bool single = setting("VALUTESINGLE");
    box->setVisible(!single);
    if (label)
        label->setVisible(!single);
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// Without formAsParent the opener gets handle 0 instead of this window's handle.
void TForm_Main::openDocument(const Variant& docId, bool formAsParent) {
    guarded(this, [&] { OpenDocument(Q_Var, formAsParent ? handleOf(this) : 0, docId, Srm); });
}

void TForm_Main::openCard(const Variant& objectId, bool formAsParent) {
    guarded(this, [&] { OpenObjectCard(Q_Var, formAsParent ? handleOf(this) : 0, objectId, Srm); });
}

// The export request ends here with 0; other notices go on to the base class.
qint64 TForm_Main::onNotice(int wParam, qint64 lParam) {
    if (wParam == notice::Work && lParam == 3) {
        exportActive();
        return 0;
    }
    return TModuleForm::onNotice(wParam, lParam);
}

// The host's export request: the receipts or the shifts while their tab is active; on the other tabs the
// dialog is shown and nothing is written.
void TForm_Main::exportActive() {
    auto* active = qobject_cast<TradeSheet*>(PageControl->currentWidget());
    TmGrid* grid = active ? active->hostExportGrid() : nullptr;
    const QString path = AskXlsxPath(this);
    if (!path.isEmpty() && grid)
        ExportGridToExcel(this, *grid, path, text(QStringLiteral("Файл не записан")));
}

// The window previews the keys of its controls: Esc stops a running row loop.
bool TForm_Main::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the events of the whole application, so the watched object must be this
    // window or a widget inside it. isAncestorOf is false across windows, so Esc in a separate
    // dialog does not stop a loop here. The event is passed on, and Esc keeps its usual effect in
    // the control.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)))
            BreakFlg = true;
    }
    return TModuleForm::eventFilter(watched, event);
}

} // namespace zelm::brunex
