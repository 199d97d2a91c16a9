/*
 * Shows the journal order of an account: a tree of journals or accounts on the left, and on the
 * right a grid of days or months with one column per corresponding account. Choosing a node
 * resolves its account and sets up the analytic filters; loading then reads the turnovers, derives
 * the columns from them or from the journal's masks, and passes the turnovers back to the server
 * to be laid out in rows. Expanding a row runs a separate query for its documents. The node's
 * records, the main dataset and the detail datasets are shared between these steps, so a change of
 * node closes the main dataset, and a new load drops the details first.
 */
#include "GlkOrder.h"

#include "GlkJournalSql.h"
#include "GlkTools.h"

#include "controls/TreeLib.h"
#include "controls/U_Grid.h"
#include "controls/mBtn.h"
#include "controls/mDateEdit.h"
#include "controls/mGrid.h"
#include "platform/BusyCursor.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"
#include "runtime/mLang.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::gastrel {

namespace {

// Qt::UserRole itself holds the id as text, so the pointer to the node's record takes the next
// role.
constexpr int recordRole = Qt::UserRole + 1;
const QString amountFormat = QStringLiteral("########0.00");

// Strips the braces from an id. Ids are compared as text and joined into array literals, where an
// inner brace would read as a nested array.
QString bare(const Variant& id) {
    QString s = id.toString();
    s.remove(u'{');
    s.remove(u'}');
    return s;
}

// Builds a PostgreSQL array literal: two ids give {a,b} and an empty list gives {}, a valid empty
// array. The ids must already be bare.
Variant uuidArray(const QStringList& ids) {
    return Variant(QStringLiteral("{") + ids.join(u',') + QStringLiteral("}"));
}

} // namespace

