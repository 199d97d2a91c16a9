/*
 * Shows the objects of a class as one tree, returns the code of the chosen row, and steers an open
 * card through the same rows. formShow checks the class and fills the tree; choose keeps the item,
 * and chosenCode reads it afterwards. With CardRec set, onNotice turns the card's requests into
 * moves, inserts, deletes or refreshes, and a move writes the id of the newly focused row back to
 * CardRec. DataSet serves all these row queries, so its current row must be used up before another
 * statement is set.
 */
#include "U_MskDomain.h"

#include "controls/ColorScheme.h"
#include "controls/DisplayFormat.h"
#include "controls/ShippedIcons.h"
#include "controls/mBtn.h"
#include "platform/Modal.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace zelm::domain {

namespace {

constexpr int colGuid = 0, colCode = 1, colTitle = 2, colPrice = 3;
const QString section = QStringLiteral("Справочники");

// Depth-first order of the whole tree.
QTreeWidgetItem* neighbour(QTreeWidgetItem* node, bool next) {
    // Steps through collapsed branches too. With A holding B and followed by C, next gives B after
    // A and C after B; a step past either end gives null, which onNotice takes as no move.
    QTreeWidgetItemIterator it(node);
    if (next)
        ++it;
    else
        --it;
    return *it;
}

} // namespace

TMskDomain::TMskDomain(db::Connection& connection)
    : Q_Var(connection), Q_Main(connection), Sql_Help(connection), DataSet(connection), Q_Doc(connection) {
    setObjectName(QStringLiteral("MskDomain"));
    setWindowTitle(QStringLiteral("Справочник"));
    LangSection = section;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    L_Title = new QLabel(this);
    L_Title->setObjectName(QStringLiteral("L_Title"));
    L_Title->hide();
    layout->addWidget(L_Title);
    TreeList = new QTreeWidget(this);
    TreeList->setObjectName(QStringLiteral("TreeList"));
    TreeList->setHeaderLabels({QStringLiteral("RowGuid"), QStringLiteral("Код"),
                               QStringLiteral("Наименование"), QStringLiteral("Цена")});
    TreeList->hideColumn(colGuid);
    TreeList->hideColumn(colPrice);
    TreeList->setMouseTracking(true);
    layout->addWidget(TreeList, 1);
    Panel_TOOL = new QWidget(this);
    Panel_TOOL->setObjectName(QStringLiteral("Panel_TOOL"));
    auto* tools = new QHBoxLayout(Panel_TOOL);
    tools->addStretch();
    Btn_Ok = new TmBtn(Panel_TOOL);
    Btn_Ok->setObjectName(QStringLiteral("Btn_Ok"));
    Btn_Ok->setText(QStringLiteral("Выбрать"));
    Btn_Ok->setEnabled(false);
    Btn_Cancel = new TmBtn(Panel_TOOL);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setToolTip(QStringLiteral("Выход"));
    Btn_Cancel->Glyph = shippedGlyph(ShippedIcon::Close, 16);
    tools->addWidget(Btn_Ok);
    tools->addWidget(Btn_Cancel);
    layout->addWidget(Panel_TOOL);
    connect(Btn_Ok, &QToolButton::clicked, this, &TMskDomain::choose);
    // Dropping the item makes chosenCode return an empty text, which is how a cancel differs from
    // a choice.
    connect(Btn_Cancel, &QToolButton::clicked, this, [this] {
        chosen_ = nullptr;
        close();
    });
    connect(TreeList, &QTreeWidget::itemDoubleClicked, this, &TMskDomain::choose);
    connect(TreeList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { Btn_Ok->setEnabled(current != nullptr); });
    TreeList->installEventFilter(this);
}

void TMskDomain::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    if (!shown_) {
        shown_ = true;
        formShow();
    }
}

// chosen_ is cleared first, since filling the tree deletes the items an earlier choice could point
// to.
bool TMskDomain::formShow() {
    chosen_ = nullptr;
    if (FontSize > 0) {
        QFont f = TreeList->font();
        f.setPointSize(FontSize);
        TreeList->setFont(f);
    }
    try {
        ApplyColorScheme(Q_Var, Srm, TColorSchemeKind::Qiv, Panel_TOOL, Btn_Ok);
    } catch (const std::exception&) {
        // Without a readable scheme the form keeps its own colours.
    }
    if (DomainName.isEmpty() || !GetObjectExists(Q_Var, QStringLiteral("CLASS"), DomainName)) {
        ShowMsgBox(Translate(Q_Var, section, QStringLiteral("Окно сообщений")),
                   Translate(Q_Var, section, QStringLiteral("Справочник не существует ")), -1);
        return false;
    }
    setWindowTitle(GetClassTitle(Q_Var, 1, DomainName));
    L_Title->setText(Title);
    L_Title->setVisible(!Title.isEmpty());
    TreeList->setColumnHidden(colPrice, !goods());
    TreeListLoad();
    focusFirst();
    const int w = TreeList->width();
    TreeList->setColumnWidth(colCode, w * (goods() ? 30 : 25) / 100);
    TreeList->setColumnWidth(colTitle, w * (goods() ? 50 : 70) / 100);
    TreeList->setColumnWidth(colPrice, w * 15 / 100);
    TreeList->setFocus();
    return true;
}

