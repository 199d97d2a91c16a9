/*
 * Shows the kinds and documents that a caller's filter allows and acts on the one chosen. FormShow
 * turns DocVar into a title, a tree of kinds and sometimes a first list; listContext passes the
 * same filter to each later load. Select then takes one of four ways: end as a function, report a
 * number, attach the document to a shift, or write relations into Q_Rel. DocVar and Q_Rel belong
 * to the caller, so changes made here are seen there after the window closes.
 */
#include "U_Form_Tolvane.h"

#include "NewDocument.h"

#include "controls/mGrid.h"
#include "platform/BusyCursor.h"
#include "platform/Modal.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_Rights.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"
#include "runtime/mLang.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QTreeWidget>

namespace zelm::tolvane {

TForm_Tolvane::TForm_Tolvane() : TListFrame("TForm_Tolvane") {
    // The tree would otherwise handle its own keys; the filter lets eventFilter catch F2 first.
    Tree->installEventFilter(this);
}

void TForm_Tolvane::FormShow() {
    db::Query& q = *Q_Var();
    prepareWindow();
    if (!DocVar)
        return;
    // A kind together with a counterparty wins over goods in the title. With neither pair nor
    // goods, the title stays as prepareWindow left it.
    if (!DocVar->VDCID.isNull() && !DocVar->ContrID.isNull())
        setWindowTitle(GetObjectTitle(q, Variant(1), DocVar->VDCID) + QStringLiteral(" - ") +
                       GetObjectTitle(q, Variant(1), DocVar->ContrID));
    else if (!DocVar->GoodsID.isNull())
        setWindowTitle(translated(QStringLiteral("Документы товара")) + QStringLiteral(" - ") +
                       GetObjectTitle(q, Variant(1), DocVar->GoodsID));
    CallerType =
        IsEmptyVar(DocVar->VDCID) ? Variant::null() : Variant(ReadMvl(q, DocVar->VDCID, Variant("TYPEDOC")));
    // A kind without a TYPEDOC value can read as an empty text. It is turned into Null so that the
    // filter below sees one form of "no type" and not two.
    if (!CallerType.isNull() && CallerType.toString().isEmpty())
        CallerType = Variant::null();
    {
        BusyCursor busy;
        ListFilter f;
        f.vdcId = DocVar->VDCID;
        f.callerType = CallerType;
        f.contrId = DocVar->ContrID;
        f.docVdcId = DocVar->DocVdcID;
        f.typeDoc = DocVar->TypeDoc;
        f.userId = UserID;
        fillTree(ReadListKinds(q, f), true, 1);
    }
    selectFirstKind();
    // A caller's date narrows the period to that single day and loads at once, without waiting for
    // the button. This comes after the first kind is selected, so the load has a kind to work on
    // and the dates set here are the last ones written.
    if (!DocVar->DocDate.isBlank()) {
        const QDate day = DocVar->DocDate.toDate();
        Date_1->setDate(day);
        Date_2->setDate(day);
        Btn_LoadClick();
    }
}

// Drops the caller's document and counterparty from the shared filter before reading the wider set
// of kinds. Later lists are thus no longer narrowed to the counterparty, and Select, finding DocID
// blank, reports a number instead of writing relations. The fields stay cleared even when the read
// fails.
void TForm_Tolvane::WidenKinds() {
    if (DocVar) {
        DocVar->DocID = Variant::null();
        DocVar->ContrID = Variant::null();
    }
    try {
        BusyCursor busy;
        fillTree(ReadAllKinds(*Q_Var(), GetLoginID(*Q_Var())), false, 2);
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
        return;
    }
    Tree->setFocus();
    if (Tree->topLevelItemCount() > 0)
        Tree->setCurrentItem(Tree->topLevelItem(0));
}

bool TForm_Tolvane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        WidenKinds();
        return true;
    }
    return TListFrame::eventFilter(watched, event);
}

ListContext TForm_Tolvane::listContext() {
    ListContext cx;
    cx.variant = ListVariant::List;
    if (!DocVar)
        return cx;
    cx.contrId = DocVar->ContrID;
    cx.callerTypeDoc = DocVar->TypeDoc.isBlank() ? QString() : DocVar->TypeDoc.toString().trimmed();
    cx.callerDocId = DocVar->DocID;
    // Only lists of types 313 and 330 opened from a type 13 document get a month, and only when
    // counterparty and document are both known. A caller's document dated 17 May gives 1 May. If
    // the document is not found in Doc01, the month is left unset.
    if ((CurrentType == 313 || CurrentType == 330) && cx.callerTypeDoc == QLatin1String("13") &&
        !IsEmptyVar(DocVar->ContrID) && !IsEmptyVar(DocVar->DocID)) {
        const Variant first =
            fds::openValue(*Q_Var(),
                           QStringLiteral("select date_trunc('month', DocDate)::date from dbo.Doc01 "
                                          "where Rowguid = $1::uuid"),
                           {DocVar->DocID});
        Q_Var()->close();
        if (!first.isBlank())
            cx.callerDocMonth = first.toDate();
    }
    return cx;
}