TabOrder::TabOrder(db::Connection& connection, std::function<VarSrm*()> srm, QWidget* parent)
    : QWidget(parent), Q_Var(connection), Sql_Help(connection), Q_Jur(&connection), srm_(std::move(srm)) {
    setObjectName(QStringLiteral("Shit_ORDER"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    QWidget* panel = toolPanel(this, "Panel_JUR");
    auto* row = static_cast<QHBoxLayout*>(panel->layout());
    Btn_Load_Order = addToolButton(panel, "Btn_Load_Order", QStringLiteral("Журналы"));
    // The filter sees the press before the button does, which lets the arrow part open a menu
    // instead of clicking.
    Btn_Load_Order->installEventFilter(this);
    Btn_Load_Jurnal = addToolButton(panel, "Btn_Load_Jurnal", QStringLiteral("Загрузка"));
    Btn_JurToXls = addToolButton(panel, "Btn_JurToXls", QStringLiteral("Excel"));
    C_Period = new QComboBox(panel);
    C_Period->setObjectName(QStringLiteral("C_Period"));
    C_Period->addItems({QStringLiteral("Дни"), QStringLiteral("Месяцы")});
    row->addWidget(C_Period);
    row->addWidget(new QLabel(QStringLiteral("с"), panel));
    Date_1_Jur = dateEdit(panel, "Date_1_Jur");
    row->addWidget(Date_1_Jur);
    row->addWidget(new QLabel(QStringLiteral("по "), panel));
    Date_2_Jur = dateEdit(panel, "Date_2_Jur");
    row->addWidget(Date_2_Jur);
    Ch_ALLCor = new QCheckBox(QStringLiteral("Все счета"), panel);
    Ch_ALLCor->setObjectName(QStringLiteral("Ch_ALLCor"));
    row->addWidget(Ch_ALLCor);
    L_An_1 = new QLabel(panel);
    L_An_1->setObjectName(QStringLiteral("L_An_1"));
    C_An_1 = pickerEdit(panel, "C_An_1", [this] { editorPick(C_An_1); });
    L_An_2 = new QLabel(panel);
    L_An_2->setObjectName(QStringLiteral("L_An_2"));
    C_An_2 = pickerEdit(panel, "C_An_2", [this] { editorPick(C_An_2); });
    // The analytic filters stay hidden until a node is chosen whose account has analytics.
    for (QWidget* w : std::initializer_list<QWidget*>{L_An_1, C_An_1, L_An_2, C_An_2}) {
        row->addWidget(w);
        w->hide();
    }
    row->addStretch(1);
    page->addWidget(panel);

    auto* split = new QSplitter(Qt::Horizontal, this);
    Tree_Jurnal = new QTreeWidget(split);
    Tree_Jurnal->setObjectName(QStringLiteral("Tree_Jurnal"));
    Tree_Jurnal->setHeaderHidden(true);
    Grid_Jur = dataGrid(split, "Grid_Jur");
    Grid_Jur->setDataset(&Q_Jur);
    Grid_Jur->setRowDetail([this](int r, TmGrid& d) { loadDetail(r, d); }, 180);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    split->setSizes({240, 900});
    page->addWidget(split, 1);

    QAction* journals = P_TypeOrder.addAction(QStringLiteral("Журналы"));
    journals->setObjectName(QStringLiteral("P_Jurnal"));
    QAction* accounts = P_TypeOrder.addAction(QStringLiteral("Счета"));
    accounts->setObjectName(QStringLiteral("P_Account"));
    connect(journals, &QAction::triggered, this, [this] { setMode(0); });
    connect(accounts, &QAction::triggered, this, [this] { setMode(1); });
    connect(Btn_Load_Order, &QToolButton::clicked, this, &TabOrder::Btn_Load_OrderClick);
    connect(Btn_Load_Jurnal, &QToolButton::clicked, this, &TabOrder::Btn_Load_JurnalClick);
    // Reloading the tree blocks this signal, so the handler runs for the user's choice and not
    // while nodes are removed and added.
    connect(Tree_Jurnal, &QTreeWidget::currentItemChanged, this, [this] { Tree_JurnalChange(); });
    connect(C_Period, &QComboBox::currentIndexChanged, this,
            [this] { months_ = C_Period->currentIndex() == 1; });
}

QString TabOrder::translated(const QString& text) {
    return Translate(Q_Var, glkSection(), text);
}

bool TabOrder::eventFilter(QObject* watched, QEvent* event) {
    // The arrow of the list button chooses what the tree lists; the rest of it reloads the list.
    if (watched == Btn_Load_Order && event->type() == QEvent::MouseButtonPress &&
        pressOnArrow(Btn_Load_Order, static_cast<QMouseEvent*>(event))) {
        P_TypeOrder.popup(Btn_Load_Order->mapToGlobal(QPoint(0, Btn_Load_Order->height())));
        // Swallowing the press keeps the button from emitting clicked, which would reload the list
        // under the open menu.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The mode is kept in the button's Tag property: 0 lists journals, 1 lists accounts. Before
// setMode has run the property is unset and reads as 0, so the tree starts with journals.
int TabOrder::mode() const {
    return Btn_Load_Order->property("Tag").toInt();
}

void TabOrder::setMode(int tag) {
    Btn_Load_Order->setText(tag == 0 ? QStringLiteral("Журналы") : QStringLiteral("Счета"));
    // The tag must be set before the reload, which asks mode() what to list.
    Btn_Load_Order->setProperty("Tag", tag);
    Btn_Load_OrderClick();
}

void TabOrder::setPeriod(const QDate& first, const QDate& last) {
    Date_1_Jur->setDate(first);
    Date_2_Jur->setDate(last);
}

void TabOrder::setDays(bool days) {
    // Moving the index fires the combo box's signal, and that handler updates months_; the grid is
    // not reloaded here.
    C_Period->setCurrentIndex(days ? 0 : 1);
}

QDate TabOrder::date1() const {
    return Date_1_Jur->date();
}

QDate TabOrder::date2() const {
    return Date_2_Jur->date();
}

void TabOrder::Btn_Load_OrderClick() {
    // Without the blocker, clearing the tree could call Tree_JurnalChange for nodes on their way
    // out. The items go before nodes_ because they hold raw pointers to its records.
    const QSignalBlocker block(Tree_Jurnal);
    Tree_Jurnal->clear();
    nodes_.clear();
    Q_Jur.close();
    auto addNode = [this](QTreeWidgetItem* parent, int rowGuid, int title) {
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree_Jurnal);
        node->setText(0, Sql_Help.value(title).toString());
        // Each record is allocated on its own, so the address stored in the item stays good while
        // nodes_ grows. Field 1 is the code in both queries below, which is why it is not a
        // parameter.
        nodes_.push_back(std::make_unique<TDn_Rec>(
            TDn_Rec{Sql_Help.value(rowGuid), Sql_Help.value(1), Sql_Help.value(title), Variant()}));
        node->setData(0, recordRole, QVariant::fromValue<void*>(nodes_.back().get()));
        node->setData(0, Qt::UserRole, QVariant(Sql_Help.value(rowGuid).toString()));
        return node;
    };
    if (mode() == 0) {
        Tree_Jurnal->setRootIsDecorated(false);
        // Journals sort by number as long as none has a code that IsNum rejects. A single such
        // code makes the sort key null for the whole list, which then falls back to text: 1, 2, 10
        // stays in that order, but adding 10a gives 1, 10, 10a, 2. The case also keeps the numeric
        // cast away from codes that would fail it.
        Sql_Help.setSql(QStringLiteral(
            "select o.RowGuid, o.Code::text, coalesce(o.Title, '') from dbo.Object o where o.ClassID = "
            "'JURNAL' "
            "order by case when exists (select 1 from dbo.Object j where j.ClassID = 'JURNAL' "
            "and dbo.IsNum(j.Code) = 0) then null else o.Code::text::numeric end, o.Code::text"));
        if (Sql_Help.open())
            for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next())
                addNode(nullptr, 0, 2);
        Ch_ALLCor->setEnabled(true);
        return;
    }
    Tree_Jurnal->setRootIsDecorated(true);
    // Accounts by their codes as numbers where they read as numbers (10 after 9), their parents first.
    Sql_Help.setSql(
        QStringLiteral("select o.RowGuid, o.Code::text, coalesce(o.Title, ''), o.ParentID from dbo.Object o "
                       "where o.ClassID = 'ACCOUNT' order by o.ParentID nulls first, "
                       "(regexp_match(o.Code::text, '^[0-9]+'))[1]::numeric nulls last, o.Code::text"));
    // The sort key above takes just the leading digits, so 10a sorts as 10 and a code starting
    // with a letter goes last among its siblings. Each account is hung under the node carrying its
    // parent's id; one without a parent becomes a top-level node.
    if (Sql_Help.open())
        for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next()) {
            const QString parent = Sql_Help.value(3).toString();
            QTreeWidgetItem* up = parent.isEmpty() ? nullptr : FindTreeNode(Tree_Jurnal, parent);
            addNode(up, 0, 2);
        }
    // An account has no journal masks to narrow its correspondents, so the box is ticked and
    // locked in this mode.
    Ch_ALLCor->setChecked(true);
    Ch_ALLCor->setEnabled(false);
}

// Answers the id kept in the current node's record, or null when nothing is selected. The record
// belongs to nodes_ and lives until the next reload of the tree.
Variant TabOrder::nodeObject() const {
    const QTreeWidgetItem* node = Tree_Jurnal->currentItem();
    const auto* rec = node ? static_cast<const TDn_Rec*>(node->data(0, recordRole).value<void*>()) : nullptr;
    return rec ? rec->RowID : Variant::null();
}

QString TabOrder::nodeText() const {
    const QTreeWidgetItem* node = Tree_Jurnal->currentItem();
    return node ? node->text(0) : QString();
}

// In account mode the node is the account itself; in journal mode the account is read from the
// journal's ACCOUNT reference. The result can be empty for a journal without one, and callers test
// for that.
Variant TabOrder::accountOf() {
    const Variant object = nodeObject();
    if (IsEmptyVar(object))
        return Variant::null();
    return mode() == 1 ? object : ReadRvl(Q_Var, object, Variant("ACCOUNT"));
}

void TabOrder::Tree_JurnalChange() {
    if (!Tree_Jurnal->currentItem())
        return;
    // A journal carries its own ALLCOR flag, which becomes the starting state of the box; the user
    // may still change it before loading.
    if (mode() == 0)
        Ch_ALLCor->setChecked(ReadLvl(Q_Var, nodeObject(), Variant("ALLCOR")));
    // Old codes belong to the previous account's classes and would be looked up in the wrong
    // class.
    C_An_1->clear();
    C_An_2->clear();
    const Variant account = accountOf();
    const int count = IsEmptyVar(account) ? 0 : GetMskCount(Q_Var, Variant("ACCOUNTAGENT"), account);
    // Shows a filter when the account has that many analytics: with a count of 1 the first appears
    // and the second is hidden. The class code goes into the editor's tooltip, and this is working
    // data: the picker, the load and the analytics title read the class from there.
    auto pair = [&](QLabel* label, QLineEdit* edit, int level) {
        const bool shown = count >= level;
        label->setVisible(shown);
        edit->setVisible(shown);
        if (!shown)
            return;
        const QString cls = GetMskCode(Q_Var, Variant("ACCOUNTAGENT"), account, Variant(level));
        edit->setToolTip(cls);
        label->setText(GetTitleByCode(Q_Var, Variant("CLASS"), Variant(cls)));
    };
    pair(L_An_1, C_An_1, 1);
    pair(L_An_2, C_An_2, 2);
    // The rows belong to the node just left. With the dataset closed, loadDetail returns early
    // rather than mixing an old row with the new node's account.
    Q_Jur.close();
}

void TabOrder::editorPick(QLineEdit* edit) {
    // The class to choose from is the one Tree_JurnalChange put into the tooltip. A cancelled or
    // empty choice leaves the typed code as it was.
    const Variant code = DomainCodeDlg(Q_Var, Variant(edit->toolTip()), Variant(1), Variant::null(),
                                       Variant::null(), Variant(0), srm_());
    if (!IsEmptyVar(code) && !code.toString().isEmpty())
        edit->setText(code.toString());
}

// Reads the turnovers of the account and, from the same rows, the correspondents of its debit and
// credit sides. A failed query is reported and gives an empty result, from which the caller builds
// a grid without correspondent columns.
TabOrder::Turnovers TabOrder::turnovers(bool months, const QDate& start, const QDate& from, const QDate& to,
                                        const Variant& account, const Variant& an1, const Variant& an2) {
    Turnovers t;
    Sql_Help.setSql(orderTurnoversSql(months));
    // The first day of the period comes last in the list, as the sixth parameter; the first one is
    // the earlier start that the caller works out.
    Sql_Help.setParams({isoDate(start), isoDate(to), account, an1, an2, isoDate(from)});
    if (!Sql_Help.open()) {
        ShowInfo(Sql_Help.lastError().text());
        return t;
    }
    // A null stays a null string, so a missing amount is not turned into a zero and still keeps
    // its place in the lists.
    auto text = [this](int field) {
        return Sql_Help.isNull(field) ? QString() : Sql_Help.value(field).toString();
    };
    std::map<int, Correspondent> credits; // by their rank: the order of their codes
    for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next()) {
        const QString cor = Sql_Help.isNull(1) ? QString() : bare(Sql_Help.value(1));
        // A row with no amount in fields 2 to 4 serves only to name a correspondent. The five
        // lists grow together and must stay equal in length, because the same index in each
        // describes one turnover.
        if (!Sql_Help.isNull(2) || !Sql_Help.isNull(3) || !Sql_Help.isNull(4)) {
            t.dd << text(0);
            t.cor << cor;
            t.pd << text(2);
            t.pc << text(3);
            t.moved << text(4);
        }
        // Repeats are dropped by comparing with the last entry alone, which relies on the query
        // returning the rows of one correspondent together: 51, 51, 60 gives two entries, while
        // 51, 60, 51 would give three.
        if (VarToBoolDef(Sql_Help.value(5)) && (t.debits.empty() || t.debits.back().id != cor))
            t.debits.push_back({cor, Sql_Help.value(6).toString()});
        // The rows follow the debit order, so credit entries are collected by the rank in field 9.
        // The map sorts them and ignores a rank it already has.
        if (VarToBoolDef(Sql_Help.value(7)))
            credits.emplace(Sql_Help.value(9).toInt(), Correspondent{cor, Sql_Help.value(8).toString()});
    }
    for (auto& [rank, c] : credits)
        t.credits.push_back(std::move(c));
    return t;
}

