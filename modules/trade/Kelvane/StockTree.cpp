// The stock tree beside the goods lists: stocks, their goods accounts and the groups or objects below,
// each node a filter of the lists; goods dropped on a group move into it.
#include "U_Form_MS.h"

#include "controls/F_TreeList.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/ModuleCall.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibIni.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::kelvane {

namespace {
// Marks a drag as rows of these goods lists; a drag without this format is left to the default
// handling.
const QString goodsRowsMime = QStringLiteral("application/x-zelm-goods-rows");

// The hidden columns carry the node's filter: treeFocusChanged copies stock, account and group to
// the module state, where an empty text means no filter. The row id is the object the node stands
// for; drop and double click look up its class. The node has no owner until the caller adds it to
// the tree.
QTreeWidgetItem* newNode(const QString& title, const QString& rowId, const QString& stock,
                         const QString& account, const QString& group, const QIcon& icon) {
    auto* item = new QTreeWidgetItem;
    item->setText(Tree_Title, title);
    item->setText(Tree_RowID, rowId);
    item->setText(Tree_StockID, stock);
    item->setText(Tree_Account, account);
    item->setText(Tree_GroupID, group);
    if (!icon.isNull())
        item->setIcon(Tree_Title, icon);
    return item;
}

// Below the node of its parent among the descendants of root, else below root itself.
void placeUnder(QTreeWidgetItem* root, QTreeWidgetItem* item, const QString& parentId) {
    // Only nodes already placed can be found, which is why the queries put groups without a parent
    // first. Group B with parent A goes below A when A was read before it; when A comes later or
    // is not in the result, B hangs from root itself and is not lost.
    QTreeWidgetItem* parent =
        parentId.isEmpty() ? nullptr : FindChildByValue(root, Variant(parentId), Tree_RowID);
    (parent ? parent : root)->addChild(item);
}
} // namespace

// Must run before the grid stack is made, so that the panel becomes the splitter's first pane, on
// the left. The tree shows one column; the other four hold ids.
void TForm_MS::buildTree() {
    Panel_Stock = new QWidget(Splitter);
    Panel_Stock->setObjectName(QStringLiteral("Panel_Stock"));
    Panel_Stock->setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(Panel_Stock);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    Btn_Stock = addToolButton(Panel_Stock, "Btn_Stock", QStringLiteral("Склады"));
    Btn_Stock->setFocusPolicy(Qt::NoFocus);
    Btn_Stock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(Btn_Stock, &QToolButton::clicked, this, [this] {
        Btn_Stock->Tag = 0;
        Btn_Stock->setText(QStringLiteral("Склады"));
        guarded(this, [&] { Card_Load(); });
    });
    Tree = new QTreeWidget(Panel_Stock);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setColumnCount(5);
    Tree->setHeaderHidden(true);
    for (int c = Tree_RowID; c <= Tree_GroupID; ++c)
        Tree->setColumnHidden(c, true);
    setHelpKeyword(Tree, QStringLiteral("101"));
    lay->addWidget(Tree, 1);
    Tree->setAcceptDrops(true);
    Tree->viewport()->setAcceptDrops(true);
    // Qt delivers the drag and drop events of an item view to its viewport, so the filter sits
    // there; eventFilter passes them to treeDragEvent.
    Tree->viewport()->installEventFilter(this);
    connect(Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { treeFocusChanged(item); });
    connect(Tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { TreeDblClick(item); });
    Splitter->addWidget(Panel_Stock);
    // The splitter's place is kept in the ini; the tree's own width only after the show.
    connect(Splitter, &QSplitter::splitterMoved, this, [this] {
        // formShow reads this key back as the width of the first pane. Its spelling is part of the
        // stored setting: a change here alone would lose the width the user left.
        IniWriteInteger(settingsIni(), QStringLiteral("MSPage"), QStringLiteral("GROUPWIDH"),
                        Panel_Stock->width());
        if (moduleState().FormShown)
            IniWriteInteger(settingsIni(), QStringLiteral("SIZE"), QStringLiteral("MsGroupWidth"),
                            Tree->width());
    });
}