// Only these four types start with the caller's counterparty; for other types agentId keeps the
// value it came with.
void TForm_Tolvane::newDocumentFields(struct NewDocument& d) {
    if (DocVar && (d.type == 310 || d.type == 330 || d.type == 313 || d.type == 333))
        d.agentId = DocVar->ContrID;
}

// Offers the caller's document as the contract whose lines a new document takes. The question is
// asked only for caller types 101 and 102 with a document present; any answer but yes gives Null,
// so the new document is made without those lines.
Variant TForm_Tolvane::contractToImport() {
    if (!DocVar || DocVar->TypeDoc.isBlank() || IsEmptyVar(DocVar->DocID))
        return Variant::null();
    const QString type = DocVar->TypeDoc.toString().trimmed();
    if (type != QLatin1String("101") && type != QLatin1String("102"))
        return Variant::null();
    if (QuestionBox(translated(QStringLiteral("Окно потверждение")),
                    translated(QStringLiteral("Хотите импортировать позиции договора?"))) != idYes)
        return Variant::null();
    return DocVar->DocID;
}

void TForm_Tolvane::Select() {
    if (isFunction) {
        setModalResult(this, 1);
        close();
        return;
    }
    db::Dataset* list = Q_Doc();
    const bool hasRows = list && list->isActive() && list->recordCount() > 0;
    // There is nothing to relate to when saving is off, the relation dataset is closed or the
    // caller has no document. The caller then gets just the number of the current row, or 0 when
    // the list is empty, and the window closes.
    if (!DocVar || !DocVar->Save || !Q_Rel || !Q_Rel->isActive() || DocVar->DocID.isBlank()) {
        if (DocVar)
            DocVar->DocNum = hasRows ? current(QStringLiteral("DocNum")).toInt() : 0;
        close();
        return;
    }
    // With relations wanted but no row to take, the window stays open so that the user can load
    // another list.
    if (!hasRows)
        return;
    // For a caller of type 350 the window also stays open after the change, so further documents
    // can be attached one after another.
    if (CallerType.toString().trimmed() == QLatin1String("350")) {
        attachToShift();
        return;
    }
    writeRelations();
    close();
}

// Points the current document at the caller's one: ContractID takes DocVar's DocID, while the
// person and date come from the current Q_Rel record. The person's column differs by table,
// ContragentID in DocHeader and Un_1_ID in Doc01. Lists of any other table are left alone without
// a message.
void TForm_Tolvane::attachToShift() {
    db::Query& q = *Q_Var();
    const ListTable table = TableOf(HeaderTable);
    if (table != ListTable::Doc01 && table != ListTable::DocHeader)
        return;
    const Variant id = current(QStringLiteral("Rowguid"));
    const bool wasClosed = current(QStringLiteral("Closed")).toBool();
    const QString name =
        table == ListTable::DocHeader ? QStringLiteral("DocHeader") : QStringLiteral("Doc01");
    const QString person =
        table == ListTable::DocHeader ? QStringLiteral("ContragentID") : QStringLiteral("Un_1_ID");
    try {
        // A closed document is opened for the change and closed again, so that its postings follow.
        db::Transaction work(q.connection());
        if (wasClosed)
            fds::execStatement(
                q, QStringLiteral("update dbo.%1 set Closed = false where Rowguid = $1::uuid").arg(name),
                {id});
        // The two-argument arg call fills %1 with the table and %2 with the person's column. The $
        // placeholders are untouched by it and are bound from the list that follows, in the same
        // order.
        fds::execStatement(
            q,
            QStringLiteral("update dbo.%1 set ContractID = $2::uuid, %2 = $3::uuid, DocDate = $4 "
                           "where Rowguid = $1::uuid")
                .arg(name, person),
            {id, fds::idParam(DocVar->DocID),
             fds::idParam(Q_Rel->field(QStringLiteral("AgentID")).asVariant()),
             Q_Rel->field(QStringLiteral("DocDate")).asVariant()});
        if (wasClosed)
            fds::execStatement(
                q, QStringLiteral("update dbo.%1 set Closed = true where Rowguid = $1::uuid").arg(name),
                {id});
        // A failed commit is raised as an exception so that it ends in the same handler as a
        // failed statement. Neither the refresh nor the success message is reached then.
        if (!work.commit())
            throw db::DbException(q.connection().lastError());
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
        return;
    }
    Q_Doc()->refresh();
    ShowInfo(translated(QStringLiteral("Смена установлена")));
}