std::pair<std::vector<TabOrder::Correspondent>, std::vector<TabOrder::Correspondent>>
TabOrder::correspondents(bool all, const Variant& journal, const QDate& from, const QDate& to,
                         const Variant& account) {
    // With all accounts wanted, the correspondents are those the postings of the period really
    // have, found by day and without analytics. Otherwise the journal's masks name them, and the
    // dates and the account play no part.
    if (all) {
        Turnovers t = turnovers(false, from.addDays(-1), from, to, account, Variant::null(), Variant::null());
        return {std::move(t.debits), std::move(t.credits)};
    }
    std::pair<std::vector<Correspondent>, std::vector<Correspondent>> lists;
    // One query per side, debit first; the flag picks both the statement and the list it fills.
    for (const bool debit : {true, false}) {
        Sql_Help.setSql(orderMaskCorrespondentsSql(debit));
        Sql_Help.setParams({IsEmptyVar(journal) ? Variant::null() : journal});
        if (Sql_Help.open())
            for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next())
                (debit ? lists.first : lists.second)
                    .push_back({bare(Sql_Help.value(0)), Sql_Help.value(1).toString()});
    }
    return lists;
}

void TabOrder::Btn_Load_JurnalClick() {
    // The old rows, details and columns go before the checks below, so an early return leaves an
    // empty grid rather than the previous node's figures.
    Q_Jur.close();
    details_.clear();
    Grid_Jur->clearColumns();
    if (!Tree_Jurnal->currentItem())
        return;
    BusyCursor busy;
    HostBusy work(srm_());
    const Variant journal = mode() == 0 ? nodeObject() : Variant::null();
    const Variant account = accountOf();
    if (IsEmptyVar(account)) {
        ShowInfo(translated(QStringLiteral("Для журнал ордера не указан счет")));
        return;
    }
    const QString code = GetObjectCode(Q_Var, account).toString();
    if (code.isEmpty()) {
        ShowInfo(translated(QStringLiteral("Не правильный счет")));
        return;
    }
    const QString debitLabel = translated(QStringLiteral("в дебет счета")) + u' ' + code + u' ' +
                               translated(QStringLiteral("с кредита счетов"));
    const QString creditLabel = translated(QStringLiteral("c кредита счета")) + u' ' + code + u' ' +
                                translated(QStringLiteral("в дебет счетов"));
    const bool months = months_;
    const QDate d1 = Date_1_Jur->date();
    // The query starts one step before the period. For a first date of 15 March 2024 that is 14
    // March by days, and 1 February by months; the chosen date itself is passed separately.
    const QDate start = months ? QDate(d1.year(), d1.month(), 1).addMonths(-1) : d1.addDays(-1);
    // Turns the typed code into an object id within the class held in the tooltip. A hidden or
    // blank editor gives null, meaning no filter on that analytic.
    auto analytic = [&](QLineEdit* edit) {
        return edit->isVisible() && !edit->text().trimmed().isEmpty()
                   ? GetObjectID(Q_Var, Variant(edit->toolTip()), Variant(edit->text().trimmed()))
                   : Variant::null();
    };
    const bool all = Ch_ALLCor->isChecked();
    // The postings are read once: the rows' turnovers, and the correspondents unless the journal's masks
    // name them.
    const Variant an1 = analytic(C_An_1), an2 = analytic(C_An_2);
    Turnovers read = turnovers(months, start, d1, Date_2_Jur->date(), account, an1, an2);
    // The lists are copied out of the result, not moved, as its turnover lists are still needed
    // for the final query.
    const auto [debits, credits] = all ? std::pair{read.debits, read.credits}
                                       : correspondents(false, journal, d1, Date_2_Jur->date(), account);

    Grid_Jur->beginUpdate();
    auto add = [this](const QString& field, int width, const QString& caption, bool sum) {
        TmGridColumn* c = GridAddColumn(*Grid_Jur, field, width, caption, amountFormat);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (sum)
            c->setFooter(TSummaryKind::skSum, amountFormat);
        return c;
    };
    TmGridColumn* first =
        GridAddColumn(*Grid_Jur, months ? QStringLiteral("TitleDate") : QStringLiteral("DD"), 150,
                      translated(months ? QStringLiteral("Месяц") : QStringLiteral("Дата")), {});
    first->setAlignment(Qt::AlignCenter);
    if (!months)
        first->setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    // The ids are gathered in the order of the columns, so the position of an id in its array
    // matches its column.
    QStringList debitIds, creditIds;
    for (size_t i = 0; i < debits.size(); ++i) {
        // Numbering starts at 2: three debit correspondents give D_2, D_3 and D_4. The credit
        // columns count the same way, and the field names must match those that journalOrderSql
        // produces for the same counts.
        add(QStringLiteral("D_%1").arg(i + 2), months ? 90 : 80, debitLabel + u'|' + debits[i].code, true);
        debitIds << debits[i].id;
    }
    // A side without correspondents gets no total column either.
    if (!debits.empty())
        add(QStringLiteral("Pul_D"), 90, translated(QStringLiteral("Итого по дебету")), true);
    for (size_t i = 0; i < credits.size(); ++i) {
        add(QStringLiteral("C_%1").arg(i + 2), 90, creditLabel + u'|' + credits[i].code, true);
        creditIds << credits[i].id;
    }
    if (!credits.empty())
        add(QStringLiteral("Pul_C"), 90, translated(QStringLiteral("Итого по кредиту")), true);
    // Balances carry no footer sum, since adding up the balances of successive rows would mean
    // nothing.
    add(QStringLiteral("Pul_D_E"), 100,
        translated(QStringLiteral("Остаток")) + u'|' + translated(QStringLiteral("Дебет")), false);
    add(QStringLiteral("Pul_C_E"), 100,
        translated(QStringLiteral("Остаток")) + u'|' + translated(QStringLiteral("Кредит")), false);
    Grid_Jur->endUpdate();

    Q_Jur.setSql(journalOrderSql(months, int(debits.size()), int(credits.size())));
    // The order of the values must follow the statement's parameters: period, account, analytics,
    // the two id arrays, then the five turnover lists in step with each other.
    Q_Jur.setParams({isoDate(start), isoDate(Date_2_Jur->date()), account, an1, an2, uuidArray(debitIds),
                     uuidArray(creditIds), Variant(arrayLiteral(read.dd)), Variant(arrayLiteral(read.cor)),
                     Variant(arrayLiteral(read.pd)), Variant(arrayLiteral(read.pc)),
                     Variant(arrayLiteral(read.moved))});
    if (!Q_Jur.open())
        ShowInfo(Q_Jur.lastError().text());
    Grid_Jur->fitToContent();
}