// Rebuilds the tree from the database: stocks on top, below them the goods accounts when
// CARDACCOUNT is set, and the groups or objects when ISGROUP is set. Without CARDACCOUNT the
// groups hang from the stock itself. Throws DbException when a query fails, so callers run it
// inside guarded; the tree then keeps the nodes added so far.
void TForm_MS::Card_Load() {
    // Without the blocker, clearing the tree and resetting its current item would emit
    // currentItemChanged and start a load through treeFocusChanged.
    const QSignalBlocker quiet(Tree);
    Tree->clear();
    Q_Goods.close();
    const Variant var = Srm->VarID;
    // With MULTIUSER set, stocks and accounts are limited to those the masks of the login name.
    // One fixed UID is exempt and gets the full lists.
    const bool multiUser = ReadLvl(Q_Var_, var, Variant(QStringLiteral("MULTIUSER"))) &&
                           Srm->UID.toString().trimmed() != QStringLiteral("Solvi");
    const bool cardAccount = ReadLvl(Q_Var_, var, Variant(QStringLiteral("CARDACCOUNT")));
    const bool isGroup = ReadLvl(Q_Var_, var, Variant(QStringLiteral("ISGROUP")));
    const QString user =
        QStringLiteral("(select u.RowGuid from dbo.Object u where u.ClassID = 'USERS' and u.Code = $1)");
    const QIcon stockIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon accountIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon personIcon = style()->standardIcon(QStyle::SP_DialogYesButton);

    // A stock whose TYPESTOCK is 5 is left out; one without the value counts as 0 and is shown. A
    // missing title is replaced by the code.
    QString stocks = QStringLiteral("select o.RowGuid::text, coalesce(o.Title, o.Code::text), o.Code::text"
                                    " from dbo.Object o where o.ClassID = 'STOCK'"
                                    " and coalesce(dbo.GetIvl(o.RowGuid, 'TYPESTOCK'), 0) <> 5");
    if (multiUser)
        stocks += QStringLiteral(" and dbo.MskPart('STOCKUSER', %1, o.Code) = 1").arg(user);
    stocks += QStringLiteral(" order by o.Code");
    Sql_Help_.setSql(stocks);
    // The login is passed only when the user subselect, and with it $1, is part of the statement;
    // otherwise the parameter would have no placeholder.
    Sql_Help_.setParams(multiUser ? std::vector<Variant>{Srm->Login} : std::vector<Variant>{});
    if (!Sql_Help_.open())
        throw db::DbException(Sql_Help_.lastError());
    struct Node {
        QString id, title, code;
    };
    // The stocks are copied out first, so that this result is not being walked while the queries
    // for each stock run.
    QList<Node> stockRows;
    for (bool row = Sql_Help_.first(); row; row = Sql_Help_.next())
        stockRows.append(
            {Sql_Help_.value(0).toString(), Sql_Help_.value(1).toString(), Sql_Help_.value(2).toString()});

    struct Account {
        QString id, code, title, grouper;
    };
    QList<Account> accounts;
    // Read once and repeated below each stock. GROUPER names the class of the objects listed below
    // the account; a blank one leaves the account without children.
    if (cardAccount) {
        QString sql = QStringLiteral("select o.RowGuid::text, o.Code::text, coalesce(o.Title, ''),"
                                     " coalesce(dbo.GetMvl(o.RowGuid, 'GROUPER'), '') from dbo.Object o"
                                     " where o.ClassID = 'ACCOUNT' and dbo.TemaMskID('A_41', o.RowGuid) = 1");
        if (multiUser)
            sql += QStringLiteral(" and dbo.MskPart('ACCOUNTUSER', %1, o.Code) = 1").arg(user);
        Sql_Doc.setSql(sql + QStringLiteral(" order by o.Code"));
        Sql_Doc.setParams(multiUser ? std::vector<Variant>{Srm->Login} : std::vector<Variant>{});
        if (!Sql_Doc.open())
            throw db::DbException(Sql_Doc.lastError());
        for (bool row = Sql_Doc.first(); row; row = Sql_Doc.next())
            accounts.append({Sql_Doc.value(0).toString(), Sql_Doc.value(1).toString(),
                             Sql_Doc.value(2).toString(), Sql_Doc.value(3).toString().trimmed()});
    }
    if (TmGridColumn* c = V_Card->columnByName(QStringLiteral("V_Card_Account")))
        if (!cardAccount)
            c->setVisible(false);
    // The groups a stock shows: all of goods types 0 and 1, or those of its own list when it has one.
    const QString stockGroups = QStringLiteral(" and (dbo.MskCount('GROUPGOODSSTOCK', $1::uuid) = 0"
                                               " or dbo.MskPart('GROUPGOODSSTOCK', $1::uuid, o.Code) = 1)");
    // Balances are looked up by the first day of their month: a working date of 17 March 2024 asks
    // for 1 March 2024.
    const QDate month(workDate().year(), workDate().month(), 1);
    for (const Node& s : stockRows) {
        // Row id and stock id are the same for a stock; focusStock finds the node by the row id.
        QTreeWidgetItem* stock = newNode(s.title, s.id, s.id, QString(), QString(), stockIcon);
        Tree->addTopLevelItem(stock);
        if (!cardAccount) {
            if (!isGroup)
                continue;
            // Here $1 is the stock, used by the condition on its own list of groups. A group
            // without TYPEGOODS counts as type 0 and is shown.
            Sql_Var.setSql(
                QStringLiteral(
                    "select o.RowGuid::text, coalesce(o.ParentID::text, ''), coalesce(o.Title, o.Code::text)"
                    " from dbo.Object o where o.ClassID = 'GROUPGOODS'"
                    " and coalesce(dbo.GetIvl(o.RowGuid, 'TYPEGOODS'), 0) in (0, 1)") +
                stockGroups + QStringLiteral(" order by o.ParentCode nulls first, o.Code"));
            Sql_Var.setParams({Variant(s.id)});
            if (!Sql_Var.open())
                throw db::DbException(Sql_Var.lastError());
            for (bool row = Sql_Var.first(); row; row = Sql_Var.next()) {
                const QString id = Sql_Var.value(0).toString();
                placeUnder(stock, newNode(Sql_Var.value(2).toString(), id, s.id, QString(), id, groupIcon),
                           Sql_Var.value(1).toString());
            }
            continue;
        }
        for (const Account& a : accounts) {
            // The group stays empty, so focusing an account filters by stock and account only.
            QTreeWidgetItem* account =
                newNode(a.code + QLatin1Char(' ') + a.title, a.id, s.id, a.id, QString(), accountIcon);
            stock->addChild(account);
            if (!isGroup || a.grouper.isEmpty())
                continue;
            // $1 (stock) and $2 (class) are common to the branches; the meaning of the later
            // numbers is not. For CONTRAGENT and PERSON $3 is the month and $4 the account, for
            // GROUPGOODS $3 is the account, so each push_back must keep the order of its own text.
            // Another class adds no condition and lists all objects of that class.
            const QString cls = a.grouper.toUpper();
            QString sql = QStringLiteral(
                "select o.RowGuid::text, coalesce(o.ParentID::text, ''), coalesce(o.Title, o.Code::text)"
                " from dbo.Object o where o.ClassID = $2::citext");
            std::vector<Variant> params{Variant(s.id), Variant(cls)};
            if (cls == u"CONTRAGENT") {
                sql += QStringLiteral(
                    " and exists (select 1 from dbo.UnSaldo u join dbo.Object g on g.RowGuid = u.Un_2_ID"
                    " and g.ClassID = 'GOODS' where u.Date_Up = $3 and u.UnitID = $4::uuid)");
                params.push_back(Variant::fromDate(month));
                params.push_back(Variant(a.id));
            } else if (cls == u"PERSON") {
                // A person is listed only when this month has a balance row of the account with
                // that person in Un_1_ID.
                sql += QStringLiteral(
                    " and exists (select 1 from dbo.UnSaldo u where u.Date_Up = $3 and u.UnitID = $4::uuid"
                    " and u.Un_1_ID = o.RowGuid)");
                params.push_back(Variant::fromDate(month));
                params.push_back(Variant(a.id));
            } else if (cls == u"GROUPGOODS") {
                // Groups belong to an account through their ACCOUNT reference, and must also pass
                // the stock's own list of groups.
                sql += QStringLiteral(" and dbo.TemaMskID('A_41', $3::uuid) = 1 and dbo.GetRvl(o.RowGuid, "
                                      "'ACCOUNT') = $3::uuid") +
                       stockGroups;
                params.push_back(Variant(a.id));
            }
            // The condition on $1 holds for every row. It keeps $1 in the statement for the
            // branches that do not use it, since PostgreSQL cannot tell the type of a parameter
            // that is never mentioned.
            Sql_Var.setSql(
                sql + QStringLiteral(
                          " and ($1::uuid is not null or true) order by o.ParentCode nulls first, o.Code"));
            Sql_Var.setParams(params);
            if (!Sql_Var.open())
                throw db::DbException(Sql_Var.lastError());
            const QIcon icon = cls == u"CONTRAGENT" || cls == u"PERSON" ? personIcon
                               : cls == u"GROUPGOODS"                   ? groupIcon
                                                                        : QIcon();
            for (bool row = Sql_Var.first(); row; row = Sql_Var.next()) {
                const QString id = Sql_Var.value(0).toString();
                // The id goes into the group column whatever the class, so CurrentGroupID may hold
                // a counterparty or a person as well as a goods group.
                placeUnder(account, newNode(Sql_Var.value(2).toString(), id, s.id, a.id, id, icon),
                           Sql_Var.value(1).toString());
            }
        }
    }
    // With no current node after the rebuild, the next click on any stock is a change of the
    // current item and therefore loads.
    Tree->setCurrentItem(nullptr);
}

