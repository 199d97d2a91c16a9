#include "U_Form_Contragent.h"

#include "controls/GridExcel.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ModuleCall.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibIni.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::lorvik {

namespace {

const QString section = QStringLiteral("Контрагенты");
// The record's MessageID: the card's requests come back with it.
constexpr int cardMessage = 2;

// $1 the working date, $2 the chosen currency (-1: each counterparty's own where it keeps to one, else the
// base currency), $3 to $5 the filter codes of group, territory and sales agent (empty: any).
const QString listSql =
    QStringLiteral("select x.*, (case when b > 0 then b else 0 end)::numeric(19, 4) as Pul_D,"
                   " (case when b > 0 then 0 else -b end)::numeric(19, 4) as Pul_C"
                   " from (select o.RowGuid, o.Code, o.ValidFrom, o.ValidTo, o.Title, o.ClassID,"
                   "  dbo.GetMvl(o.RowGuid, 'TELEFON') as TELEFON,"
                   "  dbo.ObjectTitle(1, dbo.GetRvl(o.RowGuid, 'TERID')) as CodeTer,"
                   "  dbo.ObjectTitle(1, dbo.GetRvl(o.RowGuid, 'GROUP')) as Title_Group,"
                   "  dbo.GetMvl(o.RowGuid, 'ADRESS') as Street, dbo.GetMvl(o.RowGuid, 'COMMENT') as Comment,"
                   "  dbo.ObjectTitle(1, dbo.GetRvl(o.RowGuid, 'TORGAGENTCLIENT')) as TorgAgent,"
                   "  (select max(u.DocDate)::date from dbo.UnAct u where u.Un_1_ID = o.RowGuid) as DateLast,"
                   "  dbo.P_HuxDateUp(case when $2::int >= 0 then $2::int"
                   "                       when dbo.GetLvl(o.RowGuid, 'USEONEVALUTE') = 1"
                   "                       then coalesce(dbo.GetIvl(o.RowGuid, 'VALUTE'), 0) else 0 end,"
                   "                  o.RowGuid, $1::timestamp) as b"
                   "  from dbo.Object o where o.ClassID = 'CONTRAGENT'"
                   "   and ($3 = '' or dbo.GetRvlCode(o.RowGuid, 'GROUP') = $3)"
                   "   and ($4 = '' or dbo.GetRvlCode(o.RowGuid, 'TERID') = $4)"
                   "   and ($5 = '' or dbo.ObjectCode(dbo.GetRvl(o.RowGuid, 'TORGAGENTCLIENT')) = $5)) x"
                   " order by Code");

} // namespace

TForm_Contragent::TForm_Contragent(db::Connection& connection)
    : Q_Var(connection), Sql_Help(connection), Q_Contragent(&connection) {
    setObjectName(QStringLiteral("Form_Contragent"));
    setWindowTitle(QStringLiteral("Конрагенты"));
    LangSection = section;
    buildUi();
}

TForm_Contragent::~TForm_Contragent() {
    delete V_Hux; // before its dataset
}

QLineEdit* TForm_Contragent::filterBox(QWidget* panel, const char* name, const QString& caption,
                                       const QString& className) {
    auto* label = new QLabel(caption, panel);
    auto* box = new QLineEdit(panel);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaximumWidth(110);
    label->setBuddy(box);
    QAction* pick =
        box->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setObjectName(box->objectName() + QStringLiteral("_Btn"));
    connect(pick, &QAction::triggered, this, [this, box, className] { pickFilter(box, className); });
    box->installEventFilter(this);
    panel->layout()->addWidget(label);
    panel->layout()->addWidget(box);
    return box;
}