void TMskDomain::TreeListLoad() {
    // A blank tells the two uses of MskClassID apart: with one it is a whole statement, without
    // one it is a plain value passed as $2. The line break before the closing bracket keeps a
    // trailing -- comment in the caller's text from swallowing it.
    if (MskClassID.contains(u' ')) {
        // A whole statement from our own caller; a subquery takes only a query.
        DataSet.setSql(QStringLiteral("select * from (%1\n) as caller").arg(MskClassID));
        DataSet.clearParams();
    } else {
        QString sql =
            QStringLiteral("select O.RowGuid, O.ParentID, O.ParentCode::text as ParentCode, O.Code::text as "
                           "Code, O.Title, O.Price from dbo.Object O where O.ClassID = $1::text");
        std::vector<Variant> params{Variant(DomainName)};
        if (DomainName.toUpper() == u"VDC")
            sql += QStringLiteral(" and dbo.GetLvl(O.RowGuid, 'ACTIVEDOC') = 1");
        // The VDC condition adds no parameter, so $2 and $3 match the order of the two values
        // pushed here. coalesce turns a NULL answer into 0, which leaves the object out. A blank
        // MasterID goes as Null, because an empty text cannot be cast to uuid.
        if (!MskClassID.isEmpty()) {
            sql += QStringLiteral(" and coalesce(dbo.MskPart($2::text, $3::uuid, O.Code::text), 0) = 1");
            params.push_back(Variant(MskClassID));
            params.push_back(MasterID.isEmpty() || MasterID.toString().isEmpty() ? Variant::null()
                                                                                 : MasterID);
        }
        DataSet.setSql(sql + QStringLiteral(" order by O.Code"));
        DataSet.setParams(std::move(params));
    }
    TreeList->clear();
    bool ok = false;
    try {
        // Reads only: the guard is always rolled back, and a caller's statement cannot write.
        db::Transaction readOnly(DataSet.connection());
        db::Query mode(DataSet.connection(), QStringLiteral("set transaction read only"));
        // The read-only mode has to be set before the open and in the same transaction, as it
        // covers only what follows there. The rows are walked after the guard has gone.
        ok = mode.exec() && DataSet.open();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        ShowMsgBox(Translate(Q_Var, section, QStringLiteral("Окно сообщений")),
                   Translate(Q_Var, section, QStringLiteral("Список справочника не загружен: ")) +
                       DataSet.lastError().message,
                   -1);
        return;
    }
    // One pass builds the tree, so a parent must come before its children. With the order by Code,
    // a child coded 05 under a parent coded 10 is read first, finds no node and lands at the top
    // level.
    QHash<QString, QTreeWidgetItem*> nodes;
    for (bool more = DataSet.first(); more && !DataSet.eof(); more = DataSet.next()) {
        QTreeWidgetItem* item = ItemAdd(nodes.value(DataSet.value("ParentID").toString()));
        if (!nodes.contains(item->text(colGuid)))
            nodes.insert(item->text(colGuid), item);
    }
    DataSet.close();
}

// Reads the current row of DataSet, so the caller must stand on one: the loading loop does so by
// stepping, insertObject by the returned row.
QTreeWidgetItem* TMskDomain::ItemAdd(QTreeWidgetItem* parent) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeList);
    item->setText(colGuid, DataSet.value("RowGuid").toString());
    ItemRefresh(item, DataSet);
    // A caller's statement may have no Price column, so its presence is checked before its value
    // is read.
    if (goods() && DataSet.columnIndex(QStringLiteral("Price")) >= 0 && !DataSet.isNull("Price"))
        item->setText(colPrice, FormatDecimalText(QStringLiteral(",0.00##;-,0.00##"),
                                                  DataSet.value("Price").toString()));
    return item;
}

void TMskDomain::ItemRefresh(QTreeWidgetItem* node, const db::Query& query) const {
    node->setText(colCode, query.value("Code").toString());
    node->setText(colTitle, query.value("Title").toString());
}

void TMskDomain::focusFirst() {
    if (TreeList->topLevelItemCount() > 0)
        focusNode(TreeList->topLevelItem(0));
}

void TMskDomain::focusNode(QTreeWidgetItem* node) {
    TreeList->setCurrentItem(node);
}

void TMskDomain::choose() {
    chosen_ = TreeList->currentItem();
    close();
}

QString TMskDomain::chosenCode() const {
    return chosen_ ? chosen_->text(colCode) : QString();
}

bool TMskDomain::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        focusFirst();
    return TModuleForm::event(event);
}

