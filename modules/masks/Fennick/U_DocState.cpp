/*
 * Shows the states allowed for the document in DocID as a tick tree and stores each tick change
 * straight away. formShow settles whether titles are translated and then has ListLoad fill the
 * tree, so DocID must be set before the dialog is shown. A tick by the user reaches
 * TreeList_1PropertiesChange, which inserts or deletes records in DocStates, and showSetting then
 * reads the stored login and time back into the row. Signals are blocked while code fills the
 * tree, so that only the user's ticks are written.
 */
#include "U_DocState.h"

#include "FennickTree.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/mLang.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::fennick {

namespace {

// The captions given to makeTickTree start at column 2, after the tick; the title is column 3.
constexpr int colTick = 1, colCode = 2, colLogin = 4, colDate = 5;

} // namespace

TDocState::TDocState(db::Connection& connection) : TickDialog(connection) {
    setObjectName(QStringLiteral("DocState"));
    setWindowTitle(QStringLiteral("Состояние документа"));
    LangSection = QStringLiteral("Справочники");
    resize(620, 380);
    auto* layout = new QVBoxLayout(this);
    TreeList = makeTickTree(this, {QStringLiteral("Код"), QStringLiteral("Наименование"),
                                   QStringLiteral("Логин"), QStringLiteral("Дата")});
    // Hidden but needed: the code in this column is the State value for the queries on DocStates.
    TreeList->hideColumn(colCode);
    TreeList->setColumnWidth(3, 240);
    TreeList->setColumnWidth(colLogin, 120);
    layout->addWidget(TreeList);
    connect(TreeList, &QTreeWidget::itemChanged, this, &TDocState::TreeList_1PropertiesChange);
}

void TDocState::formShow() {
    // Both fields must be set before ListLoad, which uses them to translate each title.
    translate_ = CheckMskPartByCode(Q_Var, Variant("CLASSDLGFORM"), Variant("CLASS"), Variant("DOCSTATE"),
                                    Variant("11"));
    section_ = GetClassTitle(Q_Var, 1, QStringLiteral("DOCSTATE"));
    ListLoad();
}

void TDocState::ListLoad() {
    // Without this, ticks set during the fill would arrive as itemChanged and be written to
    // DocStates as if the user had made them.
    const QSignalBlocker quiet(TreeList);
    TreeList->clear();
    const bool hasDoc = !(DocID.isNull() || DocID.isEmpty());
    if (!hasDoc)
        return;
    // The lateral join takes the newest record of each state, and the left join keeps states that
    // have none, with a null DateState. IsNum keeps out codes that the bigint cast in the ordering
    // would fail on.
    Sql_Help.setSql(QStringLiteral(
        "select O.RowGuid, O.ParentID, O.Code::text as Code, O.Title, s.UserName, s.DateState "
        "from dbo.Object O left join lateral (select d.UserName, d.DateState from dbo.DocStates d "
        "where d.DocID = $1::uuid and d.State::text = O.Code::text order by d.DateState desc limit 1) s on "
        "true "
        "where O.ClassID = 'DOCSTATE' and coalesce(O.Ord, 0) > -1 and dbo.IsNum(O.Code::text) = 1 "
        "and coalesce(dbo.MskPart('DOCSTATE', dbo.ObjectID('TYPEDOC', dbo.TypeDoc($1::uuid)::text), "
        "O.Code::text), 0) = 1 order by cast(O.Code::text as bigint)"));
    Sql_Help.setParams({DocID});
    if (!Sql_Help.open()) {
        showDbError(this, Sql_Help);
        return;
    }
    TreeFiller fill(TreeList);
    for (bool more = Sql_Help.first(); more && !Sql_Help.eof(); more = Sql_Help.next()) {
        QString title = Sql_Help.value("Title").toString();
        // Translate works through Q_Var, so the open result in Sql_Help is not disturbed by it.
        if (translate_)
            title = Translate(Q_Var, section_, title);
        // A null DateState means the document has no record of this state: no tick, no login, no
        // time.
        const bool set = !Sql_Help.isNull("DateState");
        fill.add(Sql_Help.value("RowGuid").toString(), Sql_Help.value("ParentID").toString(), set,
                 {Sql_Help.value("Code").toString(), title,
                  set ? Sql_Help.value("UserName").toString() : QString(),
                  set ? Sql_Help.value("DateState").toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"))
                      : QString()});
    }
    Sql_Help.close();
}

void TDocState::showSetting(QTreeWidgetItem* item) {
    const QSignalBlocker quiet(TreeList);
    item->setText(colLogin, QString());
    item->setText(colDate, QString());
    // The insert names only DocID and State, so the login and time are known only once read back
    // from the database.
    Q_Var.setSql(QStringLiteral("select UserName, DateState from dbo.DocStates where DocID = $1::uuid "
                                "and State = $2::integer order by DateState desc limit 1"));
    Q_Var.setParams({DocID, Variant(item->text(colCode).toInt())});
    if (Q_Var.open() && Q_Var.rowCount()) {
        item->setText(colLogin, Q_Var.value("UserName").toString());
        item->setText(colDate,
                      Q_Var.value("DateState").toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    }
    Q_Var.close();
}

void TDocState::TreeList_1PropertiesChange(QTreeWidgetItem* item, int column) {
    // itemChanged comes for text columns as well; only the tick column means a state was set or
    // cleared.
    if (column != colTick)
        return;
    const bool ticked = item->checkState(colTick) == Qt::Checked;
    // Clearing a tick deletes all records of that state for the document, not just the newest one
    // shown.
    Q_Var.setSql(
        ticked ? QStringLiteral("insert into dbo.DocStates (DocID, State) values ($1::uuid, $2::integer)")
               : QStringLiteral("delete from dbo.DocStates where DocID = $1::uuid and State = $2::integer"));
    Q_Var.setParams({DocID, Variant(item->text(colCode).toInt())});
    if (!Q_Var.exec())
        showDbError(this, Q_Var);
    showSetting(item);
}

} // namespace zelm::fennick