void TabOrder::loadDetail(int row, TmGrid& detail) {
    if (!Q_Jur.isActive() || Q_Jur.recordCount() == 0)
        return;
    auto data = std::make_unique<db::Dataset>(Q_Jur.connection());
    // The journal narrows the documents only in journal mode with the box unticked; in the other
    // cases null is passed in its place.
    const bool limited = mode() == 0 && !Ch_ALLCor->isChecked();
    data->setSql(journalOrderDocumentsSql(months_));
    // The row is identified by its DD field, by months too, where the visible first column is
    // TitleDate.
    data->setParams({accountOf(),
                     Variant(Q_Jur.fieldAt(row, Q_Jur.fieldIndex(QStringLiteral("DD"))).asVariant()),
                     limited ? nodeObject() : Variant::null()});
    if (!data->open()) {
        ShowInfo(data->lastError().text());
        return;
    }
    detail.setDataset(data.get());
    detail.setFooterVisible(true);
    detail.setReadOnly(true);
    const std::tuple<const char*, const char*, int> columns[] = {
        {"DocNum", "№", 60},    {"DocDAte", "Дата", 90}, {"Title", "Документ", 200},
        {"Cor", "Кор.сч.", 70}, {"Pul_D_A", "Д-т", 100}, {"Pul_C_A", "К-т", 100}};
    // Amount fields are recognised by the Pul_ prefix and get a format and a total. The rest are
    // centred, except the document title, which keeps the default alignment.
    for (const auto& [field, caption, width] : columns) {
        TmGridColumn* c =
            detail.addColumn(QString::fromLatin1(field), translated(QString::fromUtf8(caption)), width);
        const QString f = QString::fromLatin1(field);
        if (f.startsWith(u"Pul_")) {
            c->setDisplayFormat(amountFormat);
            c->setFooter(TSummaryKind::skSum, amountFormat);
        } else if (f != u"Title") {
            c->setAlignment(Qt::AlignCenter);
        }
        if (f == u"DocDAte")
            c->setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    }
    // The handler needs a plain pointer because ownership moves to details_ below; the move does
    // not change the dataset's address.
    db::Dataset* shown = data.get();
    connect(detail.view(), &QAbstractItemView::doubleClicked, this, [this, shown, &detail] {
        const int r = detail.currentRow();
        if (r < 0)
            return;
        OpenDocument(Q_Var, 0, shown->fieldAt(r, shown->fieldIndex(QStringLiteral("SourceID"))).asVariant(),
                     srm_());
    });
    // The map keeps the dataset alive while the detail grid shows it. Expanding the same row again
    // replaces the entry and destroys the earlier dataset, by which time the grid already points
    // to the new one.
    details_[row] = std::move(data);
}

