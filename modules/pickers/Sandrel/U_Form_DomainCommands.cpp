// The browser's commands: new objects, cards, deleting, moving, printing, the spreadsheet and the
// properties of a class.
#include "U_Form_Domain.h"

#include "controls/mBtn.h"
#include "platform/BusyCursor.h"
#include "platform/Window.h"
#include "platform/db/Connection.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Settings.h"
#include "runtime/ModuleCall.h"
#include "runtime/U_Report.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QTreeView>
#include <QTreeWidget>

namespace zelm::sandrel {

// Builds the three popup menus and wires them to their openers. Btn_New, Btn_Option and Tree must
// already exist, because the connects below use them at once. P_Base and P_Sync get no entries
// here.
void TForm_Domain::buildMenus() {
    P_Ins = new QMenu(this);
    P_Ins->setObjectName(QStringLiteral("P_Ins"));
    Btn_Ins = P_Ins->addAction(QStringLiteral("Новый объект"), this, &TForm_Domain::Btn_InsClick);
    Btn_Ins->setObjectName(QStringLiteral("Btn_Ins"));
    Btn_Ins->setEnabled(false);
    Btn_NewChild =
        P_Ins->addAction(QStringLiteral("Новый дочерный объект"), this, &TForm_Domain::Btn_NewChildClick);
    Btn_NewChild->setObjectName(QStringLiteral("Btn_NewChild"));
    // The point (0, height) is the button's lower left corner, so the menu drops down right under
    // the button.
    connect(Btn_New, &QToolButton::clicked, this,
            [this] { P_Ins->popup(Btn_New->mapToGlobal(QPoint(0, Btn_New->height()))); });

    P_Service = new QMenu(this);
    P_Service->setObjectName(QStringLiteral("P_Service"));
    P_Service->addAction(QStringLiteral("Печать справочника"), this, &TForm_Domain::P_3Click)
        ->setObjectName(QStringLiteral("P_3"));
    QAction* xls =
        P_Service->addAction(QStringLiteral("Передача в EXCEL"), this, &TForm_Domain::Btn_XLSClick);
    xls->setObjectName(QStringLiteral("Btn_XLS"));
    P_Service->addSeparator();
    P_Service->addAction(QStringLiteral("Запись в файл"), this, &TForm_Domain::P_1Click)
        ->setObjectName(QStringLiteral("P_1"));
    P_Service
        ->addAction(QStringLiteral("Записать выделенное в файл"), this, &TForm_Domain::P_SelectedToFileClick)
        ->setObjectName(QStringLiteral("P_SelectedToFile"));
    P_Service->addAction(QStringLiteral("Прием из файла"), this, &TForm_Domain::P_2Click)
        ->setObjectName(QStringLiteral("P_2"));
    P_Base = P_Service->addMenu(QStringLiteral("Отправить выделенные в базу"));
    P_Base->setObjectName(QStringLiteral("P_Base"));
    P_Sync = P_Service->addMenu(QStringLiteral("Синхронизация c  базой"));
    P_Sync->setObjectName(QStringLiteral("P_Sync"));
    // A submenu's place in its parent menu belongs to its menuAction, so that action is hidden
    // rather than the menu itself.
    P_Sync->menuAction()->setVisible(false);
    P_Service->addAction(QStringLiteral("Прием из буфера"), this, &TForm_Domain::P_BufferClick)
        ->setObjectName(QStringLiteral("P_Buffer"));
    connect(Btn_Option, &QToolButton::clicked, this,
            [this] { P_Service->popup(Btn_Option->mapToGlobal(QPoint(0, Btn_Option->height()))); });

    Popup_Tree = new QMenu(this);
    Popup_Tree->setObjectName(QStringLiteral("Popup_Tree"));
    Popup_Tree->addAction(QStringLiteral("Свойство полей"), this, &TForm_Domain::P_FieldsClick)
        ->setObjectName(QStringLiteral("P_Fields"));
    Popup_Tree->addAction(QStringLiteral("Свойство справочника"), this, &TForm_Domain::P_PropertyClick)
        ->setObjectName(QStringLiteral("P_Property"));
    // The signal of a scroll area gives the point in viewport coordinates, so the viewport does
    // the mapping; mapping through Tree itself would shift the menu by the frame and header.
    connect(Tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Popup_Tree->popup(Tree->viewport()->mapToGlobal(at)); });
}