// Replaces all three filters with those of the node, or blanks them when item is null, and loads
// the current mode. The filters must be in the module state before Btn_LoadClick, which reads them
// from there.
void TForm_MS::treeFocusChanged(QTreeWidgetItem* item) {
    KelvaneState& st = moduleState();
    st.CurrentStockID = st.CurrentAccountID = st.CurrentGroupID = Variant();
    // The old result goes first, so that a failed load does not leave the previous node's rows
    // under the new one.
    Q_Goods.close();
    Q_Goods.setSql(QString());
    auto id = [](const QString& text) { return text.isEmpty() ? Variant() : Variant(text); };
    if (item) {
        st.CurrentStockID = id(item->text(Tree_StockID));
        st.CurrentAccountID = id(item->text(Tree_Account));
        st.CurrentGroupID = id(item->text(Tree_GroupID));
    }
    Btn_LoadClick();
}

// Searches the top level only, where the stocks are. With the normalisation below, {AB12} and ab12
// are the same stock.
bool TForm_MS::focusStock(const Variant& stockID) {
    // Ids come with or without braces and in either case.
    auto bare = [](QString id) { return id.remove(QLatin1Char('{')).remove(QLatin1Char('}')).toLower(); };
    const QString wanted = bare(stockID.toString());
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < Tree->topLevelItemCount() && !node; ++i)
        if (bare(Tree->topLevelItem(i)->text(Tree_RowID)) == wanted)
            node = Tree->topLevelItem(i);
    if (!node)
        return false;
    // Setting the current item again emits no signal, so for a stock already focused the load is
    // started by hand.
    if (Tree->currentItem() == node)
        treeFocusChanged(node);
    else
        Tree->setCurrentItem(node);
    return true;
}

