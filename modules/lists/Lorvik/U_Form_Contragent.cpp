// The counterparty list's frame: its toolbar, levels, life cycle, the host's requests, keys, the print
// menu, the form's options and the spreadsheet export.
#include "U_Form_Contragent.h"

#include "DebtLevels.h"
#include "controls/ColorScheme.h"
#include "controls/GridColor.h"
#include "controls/GridExcel.h"
#include "controls/RyMenus.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/RoleMenu.h"
#include "runtime/U_Report.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibValues.h"
#include "runtime/mLang.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelm::lorvik {

namespace {
// The section under which text() looks up its translations; the form's LangSection is set to the
// same value.
const QString section = QStringLiteral("Контрагенты");
} // namespace

// buildUi has to come before TDebtLevels, whose levels go through addLevel into the Grid that
// buildUi creates.
TForm_Contragent::TForm_Contragent(db::Connection& connection)
    : Q_Var(connection), Sql_Help(connection), Q_Contragent(&connection) {
    setObjectName(QStringLiteral("Form_Contragent"));
    setWindowTitle(QStringLiteral("Конрагенты"));
    LangSection = section;
    buildUi();
    new TDebtLevels(*this); // adds its levels to the grid; a child of the form
}

// The application-wide filter is taken off first, so that events raised while the grid is torn
// down no longer reach eventFilter. V_Hux is deleted by hand because Qt would delete it as a child
// only in the base destructor, after the member Q_Contragent is already gone.
TForm_Contragent::~TForm_Contragent() {
    qApp->removeEventFilter(this);
    delete V_Hux; // before its dataset
}

// A failed lookup falls back to the Russian text, so a caption can be asked for without stopping
// the action that needs it.
QString TForm_Contragent::text(const QString& russian) {
    try {
        return Translate(Q_Var, section, russian);
    } catch (const std::exception&) {
        return russian;
    }
}

// Reads a yes/no option of the form by its name; without Srm each option counts as off.
bool TForm_Contragent::setting(const char* name) {
    return Srm && ReadLvl(Q_Var, Srm->VarID, Variant(QString::fromLatin1(name)));
}

// Adds a label and an edit to the end of the toolbar, so the panel's layout must already exist and
// the order of the calls is the order on screen. The label is handed out only when the caller has
// to show or hide it together with the box.
QLineEdit* TForm_Contragent::filterBox(const char* name, const QString& caption, const QString& className,
                                       QLabel** label) {
    auto* l = new QLabel(caption, Panel_TOOL);
    auto* box = new QLineEdit(Panel_TOOL);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaximumWidth(110);
    l->setBuddy(box);
    QAction* pick =
        box->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    // The picker action is named after its box, for example C_Group_Btn.
    pick->setObjectName(box->objectName() + QStringLiteral("_Btn"));
    connect(pick, &QAction::triggered, this, [this, box, className] { pickFilter(box, className); });
    box->installEventFilter(this);
    Panel_TOOL->layout()->addWidget(l);
    Panel_TOOL->layout()->addWidget(box);
    if (label)
        *label = l;
    return box;
}

