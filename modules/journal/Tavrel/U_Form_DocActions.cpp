// The journal's operations on its documents: creating, opening, deleting, activating, moving to another
// kind and the kind's set-up.
#include "DocumentActions.h"
#include "HostWork.h"
#include "NewDocuments.h"
#include "U_Form_Doc.h"

#include "controls/mGrid.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Rights.h"
#include "runtime/ModuleCall.h"
#include "runtime/SqlParams.h"
#include "runtime/ZelmLibDialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTreeWidget>
#include <algorithm>

namespace zelm::tavrel {

namespace {

const QString questionCaption = QStringLiteral("Окно подверждение");

// The text from SqlErrorText comes first; when it is empty, the message carried by the error
// itself is used, so the user is not shown a blank text.
QString errorText(const db::DbException& e) {
    const QString text = SqlErrorText(e.error(), QString());
    return text.isEmpty() ? e.error().message : text;
}

} // namespace

// An empty string stands for every case without a current document: no dataset, a closed or empty
// one, no current row. Callers therefore test the id and need not look at the dataset themselves.
QString TForm_Doc::CurrentDocId() const {
    db::Dataset* ds = qDoc_.get();
    const int row = Grid->currentRow();
    if (!ds || !ds->isActive() || ds->recordCount() == 0 || row < 0)
        return QString();
    return Grid->value(row, QStringLiteral("Rowguid")).toString();
}

// The ids are copied out of the grid, so a loop over them is not disturbed when the selection
// changes or the dataset is closed meanwhile. Rows without a Rowguid are left out, and the list
// may be empty.
QStringList TForm_Doc::SelectedDocIds() const {
    QStringList ids;
    db::Dataset* ds = qDoc_.get();
    if (!ds || !ds->isActive() || ds->recordCount() == 0)
        return ids;
    for (int row : Grid->selectedRows()) {
        const QString id = Grid->value(row, QStringLiteral("Rowguid")).toString();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

// Reads the journal again and makes the row of docId current if it is found. An empty docId means
// a plain reload. A closed journal goes through Btn_LoadClick instead, which may leave it closed,
// hence the second isActive() test below.
void TForm_Doc::reloadKeeping(const QString& docId) {
    db::Dataset* ds = qDoc_.get();
    if (!ds->isActive()) {
        Btn_LoadClick();
    } else {
        // Read from the start: rows added or gone change what the pages held were.
        Grid->setDataset(nullptr);
        // The grid is detached before the close and attached again after the open, so it does not
        // read rows from a dataset that is shut. It is attached again even when the open fails.
        ds->close();
        if (!ds->open())
            ShowInfo(SqlErrorText(ds->lastError(), QString()));
        Grid->setDataset(ds);
    }
    if (docId.isEmpty() || !ds->isActive())
        return;
    // The document may lie on a page not read yet; the journal of a period is read a few pages at most.
    for (int row = 0;; ++row) {
        // Looks through the rows held and asks for the next page only on running past them. With
        // 50 rows held, rows 0 to 49 are compared first; row 50 triggers fetchMore(), and the
        // search ends if there is nothing more to fetch or the fetch fails.
        if (row >= ds->recordCount() && !(ds->canFetchMore() && ds->fetchMore()))
            return;
        // A fetch can succeed and still bring no rows; without this second test the line below
        // would read past the end.
        if (row >= ds->recordCount())
            return;
        // Case is ignored because the id may come from a module or a creating function and be
        // written in other letters than the grid's.
        if (Grid->value(row, QStringLiteral("Rowguid")).toString().compare(docId, Qt::CaseInsensitive) == 0) {
            ds->moveTo(row);
            return;
        }
    }
}

// Creating.

Variant TForm_Doc::Btn_NewActionClick() {
    // A blank id covers both a creation the user gave up and one that failed; createDocument has
    // shown any database error it caught, so nothing more is said here.
    const Variant id = createDocument();
    if (id.isBlank())
        return id;
    const JournalTable table = TableOf(CurrentTable);
    // This reload has to come before the opening: DocOpen takes no id but works on the current
    // row, which is the new document once the reload has found it.
    reloadKeeping(id.toString());
    if (table == JournalTable::PersonMove) {
        openWithRecord(QStringLiteral("Kasteva"), id, 1, handleOf(this));
    } else if (table == JournalTable::RLS01 || table == JournalTable::DocHeader) {
        DocOpen();
    } else {
        HostWork work(Srm);
        OpenDocument(*qVar_, handleOf(this), id, Srm);
    }
    // The second reload shows what the user entered while the document was open.
    reloadKeeping(id.toString());
    return id;
}

// Picks the way of creating by the journal's table first and the document type second. Each
// refusal or cancelled dialog gives a null id, and database errors are caught here on behalf of
// newPersonMove, newPayCard and newOpeningBalance, which have no handler of their own.
Variant TForm_Doc::createDocument() {
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || !qVar_)
        return Variant::null();
    db::Query& q = *qVar_;
    const JournalTable table = TableOf(CurrentTable);
    try {
        // These two tables are served before the type is looked at, so a tree node without a type
        // code does not stop them.
        if (table == JournalTable::PersonMove)
            return newPersonMove(node);
        if (table == JournalTable::RLS01)
            return newPayCard();
        // toInt() gives 0 for an empty or non-numeric code as well, so all of these end in the
        // message about a missing type.
        const int type = CurrentTypeDoc.toInt();
        if (type == 0) {
            ShowInfo(translated(QStringLiteral("Не указан тип документа")));
            return Variant::null();
        }
        if (!CheckUserRight(q, Variant(CurrentKindID), QStringLiteral("CREATE")))
            return Variant::null();
        // Type 100 needs answers from the user before anything can be written, so it leaves before
        // the common context is built.
        if (type == 100)
            return newOpeningBalance();
        if (isOneOf(type, {331, 311, 351, 352, 353})) {
            ShowInfo(QStringLiteral("Запрешено создавать документы кассы"));
            return Variant::null();
        }
        NewDocContext cx{CurrentKindID, type, QDate::currentDate(), WorkingDate(Srm),
                         Srm ? Srm->VarID : Variant::null()};
        if (table == JournalTable::DocHeader) {
            Variant contract;
            // The contract is asked for only with these types and when the kind's DOCNUM setting
            // is 3. Closing the dialog does not stop the creation: the document is then made with
            // a null contract. The question comes before the transaction, so none stays open while
            // the user is choosing.
            if (isOneOf(type, {330, 334, 310, 313, 333, 335}) &&
                ReadIvl(q, Variant(CurrentKindID), Variant("DOCNUM")).toInt() == 3)
                contract = DomainIDDlg(q, Variant("CONTRACTS"), Variant(1), Variant::null(), Variant::null(),
                                       Variant(2), Srm);
            BusyCursor busy;
            db::Transaction work(q.connection());
            const Variant id = CreateDocHeader(q, cx, contract.isBlank() ? Variant::null() : contract);
            // commit() reports failure through its result, so the failure is raised by hand;
            // otherwise the id of a document that was not stored would be returned.
            if (!work.commit())
                fds::raise(q.connection().lastError());
            return id;
        }
        // Any table not handled above has no way of creating documents here and gives a null id
        // without a message.
        if (table != JournalTable::Doc01 && table != JournalTable::HDP03)
            return Variant::null();
        db::Transaction work(q.connection());
        const Variant id = table == JournalTable::Doc01 ? CreateDoc01(q, cx) : CreateHdp03(q, cx);
        if (!work.commit())
            fds::raise(q.connection().lastError());
        return id;
    } catch (const db::DbException& e) {
        ShowInfo(errorText(e));
    }
    return Variant::null();
}

// Asks for the type of balance and then for just the objects that type needs, before the
// transaction begins. Called from createDocument, whose handler shows the database errors.
Variant TForm_Doc::newOpeningBalance() {
    db::Query& q = *qVar_;
    const Variant code = DomainCodeDlg(q, Variant("TYPESALDODOC"), Variant(1), Variant::null(),
                                       Variant::null(), Variant(0), Srm);
    if (code.isBlank()) {
        ShowInfo(translated(QStringLiteral("Не выбран тип остатка")));
        return Variant::null();
    }
    OpeningBalance balance;
    balance.balanceType = code.toString().toInt();
    // Shows one domain's list and turns the chosen code into an object id. A closed list gives
    // null, and the balance is still created with that part left empty.
    const auto pick = [&](const char* domain) {
        const Variant c =
            DomainCodeDlg(q, Variant(domain), Variant(1), Variant::null(), Variant::null(), Variant(0), Srm);
        return c.isBlank() ? Variant::null() : GetObjectID(q, Variant(domain), c);
    };
    // Type 1 or 2 asks for an account and a stock, 3 for an account alone, 4 for an account and a
    // department. Any other code, including one that is not a number and so reads as 0, asks for
    // nothing more.
    if (isOneOf(balance.balanceType, {1, 2, 3, 4}))
        balance.accountId = pick("ACCOUNT");
    if (isOneOf(balance.balanceType, {1, 2}))
        balance.analyticId = pick("STOCK");
    else if (balance.balanceType == 4)
        balance.analyticId = pick("DEPARTMENT");
    NewDocContext cx{CurrentKindID, 100, QDate::currentDate(), WorkingDate(Srm),
                     Srm ? Srm->VarID : Variant::null()};
    db::Transaction work(q.connection());
    const Variant id = CreateDoc01(q, cx, &balance);
    if (!work.commit())
        fds::raise(q.connection().lastError());
    return id;
}

Variant TForm_Doc::newPayCard() {
    db::Query& q = *qVar_;
    const Variant person =
        DomainIDDlg(q, Variant("PERSON"), Variant(1), Variant::null(), Variant::null(), Variant(0), Srm);
    if (person.isBlank())
        return Variant::null();
    // The working date is read once, so the check for an existing card and the new card itself use
    // the same day.
    const QDate work = WorkingDate(Srm);
    // One person gets one card for a working date; the test stands before the transaction so that
    // a duplicate writes nothing.
    if (PayCardExists(q, person, work)) {
        ShowInfo(translated(QStringLiteral("Сотрудник уже включен в ведомость")));
        return Variant::null();
    }
    NewDocContext cx{CurrentKindID, 70, QDate::currentDate(), work, Srm ? Srm->VarID : Variant::null()};
    db::Transaction tx(q.connection());
    const Variant id = CreatePayCard(q, cx, person);
    if (!tx.commit())
        fds::raise(q.connection().lastError());
    return id;
}

// Column 0 of the node holds the id of the kind of move, and the code of that object decides the
// course: "10" is a hiring, which starts from a new person and asks for every field, while other
// codes take an existing person and fill the row from present data.
Variant TForm_Doc::newPersonMove(QTreeWidgetItem* node) {
    db::Query& q = *qVar_;
    const Variant moveKind(node->text(0));
    const QString code = GetObjectCode(q, moveKind).toString();
    PersonMoveRow row;
    row.moveTypeId = moveKind;
    if (code == u"10") {
        const QString person = NewObjectWizard(q, QStringLiteral("NEWPERSON"), Srm).trimmed();
        if (person.isEmpty())
            return Variant::null();
        row.personId = Variant(person);
    } else {
        const Variant c = DomainCodeDlg(q, Variant("Person"), Variant(1), Variant::null(), Variant::null(),
                                        Variant(0), Srm);
        if (c.isBlank())
            return Variant::null();
        // The dialog returns a code while the row stores an id. A code that leads to no object
        // ends the creation, since a move must belong to a person.
        row.personId = GetObjectID(q, Variant("PERSON"), c);
        if (row.personId.isBlank())
            return Variant::null();
    }
    const QDateTime date =
        AskDate(q,
                Variant(translated(code == u"10" ? QStringLiteral("Дата поступление на работу")
                                                 : QStringLiteral("Дата перемещение"))),
                QDateTime::currentDateTime());
    // A date of 1 January 1900 or earlier counts as no date and becomes today; 2 January 1900
    // would already be kept as entered.
    row.dateStart = date.date() <= QDate(1900, 1, 1) ? QDate::currentDate() : date.date();
    if (code != u"10") {
        // FillPresentData is given nothing but the row, so the person and the date have to be in
        // it by now.
        FillPresentData(q, row);
    } else {
        // One line for each question of a hiring, asked in this order. The member pointer names
        // the field of PersonMoveRow that takes the answer, so a further question needs only a
        // further line.
        const struct {
            const char* classId;
            const char* prompt;
            Variant PersonMoveRow::*field;
        } pickers[] = {
            {"TYPESALARY", "Выберите Тип оплаты", &PersonMoveRow::typeSalaryId},
            {"GRA", "Выберите график работы сотрудника", &PersonMoveRow::graId},
            {"DEPARTMENT", "Выберите подразделение сотрудника", &PersonMoveRow::departmentId},
            {"WORKPOSITION", "Выберите должность сотрудника", &PersonMoveRow::positionId},
            {"PERSONCATEGORY", "Выберите категорию сотрудника", &PersonMoveRow::categoryId},
            {"TYPEOCCUPATION", "Выберите вид занятости сотрудника", &PersonMoveRow::occupationId},
        };
        for (const auto& p : pickers) {
            // The dialog receives the class and its heading in one string joined by an asterisk,
            // such as DEPARTMENT*Выберите подразделение сотрудника. The id is looked up afterwards
            // by the bare class.
            const QString domain =
                QString::fromLatin1(p.classId) + u'*' + translated(QString::fromUtf8(p.prompt));
            const Variant c = DomainCodeDlg(q, Variant(domain), Variant(1), Variant::null(), Variant::null(),
                                            Variant(0), Srm);
            // A hiring closed half-way writes nothing.
            if (c.isBlank())
                return Variant::null();
            row.*(p.field) = GetObjectID(q, Variant(p.classId), c);
        }
    }
    // All questions are answered before the transaction starts, so a cancelled dialog has nothing
    // to undo and no lock is held while the user thinks.
    db::Transaction work(q.connection());
    const Variant id = CreatePersonMove(q, row);
    if (!work.commit())
        fds::raise(q.connection().lastError());
    return id;
}

// Opening.

Variant TForm_Doc::openWithRecord(const QString& library, const Variant& docId, int messageId,
                                  WindowHandle parent) {
    // Calls Doc_Prg of the given module with a record describing the document. When the module or
    // the function cannot be had, docId comes back unchanged, so a caller can use the result as
    // the row to return to in either case.
    db::Query& q = *qVar_;
    ModuleCall call(q, library);
    if (!call.isLoaded()) {
        showError(this, QStringLiteral("Отсутсвует модуль ") + library);
        return docId;
    }
    auto* docPrg = call.require<exports::DocumentForm>("Doc_Prg", this);
    if (!docPrg)
        return docId;
    RECDOC record;
    record.MessageID = messageId;
    record.DocID = docId;
    // Lent for the call only: the journal's requests follow it while the module is open.
    struct Lent {
        // A reference to the member itself, so that the destructor clears OpenRecDoc and not a
        // copy of the pointer.
        RECDOC*& slot;
        ~Lent() { slot = nullptr; }
    } lent{OpenRecDoc};
    // The record lives on this stack frame. As lent is declared after it, lent is destroyed first,
    // and OpenRecDoc is reset before the record goes, also when the call leaves by an exception.
    OpenRecDoc = &record;
    docPrg(call.dataset(), parent, &record, Srm);
    // The module works on the record directly and may have changed DocID, for instance by going on
    // to another document.
    return record.DocID;
}

void TForm_Doc::V_DocDblClick() {
    db::Dataset* ds = qDoc_.get();
    if (!ds->isActive() || ds->recordCount() == 0 || Grid->currentRow() < 0)
        return;
    // Stays alive until the module has returned and the journal has been read again, on the error
    // path too.
    HostWork work(Srm);
    const JournalTable table = TableOf(CurrentTable);
    try {
        if (table == JournalTable::PersonMove) {
            openWithRecord(QStringLiteral("Kasteva"), Variant(CurrentDocId()), 1, handleOf(this));
            reloadKeeping(CurrentDocId());
        } else if (table == JournalTable::UnAct) {
            // A posting is opened by the value of its Ord column, while the row to return to is
            // known by its Rowguid; the two must not be exchanged. The Rowguid is taken before the
            // call.
            const Variant ord = Grid->value(Grid->currentRow(), QStringLiteral("Ord"));
            const QString keep = CurrentDocId();
            openWithRecord(QStringLiteral("Ulmaro"), ord, 0, 0);
            reloadKeeping(keep);
        } else {
            DocOpen();
        }
    } catch (const db::DbException& e) {
        ShowInfo(errorText(e));
    }
}

void TForm_Doc::DocOpen() {
    db::Dataset* ds = qDoc_.get();
    if (!ds->isActive() || ds->recordCount() == 0)
        return;
    // Taken before the module runs, because its work may move or reload the rows.
    const QString docId = CurrentDocId();
    if (docId.isEmpty())
        return;
    db::Query& q = *qVar_;
    // The kind, not the document, names the module that shows it. An empty name and a name without
    // an installed file are told apart, so the user learns whether the kind's set-up or the
    // installation is lacking.
    const QString library = GetDocDllName(q, Variant(CurrentKindID)).trimmed();
    if (library.isEmpty()) {
        QTreeWidgetItem* node = Tree->currentItem();
        showError(this,
                  QStringLiteral("Не определенный тип документа\nДля вида «%1» не указан программный модуль")
                      .arg(node ? node->text(2) : CurrentTypeDoc));
        return;
    }
    const QString file = Module::fileFor(library);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        showError(this, QStringLiteral("Отсутсвует форма просмотра\nМодуль «%1» не установлен").arg(library));
        return;
    }
    const Variant last = openWithRecord(library, Variant(docId), 903, handleOf(this));
    // The module may have changed, added or deleted documents; the row it ended on stays current.
    reloadKeeping(last.isBlank() ? docId : last.toString());
}

// Deleting.

void TForm_Doc::Btn_DelClick() {
    // Postings cannot be deleted from the journal, and a closed dataset has no selection to
    // delete.
    const JournalTable table = TableOf(CurrentTable);
    if (table == JournalTable::UnAct || !qDoc_->isActive())
        return;
    db::Query& q = *qVar_;
    try {
        if (table != JournalTable::PersonMove &&
            !CheckUserRight(q, Variant(CurrentKindID), QStringLiteral("DELETE")))
            return;
    } catch (const db::DbException& e) {
        ShowInfo(errorText(e));
        return;
    }
    const QStringList ids = SelectedDocIds();
    if (ids.isEmpty())
        return;
    // Any answer other than Yes leaves the documents alone.
    if (QuestionBox(questionCaption, ids.size() < 2 ? QStringLiteral("Удалить запись?")
                                                    : QStringLiteral("Удалить записи?")) != idYes)
        return;
    deleteRows(ids);
}

bool TForm_Doc::deleteRows(const QStringList& ids) {
    // Deletes one document at a time and stops at the first database error; the result is true
    // when no error occurred. The table is read once, before processEvents() lets the user act in
    // the window.
    const JournalTable table = TableOf(CurrentTable);
    BusyCursor busy;
    bool all = true;
    for (const QString& id : ids) {
        QCoreApplication::processEvents();
        try {
            // Holds the XML of the last document deleted; each pass overwrites the one before.
            DeletedDocXml = DeleteDocument(*connection(), table, id);
            // Inside the same try as the deletion: a database error while passing the change on
            // also ends the loop, though this document is already deleted.
            passChangeOn(id, 9);
        } catch (const db::DbException& e) {
            // The documents deleted so far stay deleted; the rest are kept.
            ShowInfo(errorText(e));
            all = false;
            break;
        }
    }
    // The row after the deleted ones takes their place.
    const int row = Grid->currentRow();
    reloadKeeping(QString());
    // The position is held within the rows that are left. With ten rows and the last one (index 9)
    // deleted, nine remain and min(9, 8) selects index 8. An emptied journal is left without a
    // move.
    if (row > 0 && qDoc_->isActive() && qDoc_->recordCount() > 0)
        qDoc_->moveTo(std::min(row, qDoc_->recordCount() - 1));
    return all;
}

// Tells other databases of a change when the ONLINEEXPDOC setting is on. The id, the change number
// and the kind travel as one comma-separated string; callers here pass 9 for a deletion, 2 for an
// activation and 8 for a deactivation. A refusal by ExportDoc is shown but does not undo the
// change.
void TForm_Doc::passChangeOn(const QString& docId, int change) {
    db::Query& q = *qVar_;
    if (!Srm || !ReadLvl(q, Srm->VarID, Variant("ONLINEEXPDOC")))
        return;
    const int answer = ExportDoc(q, 1, Variant(docId + u',' + QString::number(change) + u',' + CurrentKindID),
                                 Srm, QString());
    if (answer != 0)
        ShowInfo(QStringLiteral("Изменение документа не передано в другие базы"));
}

// Activating.

void TForm_Doc::SetSelectedActive(bool active) {
    // Switches the selected documents on or off. Unlike deleteRows, a document that fails does not
    // stop the rest: its error is collected, and one message at the end names all that were
    // refused.
    const JournalTable table = TableOf(CurrentTable);
    if (table == JournalTable::UnAct || table == JournalTable::PersonMove || !qDoc_->isActive())
        return;
    db::Query& q = *qVar_;
    QStringList refused;
    try {
        if (!CheckUserRight(q, Variant(CurrentKindID),
                            active ? QStringLiteral("ACTIVE") : QStringLiteral("DEACTIVE")))
            return;
        const QStringList ids = SelectedDocIds();
        BusyCursor busy;
        for (const QString& id : ids) {
            QCoreApplication::processEvents();
            try {
                SetDocumentActive(*connection(), table, id, active);
                passChangeOn(id, active ? 2 : 8);
            } catch (const db::DbException& e) {
                QString title;
                // Reading the title is a query too and may fail for the same cause as the change;
                // the bare id then stands in, and the loop goes on.
                try {
                    title = DocumentTitle(q, id);
                } catch (const db::DbException&) {
                    title = id;
                }
                // Line breaks inside an error become semicolons, so each refused document keeps to
                // one line of the list.
                refused << title + QStringLiteral(": ") + errorText(e).replace(u'\n', QStringLiteral("; "));
            }
        }
    } catch (const db::DbException& e) {
        refused << errorText(e);
    }
    QString text =
        translated(active ? QStringLiteral("Активация завершена") : QStringLiteral("Деактивация завершена"));
    if (!refused.isEmpty())
        text +=
            QStringLiteral("\n\n") +
            translated(active ? QStringLiteral("Не активированы:") : QStringLiteral("Не деактивированы:")) +
            u'\n' + refused.join(u'\n');
    ShowInfo(text);
    reloadKeeping(CurrentDocId());
}

// Moving to another kind.

bool TForm_Doc::TreeDragOver(QTreeWidgetItem* node) {
    // Answers whether the current document may be dropped on this node. Column 1 is the node's
    // document type; nodes without one, such as a null node under empty space, take nothing. A
    // closed document stays where it is.
    if (!node || node->text(1).isEmpty() || TableOf(CurrentTable) != JournalTable::DocHeader)
        return false;
    const int row = Grid->currentRow();
    if (row < 0 || CurrentDocId().isEmpty() || Grid->value(row, QStringLiteral("Closed")).toBool())
        return false;
    try {
        // The source type comes from the kind's TYPEDOC setting and is matched with the type of
        // the node. An error counts as a refusal without a message, since this runs on every move
        // of the mouse during a drag.
        return MayDropOn(ReadMvl(*qVar_, Variant(CurrentKindID), Variant("TYPEDOC")).trimmed(),
                         node->text(1));
    } catch (const db::DbException&) {
        return false;
    }
}

void TForm_Doc::TreeDragDrop(QTreeWidgetItem* node) {
    // The check is repeated because the event filter passes on each drop of journal rows, whatever
    // the last answer during the drag was.
    if (!TreeDragOver(node))
        return;
    db::Query& q = *qVar_;
    const QString docId = CurrentDocId();
    try {
        const QString source = ReadMvl(q, Variant(CurrentKindID), Variant("TYPEDOC")).trimmed();
        if (!confirm(this, translated(QStringLiteral("Вы уверены что хотите изменить тип документа?")),
                     translated(QStringLiteral("Окно потверждение"))))
            return;
        // The pair of source and target types decides how the document is rebuilt; a pair without
        // a rule changes nothing.
        const MoveRule rule = MoveRuleOf(source, node->text(1));
        if (rule == MoveRule::None) {
            ShowInfo(translated(QStringLiteral("Перенос документа не предусмотрен.")));
            return;
        }
        MoveDocument(*connection(), docId, node->text(0), rule);
    } catch (const db::DbException& e) {
        ShowInfo(errorText(e));
        return;
    }
    // The document now belongs to another kind, so the journal is loaded afresh without looking
    // for its row.
    Btn_LoadClick();
}

// The kind's set-up.

void TForm_Doc::P_VDCTUNEClick() {
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || node->text(0).isEmpty())
        return;
    db::Query& q = *qVar_;
    try {
        const QString classId = GetClassID(q, Variant(node->text(0)));
        // Nodes of class VDC are set up by one module, all others by the general one; the class is
        // compared without regard to case.
        ModuleCall call(q, classId.compare(QLatin1String("VDC"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("Plorent")
                               : QStringLiteral("Item"));
        // The entry has the same name as in openWithRecord but another signature: it takes a
        // RecDll, not a RECDOC, so the two export types must not be mixed.
        auto* docPrg = call.require<exports::ObjectForm>("Doc_Prg", this);
        if (!docPrg)
            return;
        RecDll record;
        record.RowGuid = Variant(node->text(0));
        record.Pst = true;
        record.MessageID = 30;
        record.Code = Variant(classId);
        docPrg(call.dataset(), 0, &record, Srm);
    } catch (const db::DbException& e) {
        ShowInfo(errorText(e));
    }
}

} // namespace zelm::tavrel