// Does nothing for a closed or empty list. The payload is only the mode of the source list; the
// goods themselves are read from the selected rows at the drop. exec returns when the drag is
// over.
void TForm_MS::startRowDrag(TmGrid* grid) {
    if (!grid->dataset() || !grid->dataset()->isActive() || grid->dataset()->recordCount() == 0)
        return;
    auto* drag = new QDrag(grid->view());
    auto* data = new QMimeData;
    data->setData(goodsRowsMime, QByteArray::number(grid == V_Domain ? mode::Domain : mode::Card));
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

// Only a node of class GROUPGOODS takes goods. The class is asked from the database, because the
// group column is filled for counterparties and persons too. A failed lookup refuses the node
// instead of throwing out of the event handler.
bool TForm_MS::TreeDragOver(QTreeWidgetItem* item) {
    if (!item || item->text(Tree_RowID).isEmpty())
        return false;
    try {
        return GetClassID(Q_Var_, Variant(item->text(Tree_RowID))).toUpper() == u"GROUPGOODS";
    } catch (const std::exception&) {
        return false;
    }
}

// Returns true when the event is used up; on false eventFilter hands it to the base class.
bool TForm_MS::treeDragEvent(QEvent* event) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasFormat(goodsRowsMime))
            return false;
        // Entry is accepted over any node: Qt sends no move events to a widget that refused the
        // entry, so a drag coming in over a stock could not reach a group below it. The moves then
        // decide node by node.
        if (TreeDragOver(Tree->itemAt(drag->position().toPoint())) || event->type() == QEvent::DragEnter)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasFormat(goodsRowsMime))
            return false;
        QTreeWidgetItem* target = Tree->itemAt(drop->position().toPoint());
        if (!TreeDragOver(target)) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        TreeDragDrop(target);
        return true;
    }
    return false;
}