// The server's own check of the user's rights on the dictionary: a refusal raises.
bool TForm_Domain::mayChange(const QString& classCode, const QString& action) {
    QString refusal;
    try {
        // Asked inside a guard that is always rolled back: a refusal leaves no aborted transaction behind.
        db::Transaction probe(conn_);
        Q_Var.setSql(QStringLiteral("select dbo.class_right_check($1, $2)"));
        Q_Var.setParams({Variant(classCode), Variant(action)});
        // Only the success of the call counts; the value it returns is not read. Leaving here
        // without a commit lets the guard roll back.
        if (Q_Var.open())
            return true;
        // SqlErrorText may give an empty text, and then the raw message of the error is shown, so
        // the user always gets the server's reason.
        refusal = SqlErrorText(Q_Var.lastError(), QString());
        if (refusal.isEmpty())
            refusal = Q_Var.lastError().message;
    } catch (const db::DbException& e) {
        refusal = e.error().message;
    }
    // Reached only on refusal, after the guard has gone out of scope, so no transaction stays open
    // while the message is on screen.
    ShowInfo(refusal);
    return false;
}

// One transaction around the write; a refusal of the server is shown and nothing is kept.
bool TForm_Domain::runWrite(const std::function<void()>& write) {
    try {
        db::Transaction tx(conn_);
        // The write has to throw db::DbException when a statement fails. A failed exec that is
        // merely ignored would run on to the commit below, and the caller could be told that all
        // went well.
        write();
        if (tx.commit())
            return true;
        ShowInfo(SqlErrorText(conn_.lastError(), QString()));
    } catch (const db::DbException& e) {
        // By now the stack has unwound and the transaction has ended, so the message box does not
        // hold it open. Exceptions of other types are not caught and go on to the caller.
        const QString text = SqlErrorText(e.error(), QString());
        ShowInfo(text.isEmpty() ? e.error().message : text);
    }
    return false;
}

// Changes the parent on the server only. The rows already loaded in Q_Domain keep the old ParentID
// until the caller updates them, as moveInTree does, or refreshes.
bool TForm_Domain::setParent(const QString& id, const QString& parent) {
    return runWrite([&] {
        db::Query q(conn_,
                    QStringLiteral("update dbo.Object set ParentID = $1::uuid where RowGuid = $2::uuid"));
        // An empty parent means the top level and must go as null, because an empty string does
        // not cast to uuid.
        q.setParams({parent.isEmpty() ? Variant::null() : Variant(parent), Variant(id)});
        if (!q.exec())
            throw db::DbException(q.lastError());
    });
}