// Writes one relation for each chosen row, each in its own try block, so a failure on one does not
// stop the others. A record the caller already has open for editing is filled first; after it is
// posted, the following rows are matched or appended.
void TForm_Tolvane::writeRelations() {
    db::Query& q = *Q_Var();
    db::Dataset& rel = *Q_Rel;
    const auto text = [](const Variant& v) { return v.isBlank() ? QString() : v.toString(); };
    QList<int> chosen = Grid->selectedRows();
    // Without a marked selection the row under the cursor counts as the choice.
    if (chosen.isEmpty() && Grid->currentRow() >= 0)
        chosen << Grid->currentRow();
    for (int row : chosen) {
        const auto value = [&](const char* field) { return Grid->value(row, QString::fromLatin1(field)); };
        try {
            const Variant docId = value("Rowguid");
            const QString code = text(GetObjectCode(q, value("VDCID")));
            const int number = value("DocNum").toInt();
            const auto fill = [&] {
                rel.field(QStringLiteral("DocID")).setValue(docId);
                rel.field(QStringLiteral("DocVDC")).setValue(Variant(code));
            };
            if (rel.state() == db::DatasetState::Edit || rel.state() == db::DatasetState::Insert) {
                fill();
            } else {
                // Looks for a relation of this master with the same kind code and document number,
                // so that choosing a document again updates its row and adds no second one. The
                // master's id is compared without regard to case, since the same uuid may be
                // written either way. The first match ends the search.
                int found = -1;
                const int master = rel.fieldIndex(QStringLiteral("MasterID"));
                const int vdc = rel.fieldIndex(QStringLiteral("DocVDC"));
                const int num = rel.fieldIndex(QStringLiteral("DocNum"));
                for (int r = 0; r < rel.recordCount() && found < 0; ++r)
                    if (text(rel.fieldAt(r, master).asVariant())
                                .compare(text(DocVar->DocID), Qt::CaseInsensitive) == 0 &&
                        text(rel.fieldAt(r, vdc).asVariant()) == code &&
                        rel.fieldAt(r, num).asVariant().toInt() == number)
                        found = r;
                if (found >= 0) {
                    rel.moveTo(found);
                } else {
                    rel.append();
                    fill();
                }
            }
            // After a match the dataset is only positioned on the row and must be put into edit
            // before fields are set. An appended or already open record is not in Browse and skips
            // this.
            if (rel.state() == db::DatasetState::Browse && rel.recordCount() > 0)
                rel.edit();
            rel.field(QStringLiteral("DocDate")).setValue(value("DocDate"));
            rel.field(QStringLiteral("DocNum")).setValue(Variant(number));
            Variant amount;
            if (CurrentType == 60) {
                const Variant rate = value("Rate");
                amount = GetVPul(q, rate.isBlank() ? Variant(0) : rate, Variant::null(), value("AgentID"),
                                 docId, Variant::null(), 0, value("DocDate"), 41);
            } else {
                const Variant sum = value("DocSum");
                const Variant paid = value("SumPay");
                // The relation takes what is still unpaid: a sum of 100 with 30 paid gives 70. If
                // either value is blank the amount is Null, so an unknown payment is not counted
                // as zero.
                amount = sum.isBlank() || paid.isBlank() ? Variant::null()
                                                         : Variant(sum.toDouble() - paid.toDouble());
            }
            rel.field(QStringLiteral("SumRel")).setValue(amount);
            // A refused row is shown by the post and left out; the next one is tried.
            if (!PostIfEditing(&rel))
                rel.cancel();
        } catch (const db::DbException& e) {
            ShowInfo(SqlErrorText(e.error(), QString()));
            // The failure may have come before or after the record was opened. Cancelling only
            // outside Browse returns the dataset to a state in which the next row can be searched
            // for.
            if (rel.state() != db::DatasetState::Browse)
                rel.cancel();
        }
    }
}

} // namespace zelm::tolvane