// Answers null for a row that has not been expanded since the last load. The dataset stays owned
// by details_, so the pointer must not be kept across a reload.
db::Dataset* TabOrder::detail(int row) {
    const auto at = details_.find(row);
    return at == details_.end() ? nullptr : at->second.get();
}

// Joins the titles of the filled-in analytics with three spaces. A hidden or blank editor adds
// nothing.
QString TabOrder::analyticsTitle() {
    QString text;
    if (C_An_1->isVisible() && !C_An_1->text().trimmed().isEmpty())
        text = GetTitle(Q_Var, 1, Variant::null(), Variant(C_An_1->toolTip()),
                        Variant(C_An_1->text().trimmed()));
    if (C_An_2->isVisible() && !C_An_2->text().trimmed().isEmpty())
        text += QStringLiteral("   ") + GetTitle(Q_Var, 1, Variant::null(), Variant(C_An_2->toolTip()),
                                                 Variant(C_An_2->text().trimmed()));
    return text;
}

// Lays out the columns for a given journal without running the query for the rows. The account,
// its code and the ALLCOR flag come from the journal itself, not from the tree or the check box.
void TabOrder::SetGrid(const Variant& JurID) {
    BusyCursor busy;
    Grid_Jur->clearColumns();
    const QString code = ReadRvlCode(Q_Var, JurID, Variant("ACCOUNT"));
    const Variant account = ReadRvl(Q_Var, JurID, Variant("ACCOUNT"));
    const bool all = ReadLvl(Q_Var, JurID, Variant("ALLCOR"));
    // The host's date is a day count from 30 December 1899, so 45292 is 1 January 2024. A missing
    // host record or a zero date falls back to the system date.
    const QDate today = srm_() && srm_()->Date_Cur != 0
                            ? QDate(1899, 12, 30).addDays(qint64(srm_()->Date_Cur))
                            : QDate::currentDate();
    const QDate last = QDate(today.year(), today.month(), today.daysInMonth());
    const QString debitLabel = translated(QStringLiteral("в дебет счета")) + u' ' + code + u' ' +
                               translated(QStringLiteral("с кредита счетов"));
    const QString creditLabel = translated(QStringLiteral("c крелита счета")) + u' ' + code + u' ' +
                                translated(QStringLiteral("в дебет счетов"));
    Grid_Jur->beginUpdate();
    GridAddColumn(*Grid_Jur, QStringLiteral("DocDate"), 90, translated(QStringLiteral("Дата")), {});
    auto sumColumn = [this](const QString& field, const QString& caption) {
        GridAddColumn(*Grid_Jur, field, 80, caption, amountFormat)
            ->setFooter(TSummaryKind::skSum, amountFormat);
    };
    const auto [debits, credits] = correspondents(all, JurID, today, last, account);
    for (size_t i = 0; i < debits.size(); ++i)
        sumColumn(QStringLiteral("D_%1").arg(i + 1), debitLabel + u'|' + debits[i].code);
    // Both total columns are added here even when their side has no correspondents, unlike in the
    // loaded journal.
    sumColumn(QStringLiteral("Pul_D"), translated(QStringLiteral("Итого по дебету")));
    for (size_t i = 0; i < credits.size(); ++i)
        sumColumn(QStringLiteral("C_%1").arg(i + 1), creditLabel + u'|' + credits[i].code);
    sumColumn(QStringLiteral("Pul_C"), translated(QStringLiteral("Итого по кредиту")));
    Grid_Jur->endUpdate();
}

} // namespace zelm::gastrel