void TForm_Contragent::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel_TOOL = new QWidget(this);
    Panel_TOOL->setObjectName(QStringLiteral("Panel_TOOL"));
    Panel_TOOL->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(Panel_TOOL);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->setSpacing(4);
    Btn_Load = addToolButton(Panel_TOOL, "Btn_Load", QStringLiteral("Загрузка"));
    Btn_Ins = addToolButton(Panel_TOOL, "Btn_Ins", QStringLiteral("Новая карточка"));
    Btn_Del = addToolButton(Panel_TOOL, "Btn_Del", QStringLiteral("Удалить"));
    Btn_Excel = addToolButton(Panel_TOOL, "Btn_Excel", QStringLiteral("Передача таблицы в EXCEL"));
    Btn_SMS = addToolButton(Panel_TOOL, "Btn_SMS", QStringLiteral("СМС"));
    Btn_Prn = addToolButton(Panel_TOOL, "Btn_Prn", QStringLiteral("Печать"));
    // Without focus of their own, the buttons leave it in the grid or the box the user was working
    // in when one is clicked.
    for (TmBtn* b : {Btn_Load, Btn_Ins, Btn_Del, Btn_Excel, Btn_SMS, Btn_Prn}) {
        b->setToolTip(b->text());
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(Btn_Load, &QToolButton::clicked, this, &TForm_Contragent::Btn_LoadClick);
    connect(Btn_Ins, &QToolButton::clicked, this, &TForm_Contragent::createContragent);
    connect(Btn_Del, &QToolButton::clicked, this, &TForm_Contragent::deleteSelected);
    connect(Btn_Excel, &QToolButton::clicked, this, &TForm_Contragent::exportExcel);
    connect(Btn_SMS, &QToolButton::clicked, this, &TForm_Contragent::sendSms);
    P_Report = new QMenu(this);
    P_Report->setObjectName(QStringLiteral("P_Report"));
    P_Report->setToolTipsVisible(false);
    // The menu opens under the button's lower left corner, and an empty one is not opened at all.
    connect(Btn_Prn, &QToolButton::clicked, this, [this] {
        if (!P_Report->isEmpty())
            P_Report->popup(Btn_Prn->mapToGlobal(QPoint(0, Btn_Prn->height())));
    });

    L_Valute = new QLabel(QStringLiteral("Валюта"), Panel_TOOL);
    tools->addWidget(L_Valute);
    C_Valute = new QComboBox(Panel_TOOL);
    C_Valute->setObjectName(QStringLiteral("C_Valute"));
    C_Valute->setMinimumWidth(120);
    L_Valute->setBuddy(C_Valute);
    tools->addWidget(C_Valute);
    // The activated signal comes only from a choice by the user, so filling the list and restoring
    // the stored currency in prepare do not set off currencyChosen.
    connect(C_Valute, &QComboBox::activated, this, &TForm_Contragent::currencyChosen);

    auto* searchLabel = new QLabel(QStringLiteral("Поиск"), Panel_TOOL);
    tools->addWidget(searchLabel);
    C_Search = new QLineEdit(Panel_TOOL);
    C_Search->setObjectName(QStringLiteral("C_Search"));
    C_Search->setMaximumWidth(160);
    searchLabel->setBuddy(C_Search);
    QAction* find = C_Search->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                        QLineEdit::TrailingPosition);
    find->setObjectName(QStringLiteral("C_Search_Btn"));
    connect(find, &QAction::triggered, this, &TForm_Contragent::C_SearchStart);
    connect(C_Search, &QLineEdit::returnPressed, this, &TForm_Contragent::C_SearchStart);
    C_Search->installEventFilter(this);
    tools->addWidget(C_Search);

    C_Group = filterBox("C_Group", QStringLiteral("Группа"), QStringLiteral("CONTRAGENTGROUP"), nullptr);
    C_Ter = filterBox("C_Ter", QStringLiteral("Территория"), QStringLiteral("CODETER"), nullptr);
    // The label is kept because prepare shows or hides it along with the box.
    C_TorgAgent = filterBox("C_TorgAgent", QStringLiteral("ТоргАгент"), QStringLiteral("MOL"), &L_TorgAgent);
    tools->addStretch(1);

    // The role menu: filled only for a modal window (prepare), and its button shown only then.
    P_Menu = new QMenu(this);
    P_Menu->setObjectName(QStringLiteral("P_Menu"));
    Btn_Menu = addToolButton(Panel_TOOL, "Btn_Menu", QStringLiteral("Меню"));
    Btn_Menu->setFocusPolicy(Qt::NoFocus);
    Btn_Menu->hide();
    connect(Btn_Menu, &QToolButton::clicked, this,
            [this] { P_Menu->popup(Btn_Menu->mapToGlobal(QPoint(0, Btn_Menu->height()))); });
    Btn_Option = addToolButton(Panel_TOOL, "Btn_Option", QStringLiteral("Опции формы"));
    Btn_Option->setToolTip(Btn_Option->text());
    Btn_Option->setFocusPolicy(Qt::NoFocus);
    connect(Btn_Option, &QToolButton::clicked, this, &TForm_Contragent::showOptions);
    outer->addWidget(Panel_TOOL);

    Grid = new QTabWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setTabPosition(QTabWidget::West);
    outer->addWidget(Grid, 1);
    buildList();
    // Connected after buildList because a QTabWidget reports its first tab as a change of the
    // current one; levelChanged would then run while the form is still being built. prepare makes
    // the first call itself.
    connect(Grid, &QTabWidget::currentChanged, this, [this] { levelChanged(); });

    // The window previews the keys of its controls.
    qApp->installEventFilter(this);
}

// The level is recorded before its tab is added, so a change of tab set off by addTab already
// finds it. Levels are looked up by page, not by index.
void TForm_Contragent::addLevel(const Level& level, const QString& caption) {
    levels_.append(level);
    Grid->addTab(level.page, caption);
}

