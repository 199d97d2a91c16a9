// How a line gets its account and analytics: the pickers of the column buttons and of "*", the lookups of
// typed codes, the answers of the goods and batch pickers, a new goods card, the cards of a double click
// and the import of pasted lines.
#include "U_Dlg_Doc.h"

#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "platform/Dialogs.h"
#include "platform/TextBuffer.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ModuleCall.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QTreeView>

namespace zelm::jastel {

namespace {

// Fills the account and analytics of the current document line from whatever the user clicks,
// types or presses. The account in UnitID comes first, because lineClass asks it which directory
// each of the three analytics belongs to, and an empty class stops the pickers. Most pickers write
// a code as text through setLineText after editLine agrees, while lineCodeTyped turns such a code
// into the row ID kept beside it. Dialogs from other modules are loaded through ModuleCall and
// exchange data in a RecDll or RECDOC that lives on the caller's stack. Double click and import
// work on saved lines, and both the posting card and the import end with a reload.
const QString section = QStringLiteral("Документы");
// Passed to GetMskCode as the kind of mask. The account filters below spell the same word inside
// their SQL text, so a change here has to be made there as well.
const QString accountAgent = QStringLiteral("ACCOUNTAGENT");

using GetLotFn = void(TextBuffer* Result, db::Dataset* DS, Variant GoodsID, VarSrm* Srm);
using DataImpFn = void(db::Dataset* Query, Variant CodeID, VarSrm* Srm);

// The request record lent to a picker while it is open.
class PickerScope {
public:
    // Only the address is stored, so the record must be declared before the scope and outlive it.
    PickerScope(RecDll*& slot, RecDll& rec) : slot_(slot) { slot_ = &rec; }
    // Runs on an exception too, so the slot never keeps pointing at a record that has left the
    // stack.
    ~PickerScope() { slot_ = nullptr; }
    PickerScope(const PickerScope&) = delete;
    PickerScope& operator=(const PickerScope&) = delete;

private:
    RecDll*& slot_;
};

} // namespace

// Gives the directory class of analytic n under the line's account. An empty string means no
// account is chosen or n is outside 1 to 3, and callers take it as a reason to stop.
QString TDlg_Doc::lineClass(int n) {
    const Variant account = lineValue(QStringLiteral("UnitID"));
    return account.isBlank() || n < 1 || n > 3 ? QString()
                                               : GetMskCode(*Q_Par, Variant(accountAgent), account, n);
}

// Looks the field up in columns_ and runs the picker its button kind calls for. The first match
// ends the search, and an unknown field does nothing.
void TDlg_Doc::columnButton(const QString& field) {
    for (const SaldoColumn& c : std::as_const(columns_)) {
        if (c.field != field)
            continue;
        switch (c.button) {
        case ColumnButton::Account:
            pickAccount();
            break;
        case ColumnButton::Analytic1:
            Col_Button(QStringLiteral("Un_1"), QStringLiteral("03"));
            break;
        case ColumnButton::Analytic2:
            Col_Button(QStringLiteral("Un_2"), QStringLiteral("04"));
            break;
        case ColumnButton::Analytic3:
            Col_Button(QStringLiteral("Un_3"), QStringLiteral("05"));
            break;
        case ColumnButton::Person:
            pickPerson();
            break;
        case ColumnButton::Location:
            pickLocation();
            break;
        case ColumnButton::InventoryNumber:
            pickInventoryNumber();
            break;
        // These two kinds have no picker here and fall through to the return.
        case ColumnButton::None:
        case ColumnButton::Date:
            break;
        }
        return;
    }
}

// Opens the picker for one analytic. Goods and batches have their own modules, other classes share
// the directory dialog.
void TDlg_Doc::Col_Button(const QString& FieldName, const QString& ColNum) {
    // An empty grid is accepted only while a new line is being inserted, as otherwise there is no
    // line to write to.
    if (!Q_Action->isActive() || (!hasLines() && Q_Action->state() != db::DatasetState::Insert))
        return;
    // The column number is the analytic's number plus two: "04" gives 2. Anything else gives 0,
    // for which lineClass returns an empty class, so the method leaves at the next check.
    const int n = ColNum == u"03" ? 1 : ColNum == u"04" ? 2 : ColNum == u"05" ? 3 : 0;
    const QString cls = lineClass(n);
    if (cls.isEmpty() || !linesEditable())
        return;
    if (cls.toUpper() == u"GOODS" || cls.toUpper() == u"SERIES") {
        const bool goods = cls.toUpper() == u"GOODS";
        RecDll rec;
        rec.MessageID = 3;
        // Tells takePickerAnswer which column the answer is for.
        rec.FieldName = Variant(FieldName);
        rec.TypeDoc = Variant(DocKindType);
        // The goods already on the line; for a batch they are the owner whose batches are listed.
        rec.RowGuid = lineValue(QStringLiteral("Un_2_ID"));
        rec.Date_Up = headerValue(QStringLiteral("Date_Up"));
        if (goods) {
            rec.AccountID = lineValue(QStringLiteral("UnitID"));
            rec.StockID = lineValue(QStringLiteral("Un_1_ID"));
        } else {
            rec.Ins = rec.Pst = rec.Del = rec.Mov = true;
        }
        ModuleCall call(*Q_Par, goods ? QStringLiteral("Tarnell.dll") : QStringLiteral("Series.dll"));
        auto* open = call.require<exports::ObjectForm>("Doc_Prg", this);
        if (!open)
            return;
        {
            // The inner block ends the loan as soon as the picker returns, while rec itself stays
            // alive for the Series read below. For goods nothing is written here after the return;
            // takePickerAnswer fills the line.
            PickerScope scope(PickerRec, rec);
            open(call.dataset(), handleOf(this), &rec, Srm);
        }
        // The batch chosen is a code of the goods' batches: the line takes it as if typed.
        if (!goods && !rec.Series.isBlank() && editLine())
            setLineText(QStringLiteral("Un_3"), rec.Series.toString());
        return;
    }
    QString filter;
    if (cls.toUpper() == u"ACCOUNT")
        filter = accountsWhere(QStringLiteral("dbo.MskCount('ACCOUNTAGENT', O.RowGuid) = 0"));
    const Variant chosen =
        DomainCodeDlg(*Q_Par, Variant(cls), Variant(1), filter.isEmpty() ? Variant() : Variant(filter),
                      lineValue(FieldName), Variant("1"), Srm);
    // A blank result means nothing was chosen, and testing it first avoids putting the line into
    // edit for nothing.
    if (!chosen.isBlank() && editLine())
        setLineText(FieldName, chosen.toString());
}

void TDlg_Doc::pickAccount() {
    if (!linesEditable() || (!hasLines() && Q_Action->state() != db::DatasetState::Insert))
        return;
    // Type 0 narrows the list to accounts whose MskCount is 0; other types pass a blank filter.
    const Variant filter =
        typePay() == 0 ? Variant(accountsWhere(QStringLiteral("dbo.MskCount('ACCOUNTAGENT', O.RowGuid) = 0")))
                       : Variant();
    const Variant chosen = DomainCodeDlg(*Q_Par, Variant("ACCOUNT"), Variant(1), filter,
                                         lineValue(QStringLiteral("Unit")), Variant("0"), Srm);
    if (!chosen.isBlank() && editLine())
        setLineText(QStringLiteral("Unit"), chosen.toString());
}

void TDlg_Doc::pickPerson() {
    if (!linesEditable() || (!hasLines() && Q_Action->state() != db::DatasetState::Insert))
        return;
    const Variant chosen = DomainCodeDlg(*Q_Par, Variant("PERSON"), Variant(1), Variant(),
                                         lineValue(QStringLiteral("Un_1")), Variant("1"), Srm);
    if (!chosen.isBlank() && editLine())
        setLineText(QStringLiteral("Un_1"), chosen.toString());
}

void TDlg_Doc::pickLocation() {
    if (!linesEditable() || (!hasLines() && Q_Action->state() != db::DatasetState::Insert))
        return;
    const Variant chosen = DomainIDDlg(*Q_Par, Variant("LOCATION"), Variant(1), Variant(),
                                       lineValue(QStringLiteral("QivID")), Variant("1"), Srm);
    // This dialog returns an ID, not a code, so it is stored directly and the calculated fields
    // are refreshed by hand.
    if (!chosen.isBlank() && editLine()) {
        setLineValue(QStringLiteral("QivID"), chosen);
        Q_Action->recalculate();
    }
}

void TDlg_Doc::pickInventoryNumber() {
    if (!linesEditable() || !editLine())
        return;
    ModuleCall call(*Q_Par, QStringLiteral("Series.dll"));
    auto* getLot = call.require<GetLotFn>("GetLot", this);
    if (!getLot)
        return;
    TextBuffer answer;
    getLot(&answer, call.dataset(), lineValue(QStringLiteral("Un_2_ID")), Srm);
    const QString lot = readText(&answer);
    // "-": nothing to choose, the line keeps its number; empty: closed without a choice.
    if (lot == u"-" || lot.isEmpty())
        return;
    // GetLot answers with the row ID of the batch, while Un_3 holds a code, so the ID is converted
    // first.
    const Variant code =
        fds::openValue(*Q_Par, QStringLiteral("select dbo.ItemCode($1::uuid)"), {Variant(lot)});
    setLineText(QStringLiteral("Un_3"), code.toString());
}

void TDlg_Doc::starKey() {
    if (!hasLines() && Q_Action->state() != db::DatasetState::Insert) {
        showMessage(this,
                    {infoTitle,
                     QStringLiteral("Для ввода новой строки сначала нужно нажать + или кнопку Новой записи "),
                     MessageIcon::Information, MessageButtons::Ok, Answer::Ok});
        return;
    }
    const TmGridColumn* column = Grid->column(Grid->view()->currentIndex().column());
    const QString f = column ? column->fieldName().toUpper() : QString();
    // The last digit of the field plus two makes the column number Col_Button expects: UN_3 gives
    // "05", which it maps back to analytic 3.
    if (f == u"UNIT")
        pickAccount();
    else if (f == u"UN_1" || f == u"UN_2" || f == u"UN_3")
        Col_Button(column->fieldName(), QStringLiteral("0%1").arg(f.right(1).toInt() + 2));
    else if (f == u"BARCODE" && typePay() == 2)
        pickInventoryNumber();
    else if (f == u"TITLE_QIV" && typePay() == 2)
        pickLocation();
}

// Writes a picker's answer into the line. An answer with a blank Code is ignored whole, even if it
// carries a Series.
void TDlg_Doc::takePickerAnswer(const RecDll& rec) {
    if (rec.Code.isBlank())
        return;
    const QString field = rec.FieldName.toString().toUpper();
    if (field == u"UN_2") {
        if (!editLine())
            return;
        // The goods go in before the batch, because a batch code is looked up among the batches of
        // Un_2_ID.
        setLineText(QStringLiteral("Un_2"), rec.Code.toString());
        if (!rec.Series.isBlank())
            setLineText(QStringLiteral("Un_3"), rec.Series.toString());
        // The account offered with the goods only fills a gap and never replaces one already
        // chosen.
        if (lineValue(QStringLiteral("UnitID")).isBlank() && !rec.AccountID.isBlank())
            setLineText(QStringLiteral("Unit"), GetObjectCode(*Q_Par, rec.AccountID).toString());
    } else if (field == u"UN_3") {
        if (editLine() && !rec.Series.isBlank())
            setLineText(QStringLiteral("Un_3"), rec.Series.toString());
    }
    Q_Action->recalculate();
}

// Resolves the code in Un_n to the ID in Un_n_ID. Analytic 3 is searched among the goods' batches
// and needs no account; 1 and 2 are searched in the class the account prescribes.
void TDlg_Doc::lineCodeTyped(int n) {
    const QString code = lineValue(QStringLiteral("Un_%1").arg(n)).toString();
    const QString idField = QStringLiteral("Un_%1_ID").arg(n);
    if (n == 3) {
        if (code.isEmpty()) {
            setLineValue(idField, Variant::null());
            return;
        }
        // If several batches share the code, the lowest Rowguid wins, so the same code gives the
        // same batch each time. The second column prefers the CodeSN value and falls back to
        // CodeBC when that is null.
        Sql_Help->setSql(QStringLiteral(
            "select a.Rowguid, coalesce(case when a.SerID is not null then dbo.CodeSN(a.SerID) end, "
            "dbo.CodeBC(a.BarID)), a.DateID from dbo.Aso a where a.MasterID = $1::uuid and "
            "dbo.ItemCode(a.Rowguid) = "
            "$2 order by a.Rowguid limit 1"));
        Sql_Help->setParams({fds::idParam(lineValue(QStringLiteral("Un_2_ID"))), Variant(code)});
        // A failed query is raised, so that it is not mistaken for an unknown batch.
        if (!Sql_Help->open())
            fds::raise(Sql_Help->lastError());
        if (Sql_Help->rowCount() > 0) {
            setLineValue(idField, Sql_Help->value(0));
            setLineValue(QStringLiteral("BarCode"), Sql_Help->value(1));
            setLineValue(QStringLiteral("DateAction"), Sql_Help->value(2));
        } else {
            // A code the goods has no batch of names none.
            setLineValue(idField, Variant::null());
            showMessage(this, {QStringLiteral("Окно сообщений"), QStringLiteral("Не правильная серия"),
                               MessageIcon::Error, MessageButtons::Ok, Answer::Ok});
        }
        return;
    }
    if (lineValue(QStringLiteral("UnitID")).isBlank())
        return;
    const QString cls = lineClass(n);
    if (cls.isEmpty())
        return;
    // The ID is written even when the lookup finds nothing, so the line cannot keep the ID of its
    // previous code under a new one.
    const Variant id = code.isEmpty() ? Variant::null() : GetObjectID(*Q_Par, Variant(cls), Variant(code));
    setLineValue(idField, id);
    if (n == 2) // the line shows its goods' title before it is read again
        setLineValue(QStringLiteral("Title_Un_2"), Variant(GetObjectTitle(*Q_Par, 1, id)));
    if (!id.isBlank() || code.isEmpty())
        return;
    const QString upper = cls.toUpper();
    if (n == 1) {
        ShowMsgBox(QString(),
                   upper == u"PERSON" ? Translate(*Q_Par, section, QStringLiteral("Сотрудник не найден"))
                   : upper == u"CONTRAGENT"
                       ? Translate(*Q_Par, section, QStringLiteral("Контрагент не найден"))
                       : cls + QStringLiteral(" не найден"),
                   0);
        // After the message the picker opens at once, so the user can choose an existing entry in
        // place of the mistyped code.
        Col_Button(QStringLiteral("Un_1"), QStringLiteral("03"));
    } else if (upper == u"GOODS" || upper == u"OS") {
        // Only a Yes leads to a new card, which starts with the typed code. Other classes of
        // analytic 2 end with a blank ID and no message.
        if (showMessage(this,
                        {Translate(*Q_Par, section, QStringLiteral("Окно потверждения")),
                         Translate(*Q_Par, section,
                                   QStringLiteral("Запрощенная карточка отсутсвует. Хотите ввести новую "
                                                  "карточку?")),
                         MessageIcon::Question, MessageButtons::YesNo, Answer::No}) == Answer::Yes)
            NewCardOpen(cls, code);
    }
}

void TDlg_Doc::Btn_NewCardClick() {
    const TmGridColumn* column = Grid->column(Grid->view()->currentIndex().column());
    if (!column || column->fieldName().toUpper() != u"UN_2")
        return;
    NewCardOpen(QStringLiteral("GOODS"), QString());
}

// Creates an object with the wizard, shows its card and puts its code on the line. An empty
// Goods_Code selects the wizard that takes no starting code.
void TDlg_Doc::NewCardOpen(const QString& ClassID, const QString& Goods_Code) {
    if (!linesEditable())
        return;
    const QString id = Goods_Code.isEmpty() ? NewObjectWizard(*Q_Par, ClassID, Srm)
                                            : NewObjectWizardCode(*Q_Par, ClassID, Goods_Code, Srm);
    if (id.isEmpty())
        return;
    if (Q_Action->state() != db::DatasetState::Edit && Q_Action->state() != db::DatasetState::Insert)
        return;
    OpenObjectCard(*Q_Par, handleOf(this), Variant(id), Srm);
    // The code is read back by ID after the card call, since Goods_Code may be empty.
    if (editLine())
        setLineText(QStringLiteral("Un_2"), GetObjectCode(*Q_Par, Variant(id)).toString());
}

// Opens what stands behind the line. Types 1 and 2 show the goods of Un_2_ID, 3 and 4 the object
// of Un_1_ID, and the rest the posting named by Ord. A line still being inserted is left alone.
void TDlg_Doc::GridDblClick() {
    if (!hasLines() || Q_Action->state() == db::DatasetState::Insert)
        return;
    const int type = typePay();
    if (type >= 1 && type <= 4) {
        const bool goods = type <= 2;
        const QString library = goods       ? QStringLiteral("Sibrane.dll")
                                : type == 3 ? QStringLiteral("Hux.dll")
                                            : QStringLiteral("Person.dll");
        const Variant object = lineValue(goods ? QStringLiteral("Un_2_ID") : QStringLiteral("Un_1_ID"));
        if (object.isBlank())
            return;
        ModuleCall call(*Q_Par, library);
        if (!call.isLoaded()) {
            showInfo(this, call.module().errorText());
            return;
        }
        auto* card = call.require<exports::ObjectForm>("Doc_Prg", this);
        if (!card)
            return;
        RecDll rec;
        rec.RowGuid = object;
        rec.MessageID = 0;
        rec.Pst = rec.Del = true;
        rec.Date_Up = headerValue(QStringLiteral("Date_Up"));
        card(call.dataset(), 0, &rec, Srm);
        // The card may have changed what the line displays, but not the set of lines, so
        // recalculating is enough here.
        Q_Action->recalculate();
        return;
    }
    ModuleCall call(*Q_Par, QStringLiteral("Ulmaro.dll"));
    auto* posting = call.require<exports::DocumentForm>("Doc_Prg", this);
    if (!posting)
        return;
    RECDOC rec;
    rec.DocID = lineValue(QStringLiteral("Ord"));
    posting(call.dataset(), 0, &rec, Srm);
    // The posting form works on the document's records themselves, so the lines are read anew.
    Btn_LoadClick();
}

void TDlg_Doc::Btn_ExcelClick() {
    if (!linesEditable())
        return;
    if (Q_Action->state() == db::DatasetState::Edit || Q_Action->state() == db::DatasetState::Insert) {
        // Pending changes are posted before the import, and a failed post stops it with the line
        // still in edit. An untouched edit or insert is simply cancelled.
        if (Q_Action->isModified() && !PostIfEditing(Q_Action.get()))
            return;
        Q_Action->cancel();
    }
    {
        ModuleCall call(*Q_Par, QStringLiteral("Fennick.dll"));
        auto* dataImp = call.require<DataImpFn>("DataImp", this);
        if (!dataImp)
            return;
        // The importer receives the dataset of the lines itself, not the call's own one. The
        // surrounding block lets go of the module before the reload.
        dataImp(Q_Action.get(), PD->DocID, Srm);
    }
    // The lines as the server now holds them.
    Btn_LoadClick();
}

} // namespace zelm::jastel