// RowGuid is the goods id in the dictionary, Un_2_ID in the balance list. Rows with a blank id are
// skipped; goods with several selected rows appear once for each row.
QList<Variant> TForm_MS::selectedGoods() const {
    const bool domain = moduleState().WindowMode == mode::Domain;
    TmGrid* grid = domain ? V_Domain : V_Card;
    QList<Variant> out;
    if (!grid->dataset() || !grid->dataset()->isActive() || grid->dataset()->recordCount() == 0)
        return out;
    for (int row : grid->selectedRows()) {
        const Variant id = grid->value(row, domain ? QStringLiteral("RowGuid") : QStringLiteral("Un_2_ID"));
        if (!id.isBlank())
            out.append(id);
    }
    return out;
}

void TForm_MS::TreeDragDrop(QTreeWidgetItem* item) {
    const int m = moduleState().WindowMode;
    if (!item)
        return;
    if (m != mode::Card && m != mode::Domain) {
        showInfo(this,
                 text(QStringLiteral("Изменение группы допускается тлько в режиме КАРТОТЕКА и СПРАВОЧНИКИ")));
        return;
    }
    if (!confirm(this, text(QStringLiteral("Вы уверены что хотите изменить группу?")),
                 text(QStringLiteral("Окно потверждение"))))
        return;
    const Variant group(item->text(Tree_RowID));
    // Taken before the list is loaded again, while the dragged rows are still selected.
    const QList<Variant> goods = selectedGoods();
    guarded(this, [&] {
        BusyCursor wait;
        // One change: every goods moves, or, where one is refused, the others still do.
        db::Transaction tx(Q_Var_.connection());
        for (const Variant& g : goods) {
            try {
                // Each goods has its own inner transaction. Of three goods with the second
                // refused, the second leaves before its commit, and the first and third are kept
                // by the commit of tx.
                db::Transaction one(Q_Var_.connection());
                WriteRvl(Q_Var_, g, Variant(QStringLiteral("GROUP")), group);
                one.commit();
            } catch (const db::DbException&) {
                // A goods that cannot move keeps its group.
            }
        }
        if (!tx.commit())
            throw db::DbException(Q_Var_.connection().lastError());
    });
    // The moved goods may now belong to the focused node or no longer belong to it, so the list is
    // read again.
    Btn_LoadClick();
}

// Opens the card of a counterparty or a person, each from its own library; a double click on a
// node of another class does nothing here.
void TForm_MS::TreeDblClick(QTreeWidgetItem* item) {
    if (!item || item->text(Tree_RowID).isEmpty())
        return;
    guarded(this, [&] {
        const QString cls = GetObjectClassID(Q_Var_, Variant(item->text(Tree_RowID))).toUpper();
        QString library;
        if (cls == u"CONTRAGENT")
            library = QStringLiteral("Hux.dll");
        else if (cls == u"PERSON")
            library = QStringLiteral("Haldrin.dll");
        else
            return;
        ModuleCall call(Q_Var_, library);
        if (!call.isLoaded()) {
            showInfo(this, text(QStringLiteral("Отсутсвут модуль ")) + library);
            return;
        }
        auto* card = call.require<exports::ObjectForm>("Doc_Prg", this);
        if (!card)
            return;
        // rec and call end with this block, so the card has to be done with them when the call
        // returns.
        RecDll rec;
        rec.RowGuid = Variant(item->text(Tree_RowID));
        rec.Pst = true;
        card(call.dataset(), 0, &rec, Srm);
    });
}

} // namespace zelm::kelvane
