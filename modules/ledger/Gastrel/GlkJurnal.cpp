/*
 * Builds the posting journal's page, loads postings into its grid and opens, edits or deletes the
 * current one. Loading by filter and loading a check list both end in load, which runs the
 * statement on Q_Act, has readNames fetch the objects' names in one query through Q_Var, and then
 * recalculates the rows so that calcTitles turns identifiers into titles. The order matters,
 * because calcTitles relies on columns_ and names_, which readNames fills once the rows are there.
 * Static tables drive the columns, bands and option boxes, which are tied together by name
 * strings.
 */
#include "GlkJurnal.h"

#include "GlkJournalSql.h"
#include "GlkTools.h"

#include "controls/GridExcel.h"
#include "controls/mBtn.h"
#include "controls/mDateEdit.h"
#include "controls/mGrid.h"
#include "controls/mPeriod.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ModuleCall.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"
#include "runtime/mLang.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSet>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::gastrel {

namespace {

struct JournalColumn {
    const char* name;
    const char* caption;
    const char* field;
    const char* band; // empty: a grouping column
    bool shown;
    bool centre = false;
};

// Band names are lookup keys and must match exactly here, in optionBoxes, countedColumns and
// buildColumns, including the blank at the end of "Аналитика счета ", which is trimmed only for
// display. The last three rows have no band and become grouping levels 0, 1 and 2 in the order
// they stand.
const JournalColumn journalColumns[] = {
    {"V_Act_Unit", "Счет", "Unit", "Корреспонденция", true, true},
    {"V_Act_Cor", "Кор.сч.", "Cor", "Корреспонденция", true, true},
    {"V_Act_Base", "База", "BaseName", "Корреспонденция", false},
    {"V_Act_Title_Un_1", "Ан.1", "Title_Un_1", "Аналитика счета ", true},
    {"V_Act_Title_Un_2", "Ан.2", "Title_Un_2", "Аналитика счета ", true},
    {"V_Act_Un_3", "Ан. 3", "Un_3", "Аналитика счета ", true},
    {"V_Act_Un_Measure", "Ед.изм.  прихода", "Un_Measure", "Аналитика счета ", false},
    {"V_Act_BarCode", "Баркод", "BarCode", "Аналитика счета ", true},
    {"V_Act_Title_Cor_1", "Ан.1", "Title_Cor_1", "Аналитика кор.счета", true},
    {"V_Act_Title_Cor_2", "Ан. 2", "Title_Cor_2", "Аналитика кор.счета", true},
    {"V_Act_Cor_3", "Ан. 3", "Cor_3", "Аналитика кор.счета", false},
    {"V_Act_Cor_Measure", "Ед.изм. расхода", "Cor_Measure", "Аналитика кор.счета", false},
    {"V_Act_Valute", "Валюта", "Valute", "Обороты", true},
    {"V_Act_Curs", "Курс", "Curs", "Обороты", true, true},
    {"V_Act_Price", "Цена", "Price", "Обороты", true},
    {"V_Act_San", "Кол-во", "San", "Обороты", true},
    {"V_Act_Pul_D_A", "Дебет", "Pul_D_A", "Обороты", true},
    {"V_Act_Pul_C_A", "Кредит", "Pul_C_A", "Обороты", true},
    {"V_Act_Price_1", "Цена 1", "Price_1", "Обороты", false},
    {"V_Act_Prc", "%", "Prc", "Обороты", false},
    {"V_Act_TypePay", "Форма расчета", "TypePay", "Параметры", false},
    {"V_Act_TypeDoc", "Тип документа", "TypeDoc", "Параметры", false},
    {"V_Act_TypeMoney", "Цель. назн.", "TypeMoney", "Параметры", false},
    {"V_Act_Qiv", "Доп. объект", "Title_Qiv", "Параметры", false},
    {"V_Act_Chx", "Затраты", "Title_Chz", "Параметры", true},
    {"V_Act_Title_Vdc", "Документ", "Title_Vdc", "", true},
    {"V_Act_DocDate", "Дата", "DocDAte", "", true, true},
    {"V_Act_DocNum", "№", "DocNum", "", true, true},
};

struct OptionBox {
    const char* name;
    const char* caption;
    const char* column;
    const char* band;
    bool checked;
};

// The checked value has to agree with shown of the same column above, because building the boxes
// does not apply them to the grid; the first toggle of one box applies all of them.
const OptionBox optionBoxes[] = {
    {"Ch_Un_Measure", "Единица измерения", "V_Act_Un_Measure", "Аналитика счета ", false},
    {"Ch_Cor_1", "1-й уровень", "V_Act_Title_Cor_1", "Аналитика кор.счета", true},
    {"Ch_Cor_2", "2-й уровень", "V_Act_Title_Cor_2", "Аналитика кор.счета", true},
    {"Ch_Cor_3", "3-й уровень", "V_Act_Cor_3", "Аналитика кор.счета", false},
    {"Ch_Cor_Measure", "Единица измерения", "V_Act_Cor_Measure", "Аналитика кор.счета", false},
    {"Ch_TypePay", "Форма расчета", "V_Act_TypePay", "Параметры", false},
    {"Ch_TypeDoc", "Тип документа", "V_Act_TypeDoc", "Параметры", false},
    {"Ch_TypeMoney", "Целевое назначение", "V_Act_TypeMoney", "Параметры", false},
    {"Ch_Qiv", "Дополнительный объект", "V_Act_Qiv", "Параметры", false},
};

// The four columns of a band whose visibility decides the band's.
QStringList countedColumns(const QString& band) {
    if (band == u"Аналитика счета ")
        return {QStringLiteral("V_Act_Title_Un_1"), QStringLiteral("V_Act_Title_Un_2"),
                QStringLiteral("V_Act_Un_3"), QStringLiteral("V_Act_Un_Measure")};
    if (band == u"Аналитика кор.счета")
        return {QStringLiteral("V_Act_Title_Cor_1"), QStringLiteral("V_Act_Title_Cor_2"),
                QStringLiteral("V_Act_Cor_3"), QStringLiteral("V_Act_Cor_Measure")};
    // Reached for "Параметры". V_Act_Chx belongs to that band and is shown but not counted, so by
    // itself it does not bring the band up.
    return {QStringLiteral("V_Act_TypePay"), QStringLiteral("V_Act_TypeDoc"),
            QStringLiteral("V_Act_TypeMoney"), QStringLiteral("V_Act_Qiv")};
}

const QString priceFormat = QStringLiteral("########0.00##");

// The titles made in memory from the names of the loaded postings' objects.
const char* const titleFields[] = {"Title_Vdc", "Title_Un_1", "Title_Cor_1", "Title_Un_2",  "Title_Cor_2",
                                   "Title_Qiv", "Title_Chz",  "Un_Measure",  "Cor_Measure", "Valute"};

} // namespace