bool TForm_Contragent::onListLevel() const {
    return Grid->currentWidget() == V_Hux;
}

// Creating, deleting and SMS are allowed on the list level only. The new level's own callback runs
// after the buttons are set, and the print menu is read again on each change as long as Srm is
// there.
void TForm_Contragent::levelChanged() {
    Btn_Ins->setEnabled(onListLevel());
    Btn_Del->setEnabled(onListLevel());
    Btn_SMS->setEnabled(onListLevel());
    for (const Level& l : levels_)
        if (l.page == Grid->currentWidget() && l.activated)
            l.activated();
    if (Srm)
        Set_ReportList(ZeroPad(RoleID, 2));
}

// Settles the colours, the currency and the visible tools first, and only then loads the rows. The
// flag turns true as the very last step, so a step that throws never ends in a result of true.
bool TForm_Contragent::prepare() {
    if (!Srm)
        return false;
    bool ok = false;
    guarded(this, [&] {
        try {
            const mColor scheme = ApplyColorScheme(Q_Var, Srm, TColorSchemeKind::Form, Panel_TOOL, Btn_Load);
            ApplyGridColor(V_Hux, scheme);
        } catch (const std::exception&) {
            // Without a readable scheme the window keeps its own colours.
        }
        TRyMenu& painter = TRyMenu::shared();
        painter.Font = QFont(QStringLiteral("Cambria"), 11);
        painter.Add(P_Agent);
        if (TypeInterFace == 3) {
            FillRoleMenu(P_Menu, Q_Var, App, this, Srm);
            Btn_Menu->setVisible(!P_Menu->isEmpty());
        }

        C_Valute->clear();
        // The empty first item carries code 0; the others carry their numeric code as item data,
        // which is what the stored currency is matched against below.
        C_Valute->addItem(QString(), 0);
        Sql_Help.setSql(QStringLiteral("select Code::text, coalesce(Title, '') from dbo.Object "
                                       "where ClassID = 'RATEMONEY' order by Code"));
        if (!Sql_Help.open())
            throw db::DbException(Sql_Help.lastError());
        for (bool row = Sql_Help.first(); row; row = Sql_Help.next())
            C_Valute->addItem(Sql_Help.value(1).toString(), Sql_Help.value(0).toString().trimmed().toInt());
        // Closed here because levelChanged further down uses the same query again through
        // Set_ReportList.
        Sql_Help.close();
        C_Valute->setCurrentIndex(0);
        // With a single currency the boxes are hidden and the selection stays on the empty first
        // item, whatever is stored.
        if (setting("VALUTESINGLE")) {
            C_Valute->setVisible(false);
            L_Valute->setVisible(false);
        } else {
            // A stored code that is not in the list makes findData return -1, which leaves the box
            // with no selection.
            const Variant stored = ReadIvl(Q_Var, Srm->VarID, Variant(QStringLiteral("HUXFORMVALUTE")));
            // Nothing stored reads as code 0: the first item.
            C_Valute->setCurrentIndex(C_Valute->findData(stored.isBlank() ? 0 : stored.toInt()));
        }
        // Case and surrounding blanks do not matter in this comparison.
        const bool kev = Srm->UID.toString().trimmed().toUpper() == u"KEV";
        C_TorgAgent->setVisible(!kev);
        L_TorgAgent->setVisible(!kev);
        Btn_SMS->setVisible(setting("SMSHUX"));
        levelChanged();
        // Comes after the currency has been restored, so that the first load already uses it.
        GoodsLoad();
        // Columns as wide as what they show, then as the user left them.
        V_Hux->fitToContent();
        keepListLayout();
        ok = true;
    });
    return ok;
}