void TForm_Contragent::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_TOOL"));
    auto* tools = new QHBoxLayout(panel);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->setSpacing(4);
    Btn_Load = addToolButton(panel, "Btn_Load", QStringLiteral("Загрузка"));
    Btn_Excel = addToolButton(panel, "Btn_Excel", QStringLiteral("Передача таблицы в EXCEL"));
    for (TmBtn* b : {Btn_Load, Btn_Excel}) {
        b->setToolTip(b->text());
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(Btn_Load, &QToolButton::clicked, this, &TForm_Contragent::GoodsLoad);
    connect(Btn_Excel, &QToolButton::clicked, this, &TForm_Contragent::exportExcel);
    tools->addWidget(new QLabel(QStringLiteral("Валюта"), panel));
    C_Valute = new QComboBox(panel);
    C_Valute->setObjectName(QStringLiteral("C_Valute"));
    C_Valute->setMinimumWidth(120);
    tools->addWidget(C_Valute);
    connect(C_Valute, &QComboBox::activated, this, &TForm_Contragent::currencyChosen);
    tools->addWidget(new QLabel(QStringLiteral("Поиск"), panel));
    C_Search = new QLineEdit(panel);
    C_Search->setObjectName(QStringLiteral("C_Search"));
    C_Search->setMaximumWidth(160);
    tools->addWidget(C_Search);
    connect(C_Search, &QLineEdit::textEdited, this, [this](const QString& text) { search(text); });
    C_Group = filterBox(panel, "C_Group", QStringLiteral("Группа"), QStringLiteral("CONTRAGENTGROUP"));
    C_Ter = filterBox(panel, "C_Ter", QStringLiteral("Территория"), QStringLiteral("CODETER"));
    C_TorgAgent = filterBox(panel, "C_TorgAgent", QStringLiteral("ТоргАгент"), QStringLiteral("MOL"));
    tools->addStretch(1);
    outer->addWidget(panel);

    auto* levels = new QTabWidget(this);
    levels->setObjectName(QStringLiteral("Grid"));
    levels->setTabPosition(QTabWidget::West);
    outer->addWidget(levels, 1);
    V_Hux = new TmGrid(levels);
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
    V_Hux->columnByName(QStringLiteral("V_Hux_Rowguid"))->setVisible(false);
    V_Hux->columnByName(QStringLiteral("C_Code_Hux"))->setAlignment(Qt::AlignCenter);
    V_Hux->columnByName(QStringLiteral("V_Title_Hux"))->setFooter(TSummaryKind::skCount);
    V_Hux->columnByName(QStringLiteral("V_Hux_DateLast"))->setAlignment(Qt::AlignCenter);
    for (const char* amount : {"V_Hux_Pul_D_E", "V_Hux_Pul_C_E"}) {
        TmGridColumn* c = V_Hux->columnByName(QString::fromLatin1(amount));
        c->setZeroAsEmpty(true);
        c->setDisplayFormat(QStringLiteral("0.00"));
        c->setFooter(TSummaryKind::skSum, QStringLiteral("0.00"));
        c->setGroupSummary(TSummaryKind::skSum, QStringLiteral("0.00"));
    }
    V_Hux->groupBy(V_Hux->columnByName(QStringLiteral("V_Hux_Group")));
    connect(V_Hux->view(), &QTreeView::doubleClicked, this, [this] { openCard(); });
    levels->addTab(V_Hux, QStringLiteral("Партнеры"));
}

bool TForm_Contragent::prepare() {
    if (!Srm)
        return false;
    guarded(this, [&] {
        C_Valute->addItem(QString(), 0);
        Sql_Help.setSql(QStringLiteral("select Code::text, coalesce(Title, '') from dbo.Object "
                                       "where ClassID = 'RATEMONEY' order by Code"));
        if (!Sql_Help.open())
            throw db::DbException(Sql_Help.lastError());
        for (bool row = Sql_Help.first(); row; row = Sql_Help.next())
            C_Valute->addItem(Sql_Help.value(1).toString(), Sql_Help.value(0).toString().toInt());
        C_Valute->setCurrentIndex(0);
        if (ReadLvl(Q_Var, Srm->VarID, Variant(QStringLiteral("VALUTESINGLE")))) {
            C_Valute->setVisible(false);
        } else {
            const int stored = ReadIvl(Q_Var, Srm->VarID, Variant(QStringLiteral("HUXFORMVALUTE"))).toInt();
            C_Valute->setCurrentIndex(C_Valute->findData(stored));
        }
        GoodsLoad();
    });
    return true;
}

int TForm_Contragent::currentCurrency() const {
    const int index = C_Valute->currentIndex();
    if (index < 0)
        return 0;
    if (index == 0)
        return -1; // each counterparty's own currency where it keeps to one
    return C_Valute->itemData(index).toInt();
}

void TForm_Contragent::currencyChosen(int index) {
    if (index < 0)
        C_Valute->setCurrentIndex(0);
    guarded(this, [&] {
        WriteIvl(Q_Var, Srm->VarID, Variant(QStringLiteral("HUXFORMVALUTE")),
                 C_Valute->itemData(C_Valute->currentIndex()).toInt());
    });
}