TabJurnal::TabJurnal(db::Connection& connection, std::function<VarSrm*()> srm, QWidget* parent)
    : QWidget(parent), Q_Var(connection), Q_Act(&connection), srm_(std::move(srm)) {
    setObjectName(QStringLiteral("Sheet_Jurnal"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    QWidget* panel = toolPanel(this, "Panel_ACT");
    auto* row = static_cast<QHBoxLayout*>(panel->layout());
    Btn_Load_Act = addToolButton(panel, "Btn_Load_Act", QStringLiteral("Загрузка"));
    // The filter sees a press before the button does, which lets the arrow open the menu of checks
    // instead of starting a load.
    Btn_Load_Act->installEventFilter(this);
    Btn_Option = addToolButton(panel, "Btn_Option", QStringLiteral("Опции"));
    Btn_Option->setToolTip(QStringLiteral("Дополнительные показатели документа"));
    Btn_Excel = addToolButton(panel, "Btn_Excel", QStringLiteral("Excel"));
    Btn_Excel->setToolTip(QStringLiteral("Атрибуты"));
    row->addWidget(new QLabel(QStringLiteral("С"), panel));
    Date_1 = dateEdit(panel, "Date_1");
    row->addWidget(Date_1);
    row->addWidget(new QLabel(QStringLiteral("ПО"), panel));
    Date_2 = dateEdit(panel, "Date_2");
    row->addWidget(Date_2);
    Period_Doc = new TmPeriod(panel);
    Period_Doc->setObjectName(QStringLiteral("Period_Doc"));
    Period_Doc->setText(QStringLiteral("Период"));
    row->addWidget(Period_Doc);
    row->addWidget(new QLabel(QStringLiteral("Документ"), panel));
    C_VDC = pickerEdit(panel, "C_VDC", [this] { C_VDCEditButtons0Click(); });
    row->addWidget(C_VDC);
    row->addStretch(1);
    page->addWidget(panel);

    Grid_Act = new TmGrid(this);
    Grid_Act->setObjectName(QStringLiteral("Grid_Act"));
    Grid_Act->setReadOnly(true);
    Grid_Act->setMultiSelect(true);
    Grid_Act->setFooterVisible(true);
    for (const char* f : titleFields)
        Q_Act.addCalculatedField(QString::fromLatin1(f), db::FieldType::Text);
    Q_Act.events().onCalcFields = [this](db::Dataset& ds) { calcTitles(ds); };
    Grid_Act->setDataset(&Q_Act);
    Grid_Act->setContextMenuPolicy(Qt::CustomContextMenu);
    page->addWidget(Grid_Act, 1);
    buildColumns();
    buildOptions();

    QAction* edit = P_Act_Row.addAction(QStringLiteral("Редактировать"));
    edit->setObjectName(QStringLiteral("N5"));
    connect(edit, &QAction::triggered, this, [this] { editPosting(); });
    connect(Grid_Act, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { P_Act_Row.popup(Grid_Act->mapToGlobal(at)); });
    const std::pair<const char*, Check> checks[] = {
        {"Не корректные обороты документов", Check::Unbalanced},
        {"Обороты не активированнх документов", Check::Inactive},
        {"Обороты без документов", Check::WithoutSource},
        {"Не активные проводки", Check::NotActive},
    };
    // The binding refers to an element of a local array, so check is copied into the lambda, which
    // runs long after the constructor has ended. NotActive gets a menu entry that is hidden here.
    for (const auto& [caption, check] : checks) {
        QAction* a = P_UnAct.addAction(QString::fromUtf8(caption));
        a->setVisible(check != Check::NotActive);
        connect(a, &QAction::triggered, this, [this, c = check] { loadCheck(c); });
    }
    connect(Btn_Load_Act, &QToolButton::clicked, this, &TabJurnal::Btn_Load_ActClick);
    connect(Btn_Excel, &QToolButton::clicked, this, &TabJurnal::ExportToExcel);
    connect(Grid_Act->view(), &QAbstractItemView::doubleClicked, this, [this] { V_ActDblClick(); });
    // Loads read Date_1 and Date_2, so a period picked here is copied into them; that alone does
    // not start a load.
    Period_Doc->OnDateChange = [this](TmPeriod* p) { setPeriod(p->Date_1.date(), p->Date_2.date()); };
}

QString TabJurnal::translated(const QString& text) {
    return Translate(Q_Var, glkSection(), text);
}

void TabJurnal::buildColumns() {
    Grid_Act->beginUpdate();
    for (const char* band :
         {"Корреспонденция", "Аналитика счета ", "Аналитика кор.счета", "Обороты", "Параметры"})
        Grid_Act->addBand(QString::fromUtf8(band), QString::fromUtf8(band).trimmed());
    Grid_Act->bandByName(QStringLiteral("Параметры"))->setVisible(false);
    int group = 0;
    for (const JournalColumn& j : journalColumns) {
        TmGridColumn* c = Grid_Act->addColumn(QString::fromLatin1(j.field), QString::fromUtf8(j.caption), 90);
        c->setObjectName(QString::fromLatin1(j.name));
        c->setVisible(j.shown);
        if (j.centre)
            c->setAlignment(Qt::AlignCenter);
        const QString field = QString::fromLatin1(j.field);
        // The start of the field name decides the number format and right alignment, so a new
        // column with such a field gets both. This comes after centre and overrides it.
        if (field.startsWith(u"Pul_") || field.startsWith(u"Price")) {
            c->setDisplayFormat(priceFormat);
            c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (field == u"DocDAte")
            c->setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
        if (*j.band)
            c->setBand(Grid_Act->bandByName(QString::fromUtf8(j.band)));
        else
            Grid_Act->groupBy(c, group++);
    }
    for (const char* f : {"Pul_D_A", "Pul_C_A"}) {
        TmGridColumn* c = Grid_Act->columnByField(QString::fromLatin1(f));
        c->setFooter(TSummaryKind::skSum, QStringLiteral("########0.00"));
        c->setGroupSummary(TSummaryKind::skSum, QStringLiteral("0.00##"));
    }
    Grid_Act->columnByField(QStringLiteral("Unit"))->setFooter(TSummaryKind::skCount);
    Grid_Act->endUpdate();
}

void TabJurnal::buildOptions() {
    P_Default = new QWidget(this);
    P_Default->setObjectName(QStringLiteral("P_Default"));
    auto* grid = new QGridLayout(P_Default);
    grid->addWidget(new QLabel(QStringLiteral("Счет"), P_Default), 0, 0);
    // The lambda reads C_Unit when the picker is used, by which time the assignment has been made.
    // An empty answer from the dialog leaves the typed code in place.
    C_Unit = pickerEdit(P_Default, "C_Unit", [this] {
        const Variant code = DomainCodeDlg(Q_Var, Variant("ACCOUNT"), Variant(1), Variant::null(),
                                           Variant(C_Unit->text()), Variant(0), srm_());
        if (!IsEmptyVar(code))
            C_Unit->setText(code.toString());
    });
    grid->addWidget(C_Unit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Кор.сч."), P_Default), 1, 0);
    C_Cor = pickerEdit(P_Default, "C_Cor", [this] {
        const Variant code = DomainCodeDlg(Q_Var, Variant("ACCOUNT"), Variant(1), Variant::null(),
                                           Variant(C_Cor->text()), Variant(0), srm_());
        if (!IsEmptyVar(code))
            C_Cor->setText(code.toString());
    });
    grid->addWidget(C_Cor, 1, 1);
    int r = 2;
    for (const OptionBox& o : optionBoxes) {
        auto* box = new QCheckBox(QString::fromUtf8(o.caption), P_Default);
        box->setObjectName(QString::fromLatin1(o.name));
        // The state is set before toggled is connected, so filling the panel does not call
        // optionToggled with a half-built list.
        box->setChecked(o.checked);
        grid->addWidget(box, r++, 0, 1, 2);
        options_ << std::pair{box, QString::fromLatin1(o.column)};
        connect(box, &QCheckBox::toggled, this, &TabJurnal::optionToggled);
    }
    P_Default->adjustSize();
    P_Default->hide();
}

// Reapplies every box, not just the one toggled. Columns go first because a band is shown when one
// of its counted columns is: clearing Ch_Cor_1 and Ch_Cor_2 from the initial state leaves none
// visible and hides "Аналитика кор.счета". A band named by several boxes is worked out again with
// the same result.
void TabJurnal::optionToggled() {
    Grid_Act->beginUpdate();
    for (const auto& [box, column] : options_)
        if (TmGridColumn* c = Grid_Act->columnByName(column))
            c->setVisible(box->isChecked());
    for (const OptionBox& o : optionBoxes) {
        const QString band = QString::fromUtf8(o.band);
        bool any = false;
        for (const QString& name : countedColumns(band))
            if (TmGridColumn* c = Grid_Act->columnByName(name))
                any = any || c->visible();
        Grid_Act->bandByName(band)->setVisible(any);
    }
    Grid_Act->endUpdate();
}

// No option box governs these two columns, so later toggling does not bring them back. The rows
// still carry the currency; only its display goes.
void TabJurnal::hideCurrency() {
    for (const char* name : {"V_Act_Valute", "V_Act_Curs"})
        if (TmGridColumn* c = Grid_Act->columnByName(QString::fromLatin1(name)))
            c->setVisible(false);
}

void TabJurnal::setPeriod(const QDate& first, const QDate& last) {
    Date_1->setDate(first);
    Date_2->setDate(last);
}

bool TabJurnal::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested before the cast, which makes the cast valid. Returning true
    // swallows the press, so the button emits no click and no load starts; other presses go on to
    // the button.
    if (watched == Btn_Load_Act && event->type() == QEvent::MouseButtonPress &&
        pressOnArrow(Btn_Load_Act, static_cast<QMouseEvent*>(event))) {
        P_UnAct.popup(Btn_Load_Act->mapToGlobal(QPoint(0, Btn_Load_Act->height())));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TabJurnal::load(const QString& sql, std::vector<Variant> params, bool own) {
    BusyCursor busy;
    HostBusy work(srm_());
    // The grid is given the rows once their titles are made, so that it groups them by the kind's title
    // once.
    Grid_Act->setDataset(nullptr);
    Q_Act.close();
    ownTitles_ = own;
    names_.clear();
    // Empty columns_ tells calcTitles to do nothing while open makes its first calculation. If it
    // were cleared after the open, the old field positions would be applied to the new rows.
    columns_.clear();
    Q_Act.setSql(sql);
    Q_Act.setParams(std::move(params));
    // The chain is rows, then names, then the recalculation that writes the titles. A failure
    // stops it and shows the error of the query that failed, Q_Act for the rows and Q_Var for the
    // names; the grid gets its dataset back either way.
    if (!Q_Act.open())
        ShowInfo(Q_Act.lastError().text());
    else if (!readNames())
        ShowInfo(Q_Var.lastError().text());
    else
        Q_Act.recalculate();
    Grid_Act->setDataset(&Q_Act);
    Grid_Act->fitToContent();
}

bool TabJurnal::readNames() {
    // columns_ is a flat list whose places calcTitles counts on: the named identifiers first, then
    // TypeDoc, Valute_Num and the titles. A field added between these groups moves the ones behind
    // it, so both methods must change together. Finding the positions once spares a search by name
    // for every row.
    for (const char* name : PostingKeys::namedFields)
        columns_.push_back(Q_Act.fieldIndex(QString::fromLatin1(name)));
    for (const char* name : {"TypeDoc", "Valute_Num"})
        columns_.push_back(Q_Act.fieldIndex(QString::fromLatin1(name)));
    for (const char* name : titleFields)
        columns_.push_back(Q_Act.fieldIndex(QString::fromLatin1(name)));
    // The set sends an object once however many postings or columns it appears in; nulls are left
    // out.
    QSet<QUuid> ids;
    for (size_t n = 0; n < std::size(PostingKeys::namedFields); ++n)
        for (int r = 0; r < Q_Act.recordCount(); ++r)
            if (const db::Field f = Q_Act.fieldAt(r, columns_[n]); !f.isNull())
                ids.insert(QUuid::fromString(f.asString()));
    QStringList list;
    for (const QUuid& id : ids)
        list << id.toString(QUuid::WithoutBraces);
    Q_Var.setSql(PostingNames::sql());
    Q_Var.setParams({Variant(arrayLiteral(list))});
    if (!Q_Var.open())
        return false;
    for (; !Q_Var.eof(); Q_Var.next()) {
        auto text = [&](int c) { return Q_Var.isNull(c) ? QString() : Q_Var.value(c).toString(); };
        // The result mixes two kinds of row: one without an identifier in the first column is a
        // currency, with its key in column 6; any other is an object.
        if (Q_Var.isNull(0))
            names_.addCurrency(text(6), text(1));
        else
            names_.addObject(QUuid::fromString(text(0)), text(1), Q_Var.value(2).toBool(), text(3), text(4),
                             text(5));
    }
    Q_Var.close();
    return true;
}

void TabJurnal::calcTitles(db::Dataset& ds) const {
    // Columns are known once the rows are read; the rows' first calculation comes before their names.
    if (columns_.empty())
        return;
    PostingKeys keys;
    const size_t named = std::size(PostingKeys::namedFields);
    // namedFields and named are parallel lists: the n-th column fills the n-th member through a
    // pointer to member. Text that is not a UUID gives a null QUuid.
    for (size_t n = 0; n < named; ++n)
        keys.*PostingKeys::named[n] = QUuid::fromString(ds.field(columns_[n]).asString());
    keys.typeDoc = ds.field(columns_[named]).asInt();
    const db::Field valute = ds.field(columns_[named + 1]);
    // Set only when there is a value, so a posting without a currency number keeps what
    // PostingKeys starts with.
    if (!valute.isNull())
        keys.valute = valute.asInt();
    const PostingTitles t = names_.titles(keys, ownTitles_);
    // The order must follow titleFields one for one, as the loop matches by place: values[3] is
    // un2 and goes to Title_Un_2. Swapped entries would still compile and put titles in the wrong
    // columns.
    const QString* values[] = {&t.vdc, &t.un1, &t.cor1,      &t.un2,        &t.cor2,
                               &t.qiv, &t.chz, &t.unMeasure, &t.corMeasure, &t.valute};
    for (size_t i = 0; i < std::size(values); ++i)
        ds.field(columns_[named + 2 + i])
            .setValue(values[i]->isNull() ? Variant::null() : Variant(*values[i]));
}

// Values are pushed in the order in which postingJournalSql numbers its filters, and the same
// emptiness tests decide both, so values and placeholders stay in step. With a kind and a
// correspondent the list holds the two dates, the kind's identifier as $3 and the code as $4. The
// kind is entered as a code and looked up first; account codes go as typed, without outer blanks.
void TabJurnal::Btn_Load_ActClick() {
    std::vector<Variant> params{isoDate(Date_1->date()), isoDate(Date_2->date())};
    const QString kind = C_VDC->text().trimmed();
    const QString unit = C_Unit->text().trimmed();
    const QString cor = C_Cor->text().trimmed();
    if (!kind.isEmpty())
        params.push_back(GetObjectID(Q_Var, Variant("VDC"), Variant(kind)));
    if (!unit.isEmpty())
        params.push_back(Variant(unit));
    if (!cor.isEmpty())
        params.push_back(Variant(cor));
    load(postingJournalSql(!kind.isEmpty(), !unit.isEmpty(), !cor.isEmpty()), std::move(params), true);
}

void TabJurnal::loadCheck(Check check) {
    // The Check value serves as the index, so the entries must stand in the order of its
    // enumerators; a value added there needs a place here.
    static const PostingCheck checks[] = {PostingCheck::Unbalanced, PostingCheck::NotActive,
                                          PostingCheck::Inactive, PostingCheck::WithoutSource};
    load(postingCheckSql(checks[int(check)]), {isoDate(Date_1->date()), isoDate(Date_2->date())}, false);
}

void TabJurnal::V_ActDblClick() {
    if (!Q_Act.isActive() || Q_Act.recordCount() == 0)
        return;
    // The dataset is moved to the grid's current row first, because the fields below are read from
    // the dataset's own position.
    const int row = Grid_Act->currentRow();
    if (row >= 0)
        Q_Act.moveTo(row);
    const Variant source = Q_Act.field(QStringLiteral("SourceID")).asVariant();
    // Without a source there is no document to open; what is offered instead is deletion, after a
    // confirmation.
    if (IsEmptyVar(source)) {
        if (!confirm(this,
                     translated(QStringLiteral(
                         "Проводка не может быть просмотрена. Не указан источник. Хотите удалить проводку?")),
                     translated(QStringLiteral("Окно потверждение"))))
            return;
        db::Query del(*Q_Act.connection(), QStringLiteral("select dbo.Posting_Delete($1::bigint)"));
        del.setParams({Q_Act.field(QStringLiteral("Ord")).asVariant()});
        if (!del.exec()) {
            ShowInfo(SqlErrorText(del.lastError(), QStringLiteral("Err")));
            return;
        }
        // Reopening runs the statement again with the same parameters. names_ and columns_ are
        // still those of the last load, so titles are made during the open itself without reading
        // the names again.
        Q_Act.close();
        Q_Act.open();
        return;
    }
    // For these document types the posting itself is opened rather than its source document.
    if (VarInList(Q_Act.field(QStringLiteral("TypeDoc")).asVariant(), QStringLiteral("393,325,100,315"))) {
        openPosting(Variant::null());
        return;
    }
    OpenDocument(Q_Var, 0, source, srm_());
}

void TabJurnal::editPosting() {
    if (!Q_Act.isActive() || Q_Act.recordCount() == 0)
        return;
    const int row = Grid_Act->currentRow();
    if (row >= 0)
        Q_Act.moveTo(row);
    // The kind is taken from the filter box at this moment, which need not be the kind the rows
    // were loaded with. A double click passes Null instead.
    const QString kind = C_VDC->text().trimmed();
    openPosting(kind.isEmpty() ? Variant::null() : GetObjectID(Q_Var, Variant("VDC"), Variant(kind)));
}

void TabJurnal::openPosting(const Variant& vdc) {
    ModuleCall call(Q_Var, QStringLiteral("Ulmaro.dll"));
    auto* docPrg = call.require<exports::DocumentForm>("Doc_Prg", this);
    if (!docPrg)
        return;
    RECDOC rec;
    // The posting's Ord goes in as DocID, not its SourceID, so Q_Act must already stand on the
    // posting, as both callers arrange.
    rec.DocID = Q_Act.field(QStringLiteral("Ord")).asVariant();
    rec.VDCID = vdc;
    docPrg(call.dataset(), 0, &rec, srm_());
}

void TabJurnal::ExportToExcel() {
    const QString path = AskXlsxPath(this);
    if (!path.isEmpty())
        ExportGridToExcel(this, *Grid_Act, path, translated(QStringLiteral("Таблица не записана в файл")));
}

void TabJurnal::C_VDCEditButtons0Click() {
    const Variant code = DomainCodeDlg(Q_Var, Variant("VDC"), Variant(1), Variant::null(),
                                       Variant(C_VDC->text()), Variant(0), srm_());
    if (IsEmptyVar(code))
        return;
    // The box holds the code and the tooltip its title; the journal is not reloaded until the load
    // button is clicked.
    C_VDC->setText(code.toString());
    C_VDC->setToolTip(GetTitleByClassCode(Q_Var, Variant(1), Variant("VDC"), code));
}

} // namespace zelm::gastrel