// Rebuilds the print menu from nothing: clear deletes the old actions and their connections with
// them, so repeated calls do not pile up entries.
void TForm_Contragent::Set_ReportList(const QString& role) {
    P_Report->clear();
    guarded(this, [&] {
        Sql_Help.setSql(
            QStringLiteral("select o.RowGuid::text, coalesce(o.Title, o.Code::text),"
                           " coalesce(dbo.GetMvl(o.RowGuid, 'REPORTNAME'), '') from dbo.Object o"
                           " where o.ClassID = 'BALANSREPORT' and dbo.GetLvl(o.RowGuid, 'ACTIVE') = 1"
                           " and dbo.MskPart('ROLESREPORT', o.RowGuid, $1) = 1 order by o.Code"));
        Sql_Help.setParams({Variant(role)});
        if (!Sql_Help.open())
            throw db::DbException(Sql_Help.lastError());
        for (bool row = Sql_Help.first(); row; row = Sql_Help.next()) {
            QAction* a = P_Report->addAction(Sql_Help.value(1).toString());
            // Only keeps the report's id with the action; buildUi switches the menu's tooltips
            // off, so the user does not see it.
            a->setToolTip(Sql_Help.value(0).toString());
            const QString report = Sql_Help.value(2).toString().trimmed();
            // A report object without a template is listed and does nothing.
            a->setEnabled(!report.isEmpty());
            // The template name is captured by value because the query has long moved on when the
            // user clicks. For the same reason the handler needs its own guarded call: the outer
            // one ended with the filling of the menu.
            if (!report.isEmpty())
                connect(a, &QAction::triggered, this, [this, report] {
                    guarded(this, [&] {
                        const QStringList params = ReportParams(Q_Var, Variant(report));
                        // An empty list or an empty first entry means there is nothing to run, and
                        // the click ends quietly.
                        if (!params.isEmpty() && !params.first().isEmpty())
                            ReportRun(Q_Var, params, Srm);
                    });
                });
        }
        Sql_Help.close();
    });
    // Stands outside the guarded block so that the button follows what the menu really holds, even
    // after a query that failed halfway.
    Btn_Prn->setEnabled(!P_Report->isEmpty());
}

void TForm_Contragent::showOptions() {
    guarded(this, [&] {
        ShowVarAtt(Q_Var, Variant(QStringLiteral("LORVIK")), Srm->VarID,
                   Variant(text(QStringLiteral("Атрибуты формы"))), Srm);
    });
}

// The list level's page is itself a grid, while a debt level's page holds one further down, hence
// the second lookup. A cancelled file dialog gives an empty path and nothing is written.
void TForm_Contragent::exportExcel() {
    auto* grid = qobject_cast<TmGrid*>(Grid->currentWidget());
    if (!grid)
        grid = Grid->currentWidget() ? Grid->currentWidget()->findChild<TmGrid*>() : nullptr;
    const QString path = AskXlsxPath(this);
    if (!path.isEmpty() && grid)
        ExportGridToExcel(this, *grid, path, text(QStringLiteral("Файл не записан")));
}

// Answers the host's export and reload requests and the open card's messages with 0, and passes
// everything else to the base class.
qint64 TForm_Contragent::onNotice(int wParam, qint64 lParam) {
    if (wParam == notice::Work && lParam == 3) {
        exportExcel();
        return 0;
    }
    if (wParam == notice::Reload && lParam == 2) {
        Btn_LoadClick();
        return 0;
    }
    // The card's message number exists only while a card is open, so card_ is tested before it is
    // read.
    if (card_ && wParam == card_->MessageID) {
        answerCard(lParam);
        return 0;
    }
    return TModuleForm::onNotice(wParam, lParam);
}

// Installed on the application, this sees the events of other windows too, so the keys are acted
// on only for this form and the widgets inside it. Returning true swallows an event; whatever is
// not handled goes on to the base class.
bool TForm_Contragent::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // Control must be the only modifier, so Ctrl+Shift+F passes through. A key event that Qt
        // delivers to the window object first is no QWidget and is skipped, so the shortcut acts
        // when the event reaches the widget.
        if (key->modifiers() == Qt::ControlModifier && w && (w == this || isAncestorOf(w))) {
            if (key->key() == Qt::Key_F) {
                C_Search->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Q) {
                // The form does not close itself but asks the host window to do it, naming its
                // RoleID. The key is swallowed even when there is no host to ask.
                if (Srm)
                    sendNotice(WindowHandle(Srm->FrmHnd.toInt64()), notice::Closing, RoleID);
                return true;
            }
        }
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    // A double click empties the box in place of Qt's selection of a word; it does not start a new
    // load or search.
    if (box && event->type() == QEvent::MouseButtonDblClick &&
        (box == C_Group || box == C_Ter || box == C_TorgAgent || box == C_Search)) {
        box->clear();
        return true;
    }
    // The search box is yellow while it has the focus.
    if (box == C_Search && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The colour is taken from the form's own palette when the focus leaves, not from the box,
        // which is still yellow then. The event is not swallowed, so the box handles its focus as
        // usual.
        QPalette p = C_Search->palette();
        p.setColor(QPalette::Base,
                   event->type() == QEvent::FocusIn ? QColor(Qt::yellow) : palette().color(QPalette::Base));
        C_Search->setPalette(p);
    }
    return TModuleForm::eventFilter(watched, event);
}

} // namespace zelm::lorvik