void TForm_Contragent::GoodsLoad() {
    guarded(this, [&] {
        BusyCursor wait;
        Q_Contragent.close();
        Q_Contragent.setSql(listSql);
        Q_Contragent.setParams({Variant::date(Srm->Date_Cur), Variant(currentCurrency()),
                                Variant(C_Group->text().trimmed()), Variant(C_Ter->text().trimmed()),
                                Variant(C_TorgAgent->text().trimmed())});
        if (!Q_Contragent.open())
            throw db::DbException(Q_Contragent.lastError());
    });
}

void TForm_Contragent::pickFilter(QLineEdit* box, const QString& className) {
    guarded(this, [&] {
        QString cls = className;
        if (cls == u"MOL" && ReadLvl(Q_Var, Srm->VarID, Variant(QStringLiteral("MOLPERSON"))))
            cls = QStringLiteral("PERSON");
        const Variant code =
            DomainCodeDlg(Q_Var, Variant(cls), Variant(1), Variant(), Variant(), Variant(0), Srm);
        if (!code.isBlank())
            box->setText(code.toString().trimmed());
    });
}

bool TForm_Contragent::search(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !Q_Contragent.isActive())
        return false;
    for (int row = 0; row < Q_Contragent.recordCount(); ++row)
        for (const char* field : {"Code", "Title"})
            if (V_Hux->value(row, QString::fromLatin1(field)).toString().startsWith(t, Qt::CaseInsensitive))
                return moveTo(row);
    return false;
}

bool TForm_Contragent::moveTo(int row) {
    const QList<int> shown = V_Hux->shownRows();
    const int at = shown.indexOf(row);
    if (at < 0)
        return false;
    Q_Contragent.moveTo(row);
    return V_Hux->currentRow() == row;
}

void TForm_Contragent::openCard() {
    const int row = V_Hux->currentRow();
    if (row < 0 || !Q_Contragent.isActive() || Q_Contragent.recordCount() == 0)
        return;
    ModuleCall call(Q_Var, QStringLiteral("Hux.dll"));
    if (!call.isLoaded()) {
        showInfo(this, call.module().errorText());
        return;
    }
    auto* card = call.require<exports::ObjectForm>("Doc_Prg", this);
    if (!card)
        return;
    RecDll rec;
    rec.RowGuid = V_Hux->value(row, QStringLiteral("RowGuid"));
    rec.Ins = rec.Pst = rec.Del = rec.Mov = true;
    rec.MessageID = cardMessage;
    card_ = &rec;
    card(call.dataset(), handleOf(this), &rec, Srm);
    card_ = nullptr;
}

qint64 TForm_Contragent::onNotice(int wParam, qint64 lParam) {
    if (wParam != cardMessage || !card_)
        return TModuleForm::onNotice(wParam, lParam);
    const QList<int> shown = V_Hux->shownRows();
    const int at = shown.indexOf(V_Hux->currentRow());
    switch (lParam) {
    case 1: {
        const Variant id = card_->RowGuid;
        guarded(this, [&] { Q_Contragent.refresh(); });
        for (int row = 0; row < Q_Contragent.recordCount(); ++row)
            if (V_Hux->value(row, QStringLiteral("RowGuid")).toString() == id.toString())
                moveTo(row);
        break;
    }
    case 4:
    case 5: {
        const int next = at + (lParam == 4 ? -1 : 1);
        if (at >= 0 && next >= 0 && next < shown.size())
            moveTo(shown[next]);
        const int row = V_Hux->currentRow();
        if (row >= 0)
            card_->RowGuid = V_Hux->value(row, QStringLiteral("RowGuid"));
        break;
    }
    default:
        break;
    }
    return 0;
}

void TForm_Contragent::exportExcel() {
    const QString path = AskXlsxPath(this);
    if (!path.isEmpty())
        ExportGridToExcel(this, *V_Hux, path, QStringLiteral("Файл не записан"));
}

void TForm_Contragent::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_F) {
        C_Search->setFocus();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

// A double click on a filter box empties it.
bool TForm_Contragent::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto* box = qobject_cast<QLineEdit*>(watched);
            box && (box == C_Group || box == C_Ter || box == C_TorgAgent)) {
            box->clear();
            return true;
        }
    return TModuleForm::eventFilter(watched, event);
}

} // namespace zelm::lorvik