bool TMskDomain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choose();
            return true;
        }
        // Slash closes without a choice: chosen_ is still null from formShow, so chosenCode
        // returns an empty text.
        if (key->key() == Qt::Key_Slash) {
            close();
            return true;
        }
    }
    // The title takes the width left beside the code, less 20: a tree 600 wide with a code column
    // of 150 gives it 430.
    if (watched == TreeList && event->type() == QEvent::Resize)
        TreeList->setColumnWidth(colTitle, TreeList->width() - TreeList->columnWidth(colCode) - 20);
    return TModuleForm::eventFilter(watched, event);
}

QString TMskDomain::idOf(QTreeWidgetItem* node) const {
    return node ? node->text(colGuid) : QString();
}

void TMskDomain::setRecordId(QTreeWidgetItem* node) {
    CardRec->RowGuid = node ? Variant(idOf(node)) : Variant::null();
}

// New and new child: the row gets the list's class and the class's next code in the one statement, so a
// card that is then cancelled leaves no row without a class behind.
bool TMskDomain::insertObject(QTreeWidgetItem* parent) {
    DataSet.setSql(QStringLiteral("insert into dbo.Object (ClassID, Code, ParentID) "
                                  "values ($1::text, dbo.NewCode($1::text), $2::uuid) "
                                  "returning RowGuid, ParentID, Code::text as Code, Title, Price"));
    // A Null parent puts the new object at the top level; both uses of $1 take the one class name.
    DataSet.setParams({Variant(DomainName), parent ? Variant(idOf(parent)) : Variant::null()});
    db::Transaction guard(DataSet.connection());
    if (!DataSet.open() || DataSet.rowCount() == 0 || !guard.commit()) {
        ShowInfo(DataSet.lastError().message);
        return false;
    }
    // ItemAdd needs the returned row, so the close waits until it has read it. The focus then
    // moves to the new node and its id goes to the card.
    QTreeWidgetItem* item = ItemAdd(parent);
    DataSet.close();
    focusNode(item);
    setRecordId(item);
    return true;
}

// Fetches by the card's id but writes into the focused node, so both must refer to the same
// object.
void TMskDomain::refreshFocused() {
    QTreeWidgetItem* node = TreeList->currentItem();
    DataSet.setSql(
        QStringLiteral("select Code::text as Code, Title from dbo.Object where RowGuid = $1::uuid"));
    DataSet.setParams({CardRec->RowGuid});
    if (node && DataSet.open() && DataSet.rowCount() > 0)
        ItemRefresh(node, DataSet);
    DataSet.close();
}

void TMskDomain::deleteFocused() {
    DataSet.setSql(QStringLiteral("delete from dbo.Object where RowGuid = $1::uuid"));
    DataSet.setParams({CardRec->RowGuid});
    // A refusal must not spoil a transaction the caller has open: the delete runs on a savepoint.
    db::Transaction guard(DataSet.connection());
    if (!DataSet.exec() || !guard.commit()) {
        // A refused delete keeps the row, and the user hears why.
        const QString why = SqlErrorText(DataSet.lastError(), QString());
        ShowInfo(why.isEmpty() ? DataSet.lastError().message : why);
        return;
    }
    // The item goes together with its children. The tree then has another current item, or none
    // when it is empty, and the card is pointed at that one or at Null.
    delete TreeList->currentItem();
    setRecordId(TreeList->currentItem());
}

qint64 TMskDomain::onNotice(int, qint64 lParam) {
    // The range is checked before the cast, so only 1 to 8 can become a CardAction; without a card
    // there is nothing to steer.
    if (!CardRec || lParam < 1 || lParam > 8)
        return 0;
    QTreeWidgetItem* node = TreeList->currentItem();
    QTreeWidgetItem* target = nullptr;
    // Previous, Next, Parent and FirstChild only name a target for the common step below; the
    // other four do their work and return.
    switch (static_cast<CardAction>(lParam)) {
    case CardAction::Saved:
        refreshFocused();
        return 0;
    case CardAction::New:
        insertObject(nullptr);
        return 0;
    case CardAction::Delete:
        deleteFocused();
        return 0;
    case CardAction::Previous:
        target = node ? neighbour(node, false) : nullptr;
        break;
    case CardAction::Next:
        target = node ? neighbour(node, true) : nullptr;
        break;
    case CardAction::Parent:
        target = node ? node->parent() : nullptr;
        break;
    case CardAction::FirstChild:
        if (node && node->childCount() > 0) {
            node->setExpanded(true);
            target = node->child(0);
        }
        break;
    case CardAction::NewChild:
        if (node)
            insertObject(node);
        return 0;
    }
    // Without a target, as at the first or last row, both tree and card stay where they are;
    // otherwise they move together.
    if (target) {
        focusNode(target);
        setRecordId(target);
    }
    return 0;
}

} // namespace zelm::domain