void TForm_Domain::ItemForm(const QString& ItemID) {
    try {
        const BusyCursor wait;
        OpenObjectCard(Q_Var, handleOf(this), Variant(ItemID), Srm);
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
}

// Creates a sibling of the focused object: the new one gets the same parent as the focused row.
// With no focused row, or with one on the top level, no parent is written.
void TForm_Domain::Btn_InsClick() {
    QTreeWidgetItem* node = focusedNode();
    // The right is checked before the wizard opens, so a user without it never gets as far as
    // creating an object.
    if (!node || !mayChange(node->text(Tree_6), QStringLiteral("CREATE")))
        return;
    // An empty id means that the wizard gave no object; nothing is linked, opened or refreshed
    // then.
    const QString id = NewObjectWizard(Q_Var, node->text(Tree_6), Srm).left(255);
    if (id.isEmpty())
        return;
    const int row = focusedRow();
    const QString parent = row >= 0 ? parentRowId(row) : QString();
    if (!parent.isEmpty())
        setParent(id, parent);
    // The parent is written before the card opens, and the tree is refreshed last, so the refresh
    // reads the object after both steps.
    ItemForm(id);
    NodeRefresh(node->text(Tree_6), id, true);
}

// Unlike Btn_InsClick, this needs a focused row, because that row itself becomes the parent.
void TForm_Domain::Btn_NewChildClick() {
    const int row = focusedRow();
    if (row < 0) {
        ShowInfo(t(QStringLiteral("Не выбран родительский узел.")));
        return;
    }
    QTreeWidgetItem* node = focusedNode();
    if (!node || !mayChange(node->text(Tree_6), QStringLiteral("CREATE")))
        return;
    // The parent's id and index are taken before the wizard opens, so the child goes under the row
    // that was focused at the click.
    const QString parent = focusedValue(QStringLiteral("RowGuid")).toString();
    const QModelIndex parentIndex = TreeDomain->currentIndex();
    const QString id = NewObjectWizard(Q_Var, node->text(Tree_6), Srm).left(255);
    if (id.isEmpty())
        return;
    setParent(id, parent);
    ItemForm(id);
    if (parentIndex.isValid())
        TreeDomain->expandRecursively(parentIndex);
    NodeRefresh(node->text(Tree_6), id, true);
}

void TForm_Domain::Btn_DelClick() {
    LongWork busy(this);
    if (focusedRow() < 0 || !Q_Domain.isActive())
        return;
    // Upper case lets the comparisons with CLASS, USERS and PRICETYPE below work however the class
    // code is written.
    const QString cls = currentClass_.toUpper();
    if (!mayChange(cls, QStringLiteral("DELETE")))
        return;
    if (!ask(t(QStringLiteral("Вы уверены что хотите удалить выбранные строки?"))))
        return;
    // The ids are copied before anything is deleted, since removing rows changes the selection and
    // the row numbers.
    const QStringList ids = selectedIds();
    // A row of CLASS is itself a dictionary, so deleting it takes all of its objects along. That
    // is why it goes one at a time and asks a second time, naming the title.
    if (cls == u"CLASS") {
        if (ids.size() > 1) {
            ShowInfo(t(QStringLiteral("Этот справочник нужно удалять по одной строки")));
            return;
        }
        const QString title = focusedValue(QStringLiteral("Title")).toString();
        const QString code = focusedValue(QStringLiteral("Code")).toString();
        const QString text = t(QStringLiteral("Внимание!")) + QStringLiteral("\r") +
                             t(QStringLiteral("Будут удалины все строки справочника ")) + title +
                             QStringLiteral("\r") +
                             t(QStringLiteral("Вы уверены что хотите удалить справочник?"));
        if (QuestionBox(Translate(Q_Var, QStringLiteral("Общее"), QStringLiteral("Окно потверждение")),
                        text) != idYes)
            return;
        // The objects are found by the class code and the dictionary's own row by its id. Both
        // deletes share one transaction, so a refusal of the second also brings back the objects
        // removed by the first.
        const bool ok = runWrite([&] {
            db::Query q(conn_, QStringLiteral("delete from dbo.Object where ClassID = $1"));
            q.setParams({Variant(code)});
            if (!q.exec())
                throw db::DbException(q.lastError());
            db::Query self(conn_, QStringLiteral("delete from dbo.Object where RowGuid = $1::uuid"));
            self.setParams({Variant(ids.first())});
            if (!self.exec())
                throw db::DbException(self.lastError());
        });
        if (!ok) {
            ShowInfo(t(QStringLiteral("Справочник не удалось удалить")));
            return;
        }
        // The row is looked up again by id and dropped from the loaded set, which spares a reload
        // of the list.
        if (focusObject(ids.first()) && Q_Domain.moveTo(focusedRow()))
            Q_Domain.remove();
        return;
    }
    for (const QString& id : ids) {
        // Focusing the object makes focusedValue below read this object's code; an id that is no
        // longer found in the tree is passed over.
        if (!focusObject(id))
            continue;
        const QString code = focusedValue(QStringLiteral("Code")).toString();
        bool deleted = true;
        if (cls == u"USERS" && code.compare(u"sa", Qt::CaseInsensitive) == 0)
            deleted = true;
        else if (cls == u"PRICETYPE" && QStringList{"0", "1", "2", "3"}.contains(code))
            deleted = true;
        else
            deleted = runWrite([&] {
                // Each object has its own transaction. If the third of five is refused, the first
                // two stay deleted and the loop stops there.
                db::Query q(conn_, QStringLiteral("delete from dbo.Object where RowGuid = $1::uuid"));
                q.setParams({Variant(id)});
                if (!q.exec())
                    throw db::DbException(q.lastError());
            });
        if (!deleted)
            break;
        if (cls == u"USERS" && code.compare(u"sa", Qt::CaseInsensitive) != 0) {
            // The login goes through the administration routine, and only when the user agrees.
            Q_Var.setSql(QStringLiteral("select registered from dbo.Login_State($1)"));
            Q_Var.setParams({Variant(code)});
            // The checks run from left to right, so the question appears only when the query
            // worked, gave a row and reported the login as registered.
            if (Q_Var.open() && Q_Var.rowCount() && Q_Var.value(0).toBool() &&
                ask(t(QStringLiteral(
                    "Пользователь удален из базы данных Zelm. Хотите удалить пользователя из системы?"))))
                runWrite([&] {
                    // This is a separate transaction after the one that deleted the user's row; a
                    // refusal here is shown, but the row stays deleted.
                    db::Query q(conn_, QStringLiteral("select dbo.Login_Remove($1)"));
                    q.setParams({Variant(code)});
                    if (!q.exec())
                        throw db::DbException(q.lastError());
                });
        }
        if (focusObject(id) && Q_Domain.moveTo(focusedRow()))
            Q_Domain.remove();
    }
}

// Works on the focused row alone, not on the whole selection. The server is written first and the
// loaded rows follow only on success, so a refusal leaves the tree as it was.
bool TForm_Domain::moveInTree(const QString& targetId) {
    const int row = focusedRow();
    if (row < 0)
        return false;
    const QString moved = focusedValue(QStringLiteral("RowGuid")).toString();
    const QString parent = parentRowId(row);
    QString target = targetId;
    if (!target.isEmpty() && target != parent) {
        // The query below starts from the target itself and would catch this case too; testing it
        // first gives the user a more exact message.
        if (target == moved) {
            ShowInfo(t(QStringLiteral("Запрешено объект подчинять cамому себе.")));
            return false;
        }
        // Any row below the moved one would make the chain a circle.
        Q_Var.setSql(
            QStringLiteral("with recursive up(id, depth) as (select $1::uuid, 0 union all "
                           "select o.ParentID, u.depth + 1 from dbo.Object o join up u on o.RowGuid = u.id "
                           "where o.ParentID is not null and u.depth < 1000) "
                           "select exists (select 1 from up where id = $2::uuid)"));
        // The query climbs from the target through its parents and looks for the moved object.
        // With A over B over C, moving A under C climbs C, B, A, finds A and is refused; moving C
        // under A climbs only A and is allowed. The depth limit ends the climb even if the stored
        // chain is already a circle.
        Q_Var.setParams({Variant(target), Variant(moved)});
        if (Q_Var.open() && Q_Var.rowCount() && Q_Var.value(0).toBool()) {
            ShowInfo(t(QStringLiteral("Запрешено родительский объект подчинять дочернему объекту")));
            return false;
        }
    } else {
        // An empty target and the present parent both end here: dropping an object on its own
        // parent lifts it to the top level.
        target.clear();
    }
    if (!setParent(moved, target))
        return false;
    // The new parent is repeated in the loaded row, so the move shows without reading the list
    // again.
    Q_Domain.moveTo(row);
    Q_Domain.edit();
    Q_Domain.field(QStringLiteral("ParentID")).setValue(target.isEmpty() ? Variant::null() : Variant(target));
    Q_Domain.post();
    // The hierarchy is built anew from the changed ParentID, and the moved object is then focused
    // again by id, because its place in the tree has changed.
    model_.setTree(QStringLiteral("RowGuid"), QStringLiteral("ParentID"));
    focusObject(moved);
    return true;
}

bool TForm_Domain::moveToClassNode(QTreeWidgetItem* node) {
    if (!node)
        return false;
    const QStringList ids = selectedIds();
    if (ids.isEmpty())
        return false;
    // A filled Tree_5 marks the node as a group; otherwise it stands for a class. A group target
    // is passed by its row id, a class target by its code.
    const bool group = !node->text(Tree_5).isEmpty();
    const QString target = node->text(Tree_RowID);
    const QString targetClass = node->text(Tree_Code);
    // All selected objects move in one transaction, so one failure leaves every one of them where
    // it was.
    const bool ok = runWrite([&] {
        for (const QString& id : ids) {
            db::Query q(conn_);
            if (group) {
                // Joining a group leaves the object's class and parent alone. The update and the
                // exec below belong to the class branch only, hence the continue.
                WriteRvl(q, Variant(id), Variant(QStringLiteral("GROUP")), Variant(target));
                continue;
            } else {
                // Changing the class also clears the parent, so the object arrives at the top
                // level of its new class.
                q.setSql(QStringLiteral(
                    "update dbo.Object set ClassID = $1, ParentID = null where RowGuid = $2::uuid"));
                q.setParams({Variant(targetClass), Variant(id)});
            }
            if (!q.exec())
                throw db::DbException(q.lastError());
        }
    });
    // The rows are only hidden in the view and stay in Q_Domain. Each is focused first, because
    // setRowHidden needs its current index and parent.
    if (ok && group)
        for (const QString& id : ids)
            if (focusObject(id))
                TreeDomain->setRowHidden(TreeDomain->currentIndex().row(),
                                         TreeDomain->currentIndex().parent(), true);
    return ok;
}

// Handles drags over the two trees' viewports. True means the event is used up and the view's own
// drag handling must not see it; false passes on events of other widgets and other types.
bool TForm_Domain::dragEvent(QObject* watched, QEvent* event) {
    const bool onObjects = watched == TreeDomain->viewport();
    const bool onClasses = watched == Tree->viewport();
    if (!onObjects && !onClasses)
        return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so this one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        QTreeWidgetItem* node = focusedNode();
        const bool fromObjects = drag->source() == TreeDomain;
        // Only rows dragged from the object tree are taken. The class tree accepts them at any
        // time, the object tree only while the focused class node has a value in Tree_4.
        const bool accept = fromObjects && (onClasses || (node && !node->text(Tree_4).isEmpty()));
        if (accept)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    if (event->type() != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    if (drop->source() != TreeDomain)
        return true;
    // A Qt item view may remove the dragged rows itself after a move. Reporting IgnoreAction
    // prevents that, so the rows change only through the move methods below.
    drop->setDropAction(Qt::IgnoreAction);
    drop->accept();
    if (onClasses) {
        // itemAt gives null over empty space, and the drop then ends without a question.
        QTreeWidgetItem* target = Tree->itemAt(drop->position().toPoint());
        if (target && ask(t(QStringLiteral("Вы уверены что хотите переместить узел?"))))
            moveToClassNode(target);
        return true;
    }
    const QModelIndex at = TreeDomain->indexAt(drop->position().toPoint());
    const int row = db::DatasetModel::datasetRow(at);
    const int column = Q_Domain.fieldIndex(QStringLiteral("RowGuid"));
    // A drop that hits no row leaves the target empty, which moveInTree takes as a move to the top
    // level.
    const QString target = row >= 0 && column >= 0 ? Q_Domain.fieldAt(row, column).asString() : QString();
    if (ask(t(QStringLiteral("Вы уверены что хотите переместить узел?"))))
        moveInTree(target);
    return true;
}

// Prefers a report made for the class: for a class X it looks for Domain_X.fr3 in the report
// folder and falls back to Report_Domain when there is no such file.
void TForm_Domain::P_3Click() {
    QTreeWidgetItem* node = focusedNode();
    if (!node)
        return;
    const QString cls = node->text(Tree_6);
    const QString own = QStringLiteral("Domain_") + cls;
    const QString name = QFile::exists(QDir(GetReportDir(Q_Var)).filePath(own + QStringLiteral(".fr3")))
                             ? own
                             : QStringLiteral("Report_Domain");
    QStringList params = ReportParams(Q_Var, Variant(name));
    // Fewer than three parameters end the command without a report. The class code is added after
    // those given, so with exactly three it becomes the fourth.
    if (params.size() < 3)
        return;
    params << cls;
    ReportRun(Q_Var, params, Srm);
}

void TForm_Domain::P_FieldsClick() {
    QTreeWidgetItem* node = focusedNode();
    if (!node)
        return;
    // The call object stays in scope until the function returns, since it also supplies the
    // dataset passed to it.
    ModuleCall call(Q_Var, QStringLiteral("Brascot.dll"));
    auto* fn = call.require<void(db::Dataset*, Variant, VarSrm*)>("Vesk_Dom", this);
    if (fn)
        fn(call.dataset(), GetObjectCode(Q_Var, Variant(node->text(Tree_RowID))), Srm);
}

void TForm_Domain::P_PropertyClick() {
    QTreeWidgetItem* node = focusedNode();
    if (!node)
        return;
    ModuleCall call(Q_Var, QStringLiteral("Item.dll"));
    auto* fn = call.require<exports::ObjectForm>("Doc_Prg", this);
    if (!fn)
        return;
    // The dictionary is opened as an ordinary object of class CLASS, identified by the node's row
    // id. The record lives on this stack frame, so its address is good only during the call.
    RecDll record;
    record.RowGuid = Variant(node->text(Tree_RowID));
    record.Code = Variant(QStringLiteral("CLASS"));
    record.MessageID = 0;
    fn(call.dataset(), 0, &record, Srm);
}

} // namespace zelm::sandrel
