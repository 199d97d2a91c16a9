/*
 * Edits one posting with two sides, each an account with up to three analytics, for two kinds of
 * row: Doc02 or DocAction, fixed by doc02_ at construction. Each code has an id beside it;
 * fieldChanged finds the id from the code, and the account's settings decide which kind of object
 * an analytic holds and how it is captioned. Pickers either return a value at once or report
 * through onNotice while their request record is alive. Adding, deleting and moving are left to
 * the opener: the form notifies it and then opens the row again.
 */
#include "TDlg_RowAnalytic.h"

#include "BatchLookup.h"
#include "platform/Decimal.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Settings.h"
#include "runtime/ModuleCall.h"
#include "runtime/UserAction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace zelm::ulmaro {

namespace {

const QString accountAgent = QStringLiteral("ACCOUNTAGENT");

// Together with idField this builds the column names of rowSql: the debit side with n = 2 gives
// Un_2 and Un_2_ID, the credit side Cor_2 and Cor_2_ID. n runs from 1 to 3.
QString codeField(bool debit, int n) {
    return (debit ? QStringLiteral("Un_%1") : QStringLiteral("Cor_%1")).arg(n);
}
QString idField(bool debit, int n) {
    return (debit ? QStringLiteral("Un_%1_ID") : QStringLiteral("Cor_%1_ID")).arg(n);
}
QString accountField(bool debit) {
    return debit ? QStringLiteral("Unit") : QStringLiteral("Cor");
}
QString accountIdField(bool debit) {
    return debit ? QStringLiteral("UnitID") : QStringLiteral("CorID");
}

} // namespace

// The flag decides table, columns and labels together: Reason, San and Sum_2 for Doc02 against
// UnitAction, CountAction and SumAction for DocAction. A field added for one kind needs its
// counterpart, or a test of doc02_, wherever it is used. Btn_Delete is not created for DocAction,
// so its users must test it.
TDlg_RowAnalytic::TDlg_RowAnalytic(bool doc02)
    : RowForm(doc02 ? QStringLiteral("TDlg_Doc02") : QStringLiteral("TDlg_Form"), QStringLiteral("Проводка")),
      doc02_(doc02) {
    if (doc02_)
        LangSection = QStringLiteral("Документы");
    Btn_New = addButton(QStringLiteral("Новая"), QStringLiteral("Btn_New"), [this] { newRow(); });
    Btn_Save = addButton(QStringLiteral("Сохранить"), QStringLiteral("Btn_Save"), [this] { save(); });
    // The operation row's delete button has no action there: it is offered by the accounting row only.
    if (doc02_)
        Btn_Delete = addButton(QStringLiteral("Удалить"), QStringLiteral("Btn_Del"), [this] { deleteRow(); });
    Btn_Prior = addButton(QStringLiteral("Предыдущая"), QStringLiteral("Btn_Prior"), [this] { prior(); });
    Btn_Next = addButton(QStringLiteral("Следующая"), QStringLiteral("Btn_Next"), [this] { next(); });

    auto* grid = new QGridLayout(Body);
    addEditor(grid, 0, 0, QStringLiteral("№"), QStringLiteral("C_Num"), QStringLiteral("ord"));
    // The accounting row's operation is typed; the operation row's has its picker.
    addEditor(grid, 1, 0, QStringLiteral("Операция"), QStringLiteral("C_Reason"),
              doc02_ ? QStringLiteral("Reason") : QStringLiteral("UnitAction"),
              doc02_ ? std::function<void()>() : std::function<void()>([this] { pickOperation(); }));
    reasonTitle_ = addTitle(grid, 1, 2, QStringLiteral("Title_Reason"), 2);
    const QString accountLabels[2] = {doc02_ ? QStringLiteral("Дебет") : QStringLiteral("Счет"),
                                      doc02_ ? QStringLiteral("Кредит") : QStringLiteral("Кор.счет")};
    const QString groupTitles[2] = {
        doc02_ ? QStringLiteral("Аналитика дебета") : QStringLiteral(" Аналитика счета "),
        doc02_ ? QStringLiteral("Аналитика кредита") : QStringLiteral(" Аналитика кор.счета")};
    // Index 0 is the debit side and 1 the credit side in accounts_, groups_, captions_ and
    // titles_. The arrays count analytics from 0 while field names count from 1, hence the n - 1
    // throughout.
    for (int s = 0; s < 2; ++s) {
        const bool debit = s == 0;
        accounts_[s] = addEditor(grid, 2, s * 2, accountLabels[s],
                                 debit ? QStringLiteral("C_DBT") : QStringLiteral("C_CRT"),
                                 accountField(debit), [this, debit] { pickAccount(debit); });
        groups_[s] = new QGroupBox(groupTitles[s], Body);
        groups_[s]->setObjectName(debit ? QStringLiteral("G_Unit") : QStringLiteral("G_Cor"));
        auto* inner = new QGridLayout(groups_[s]);
        for (int n = 1; n <= 3; ++n) {
            const QString field = codeField(debit, n);
            // A placeholder until installSide writes the caption that belongs to the account.
            captions_[s][n - 1] = new QLabel(QStringLiteral("Аналит. %1").arg(n), groups_[s]);
            captions_[s][n - 1]->setObjectName(field);
            inner->addWidget(captions_[s][n - 1], n - 1, 0);
            // The label is empty because the caption beside the editor changes with the account
            // and is a widget of its own. The name, such as C_Un_1, is also how installSide finds
            // the editor again.
            addEditor(inner, n - 1, 0, QString(), QStringLiteral("C_") + field, field,
                      [this, debit, n] { pickAnalytic(debit, n); });
            titles_[s][n - 1] = new QLabel(groups_[s]);
            titles_[s][n - 1]->setObjectName(QStringLiteral("Title_") + field);
            titles_[s][n - 1]->setMinimumWidth(160);
            inner->addWidget(titles_[s][n - 1], n - 1, 2);
        }
        grid->addWidget(groups_[s], 3, s * 2, 1, 2);
    }
    addEditor(grid, 4, 0, QStringLiteral("Цена"), QStringLiteral("C_Price"), QStringLiteral("Price"));
    setNumberFormat(QStringLiteral("Price"), 4);
    addEditor(grid, 4, 2, doc02_ ? QStringLiteral("Количество") : QStringLiteral("К-во "),
              QStringLiteral("C_San"), doc02_ ? QStringLiteral("San") : QStringLiteral("CountAction"));
    // The sum is shown with two places, while fieldChanged calculates Sum_2 to four.
    const QString sum = doc02_ ? QStringLiteral("Sum_2") : QStringLiteral("SumAction");
    addEditor(grid, 5, 0, QStringLiteral("Сумма"), QStringLiteral("C_Sum"), sum);
    setNumberFormat(sum, 2);
}

// Both queries give the shared columns the same names, so the rest of the class can work on
// either. DocDate comes from the document header in both; VDCID comes from the header for Doc02
// and from the row itself for DocAction.
QString TDlg_RowAnalytic::rowSql() const {
    const QString accounts = QStringLiteral(
        "r.Unit::text as Unit, r.UnitID, r.Un_1::text as Un_1, r.Un_1_ID, r.Un_2::text as Un_2, r.Un_2_ID, "
        "r.Un_3::text as Un_3, r.Un_3_ID, r.Cor::text as Cor, r.CorID, r.Cor_1::text as Cor_1, r.Cor_1_ID, "
        "r.Cor_2::text as Cor_2, r.Cor_2_ID, r.Cor_3::text as Cor_3, r.Cor_3_ID, r.Price, ");
    // The inner join means that a Doc02 row opens only together with its header.
    if (doc02_)
        return QStringLiteral(
                   "select r.RowGuid, r.MasterID, r.Ord as ord, r.Reason::text as Reason, r.ReasonID, ") +
               accounts +
               QStringLiteral(
                   "r.San, r.Sum_2, h.DocDate, h.VDCID from dbo.Doc02 r join dbo.Doc01 h on h.Rowguid = "
                   "r.MasterID where r.RowGuid = $1::uuid");
    // The left join lets a DocAction row without a header open too; its DocDate is then Null,
    // which openPicker and batchPicker allow for.
    return QStringLiteral(
               "select r.RowGuid, r.MasterID, r.VDCID, r.Ord as ord, r.UnitAction::text as UnitAction, "
               "r.UnitActionID, ") +
           accounts +
           QStringLiteral(
               "r.CountAction, r.SumAction, h.DocDate from dbo.DocAction r left join dbo.DocHeader h on "
               "h.Rowguid = r.MasterID where r.RowGuid = $1::uuid");
}

// Changes go to the row's own table by RowGuid; the header columns joined in rowSql are there for
// reading.
void TDlg_RowAnalytic::configureRow(db::Dataset& ds) {
    ds.setUpdateTable(doc02_ ? QStringLiteral("Doc02") : QStringLiteral("DocAction"),
                      {QStringLiteral("RowGuid")});
}

void TDlg_RowAnalytic::showEvent(QShowEvent* event) {
    if (PD) {
        // A new Doc02 row needs an opener to create it, while for DocAction the request record's
        // Ins and Mov flags grant adding and moving.
        Btn_New->setEnabled(doc02_ ? ParentWnd != 0 : PD->Ins);
        Btn_Prior->setEnabled(doc02_ || PD->Mov);
        Btn_Next->setEnabled(doc02_ || PD->Mov);
    }
    RowForm::showEvent(event);
    // Comes after the base handler because the colour is looked up by the VDCID of the open row.
    if (!doc02_ && hasRow()) {
        // The tool bar takes the colour of the kind, else of the settings.
        Variant colour = ReadRvl(*Q_Var, value(QStringLiteral("VDCID")), Variant("GAMMA"));
        if (colour.isBlank())
            colour = ReadRvl(*Q_Var, Variant(GetVarID(*Q_Var)), Variant("GAMMA"));
        const Variant bk = colour.isBlank() ? Variant() : ReadIvl(*Q_Var, colour, Variant("PC_TABBKCOLOR"));
        if (!bk.isBlank()) {
            const int c = bk.toInt();
            ToolAction->setAutoFillBackground(true);
            QPalette p = ToolAction->palette();
            // The colour number holds red in its lowest byte, then green, then blue: 255 is pure
            // red and 65280 pure green.
            p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
            ToolAction->setPalette(p);
        }
    }
}

// Extends the base opening with what depends on the row: whether it can be deleted, its document
// type and the captions of both sides. The base call must come first, as the rest reads the row it
// opened.
void TDlg_RowAnalytic::TableOpen() {
    RowForm::TableOpen();
    if (Btn_Delete)
        Btn_Delete->setEnabled(hasRow() && ParentWnd != 0);
    // Stays empty for Doc02 and when no row is open; batchPicker passes it on to the batch list.
    typeDoc_ =
        hasRow() && !doc02_ ? ReadMvl(*Q_Var, value(QStringLiteral("VDCID")), Variant("TYPEDOC")) : QString();
    if (hasRow()) {
        Install_DBT(value(QStringLiteral("UnitID")));
        Install_CRT(value(QStringLiteral("CorID")));
    }
}

// Titles are found by id rather than by code, so a row that holds ids without codes still shows
// them.
void TDlg_RowAnalytic::rowShown() {
    reasonTitle_->setText(GetObjectTitle(
        *Q_Var, 1, value(doc02_ ? QStringLiteral("ReasonID") : QStringLiteral("UnitActionID"))));
    for (int s = 0; s < 2; ++s)
        for (int n = 1; n <= 3; ++n)
            titles_[s][n - 1]->setText(GetObjectTitle(*Q_Var, 1, value(idField(s == 0, n))));
}

std::optional<QString> TDlg_RowAnalytic::shownText(const QString& field) {
    // A row written with its objects only shows their codes.
    const QString f = field.toLower();
    QString id;
    if (f == u"unit" || f == u"cor")
        id = accountIdField(f == u"unit");
    else if ((f.startsWith(QStringLiteral("un_")) || f.startsWith(QStringLiteral("cor_"))) && f.size() <= 5)
        id = idField(f.startsWith(QStringLiteral("un_")), f.right(1).toInt());
    // Steps in just where the code is blank and the id is not; otherwise the field shows its own
    // value.
    if (id.isEmpty() || !hasRow() || !value(field).isBlank() || value(id).isBlank())
        return std::nullopt;
    const Variant code = GetObjectCode(*Q_Var, value(id));
    // An id that yields no object code is tried as a batch, since the third analytic may hold one.
    return code.isBlank() ? batchCode(*Sql_Help, value(id)).toString() : code.toString();
}

void TDlg_RowAnalytic::afterPost() {
    notifyParent(requestCode_, static_cast<qint64>(CardAction::Saved));
}

// Gives the kind of object that analytic n of the side's account takes. An empty result means
// there is no account or no kind for that place, and callers treat both alike.
QString TDlg_RowAnalytic::kind(bool debit, int n) {
    const Variant account = value(accountIdField(debit));
    return account.isBlank() ? QString() : GetMskCode(*Q_Var, Variant(accountAgent), account, n);
}

void TDlg_RowAnalytic::Install_DBT(const Variant& account) {
    installSide(true, account);
}

void TDlg_RowAnalytic::Install_CRT(const Variant& account) {
    installSide(false, account);
}

// Sets one side's captions from the account's analytics. A blank account counts as having none,
// which clears all three.
void TDlg_RowAnalytic::installSide(bool debit, const Variant& account) {
    const int s = debit ? 0 : 1;
    const int count = account.isBlank() ? 0 : GetMskCount(*Q_Var, Variant(accountAgent), account);
    // The form has three places per side, so a count outside 0 to 3 leaves the captions and
    // editors as they were.
    if (count < 0 || count > 3)
        return;
    for (int n = 1; n <= 3; ++n) {
        QString caption;
        if (n <= count) {
            const Variant cls = GetObjectID(*Q_Var, Variant("CLASS"),
                                            Variant(GetMskCode(*Q_Var, Variant(accountAgent), account, n)));
            // Analytic 2 of a two-analytic account goes by its short title.
            caption = n == 2 && count == 2 ? GetShortTitle(*Q_Var, cls) : QString();
            // The full title stands in when no short one exists, and serves the remaining places.
            if (caption.isEmpty())
                caption = GetObjectTitle(*Q_Var, 1, cls);
        }
        captions_[s][n - 1]->setText(caption);
    }
    if (!doc02_)
        return;
    // Editors of analytics the account does not have look dead, as they are.
    groups_[s]->setEnabled(true);
    // With two analytics on the debit account, C_Un_1 and C_Un_2 are enabled and C_Un_3 is
    // disabled. The DocAction form has already returned above, so its editors are not switched.
    for (int n = 1; n <= 3; ++n)
        if (auto* e = findChild<FieldEdit*>(QStringLiteral("C_") + codeField(debit, n)))
            e->setEnabled(n <= count);
}

// n must be from 1 to 3, as it indexes the captions without a check.
QString TDlg_RowAnalytic::analyticCaption(bool debit, int n) const {
    return captions_[debit ? 0 : 1][n - 1]->text();
}

// Keeps ids, accounts, captions and the sum in step with a changed field. The name is compared in
// lower case, and an unlisted field changes nothing else.
void TDlg_RowAnalytic::fieldChanged(const QString& field) {
    const QString f = field.toLower();
    if (f == u"reason" || f == u"unitaction") {
        const Variant reason = GetObjectID(*Q_Var, Variant("PAYREASON"), value(field));
        setValue(doc02_ ? QStringLiteral("ReasonID") : QStringLiteral("UnitActionID"), reason);
        if (!reason.isBlank()) {
            // The operation brings its own debit and credit accounts, replacing those in the row.
            // Calling fieldChanged for each account then finds its id and sets the captions; it
            // cannot loop, since the account branch does not touch the operation. An unknown or
            // cleared operation leaves the accounts alone.
            for (const bool debit : {true, false}) {
                setValue(accountField(debit), GetAccountCode(*Q_Var, reason, Variant(debit ? "DBT" : "CRT")));
                fieldChanged(accountField(debit));
            }
        }
        // A reason marked read-only fixes its accounts.
        const bool locked = !reason.isBlank() && ReadLvl(*Q_Var, reason, Variant("READONLY"));
        accounts_[0]->setEnabled(!locked);
        accounts_[1]->setEnabled(!locked);
    } else if (f == u"unit" || f == u"cor") {
        const bool debit = f == u"unit";
        const Variant id = GetObjectID(*Q_Var, Variant("ACCOUNT"), value(field));
        setValue(accountIdField(debit), id);
        installSide(debit, id);
    } else if (f.startsWith(QStringLiteral("un_")) || f.startsWith(QStringLiteral("cor_"))) {
        const bool debit = f.startsWith(QStringLiteral("un_"));
        const int n = f.right(1).toInt();
        // The number is the last character, so a name like un_2_id gives 0 here and is ignored.
        if (n >= 1 && n <= 3 && f.size() <= 5)
            analyticChanged(debit, n);
    } else if (doc02_ && f == u"san") {
        // Money of the quantity at the price: four places, as currency.
        const Decimal q = Decimal::fromVariant(value(QStringLiteral("San"))).value_or(Decimal());
        // The price is rounded before it is multiplied, which can change the last digit: 3 at
        // 1.23456 becomes 3 × 1.2346 = 3.7038, where the unrounded price would give 3.7037.
        const Decimal p = Decimal::fromVariant(value(QStringLiteral("Price"))).value_or(Decimal()).rounded(4);
        setValue(QStringLiteral("Sum_2"), Variant((q * p).rounded(4).toString()));
    }
}

// Finds the id for a changed analytic code. The first two places hold objects of the kind the
// account asks for; the third may instead be a batch, which is searched within the goods of place
// 2, so place 2 has to be settled first.
void TDlg_RowAnalytic::analyticChanged(bool debit, int n) {
    const Variant account = value(accountIdField(debit));
    const QString cls = kind(debit, n);
    const QString code = value(codeField(debit, n)).toString();
    if (n < 3) {
        // Without an account the kind is unknown and the id is left as it is. With an account that
        // has no kind for this place, the id becomes Null.
        if (!account.isBlank())
            setValue(idField(debit, n),
                     cls.isEmpty() ? Variant::null() : GetObjectID(*Q_Var, Variant(cls), Variant(code)));
        return;
    }
    const Variant goods = value(idField(debit, 2));
    if (cls.toUpper() == u"SERIES") {
        // A batch code means nothing without its goods, so the id is emptied and no message is
        // shown.
        if (goods.isBlank()) {
            setValue(idField(debit, 3), Variant::null());
            return;
        }
        const Batch b = findBatch(*Sql_Help, goods, code);
        // An unknown code is reported and its id stored as Null; a code that was merely cleared is
        // not reported.
        if (b.id.isNull() && !code.isEmpty())
            refuseBatch(this);
        setValue(idField(debit, 3), b.id);
    } else if (!cls.isEmpty()) {
        setValue(idField(debit, 3), GetObjectID(*Q_Var, Variant(cls), Variant(code)));
    }
}

void TDlg_RowAnalytic::pickAccount(bool debit) {
    if (!hasRow())
        return;
    const Variant chosen = DomainCodeDlg(*Q_Var, Variant("ACCOUNT"), Variant(1), Variant(),
                                         value(accountField(debit)), Variant(1), Srm);
    if (!chosen.isBlank())
        setFieldText(accountField(debit), chosen.toString());
}

// Offered for the DocAction row alone, since UnitAction is a column of that query and not of the
// Doc02 one.
void TDlg_RowAnalytic::pickOperation() {
    if (!hasRow())
        return;
    const Variant chosen = DomainCodeDlg(*Q_Var, Variant("PAYREASON"), Variant(1), Variant(),
                                         value(QStringLiteral("UnitAction")), Variant(1), Srm);
    if (!chosen.isBlank())
        setFieldText(QStringLiteral("UnitAction"), chosen.toString());
}

// Chooses the picker by place, kind and row type. The special cases come first and end in a
// return; what falls through to the bottom uses the common code dialog for its kind. Nothing is
// offered without an account, because the account defines the kinds.
void TDlg_RowAnalytic::pickAnalytic(bool debit, int n) {
    if (!hasRow() || value(accountIdField(debit)).isBlank())
        return;
    const QString cls = kind(debit, n);
    const QString upper = cls.toUpper();
    const QString field = codeField(debit, n).toUpper();
    if (n == 2 && cls == u"FIX") {
        openPicker(QStringLiteral("Prandel.dll"), debit, true, field);
        return;
    }
    if (n == 2 && doc02_ && cls == u"OS") {
        openPicker(QStringLiteral("Tembrow.dll"), debit, false, field);
        return;
    }
    if (n == 2 && upper == u"GOODS") {
        // The DocAction row opens the goods window, whose answer comes back through onNotice. The
        // Doc02 row gets its code directly from SelectGoods.
        if (!doc02_) {
            openPicker(QStringLiteral("Tarnell.dll"), debit, true, field);
            return;
        }
        const QDate date = value(QStringLiteral("DocDate")).toDate();
        // The goods are asked for as of the first day of the document's month: a document of 17
        // May passes 1 May. The first analytic of the same side goes along with the request.
        const QString code = SelectGoods(*Q_Var, value(QStringLiteral("VDCID")), value(idField(debit, 1)),
                                         QDateTime(QDate(date.year(), date.month(), 1), QTime()), Srm);
        if (!code.isEmpty())
            setFieldText(codeField(debit, 2), code);
        return;
    }
    if (upper == u"SERIES" && (n == 3 || (n == 2 && doc02_))) {
        // The batch of the side's own goods lands in the side's own batch field.
        batchPicker(debit, codeField(debit, 3).toUpper());
        return;
    }
    if (n == 3 && doc02_) {
        // The accounting row picks batches of goods accounts only.
        if (!GetTemaMskID(*Q_Var, Variant("A_41"), value(accountIdField(debit))))
            return;
        const QString lot = getLot(*Q_Var, value(idField(debit, 2)), Srm, this);
        // "-" means closed without a choice and leaves the row alone; an empty answer goes on and
        // removes the batch.
        if (lot == u"-" || !editRow())
            return;
        const Variant id = lot.isEmpty() ? Variant::null() : Variant(lot);
        setValue(idField(debit, 3), id);
        setValue(codeField(debit, 3), batchCode(*Sql_Help, id));
        save();
        return;
    }
    if (cls.isEmpty()) {
        // A counterparty's analytic 2 without a kind is one of its documents.
        if (n != 2 || !doc02_ || GetClassID(*Q_Var, value(idField(debit, 1))) != u"CONTRAGENT")
            return;
        const Variant doc = SelectDoc(*Q_Var, PD->DocID, 0, Srm);
        // Null and empty text differ here: Null is an answer and is stored, so it clears the
        // document.
        if (!doc.isNull() && doc.toString().isEmpty())
            return; // closed without a choice
        if (!editRow())
            return;
        setValue(idField(debit, 2), doc);
        save();
        return;
    }
    const Variant chosen = DomainCodeDlg(*Q_Var, Variant(cls), Variant(1), Variant(),
                                         value(codeField(debit, n)), Variant(1), Srm);
    if (!chosen.isBlank())
        setFieldText(codeField(debit, n), chosen.toString());
}

// Opens another module's window with a request describing the side: its account, first analytic,
// month and target field. The window flag tells whether the module gets this form's handle and may
// answer through onNotice.
void TDlg_RowAnalytic::openPicker(const QString& library, bool debit, bool window, const QString& field) {
    RecDll rec;
    rec.MessageID = 3;
    rec.AccountID = value(accountIdField(debit));
    rec.StockID = value(idField(debit, 1));
    const QDate date = value(QStringLiteral("DocDate")).toDate();
    // The first day of the document's month, or a blank when the row has no date.
    rec.Date_Up = date.isValid() ? Variant::fromDate(QDate(date.year(), date.month(), 1)) : Variant();
    rec.FieldName = Variant(field);
    rec.TypeDoc = Variant(QString());
    ModuleCall call(*Q_Var, library);
    auto* open = call.require<exports::ObjectForm>("Doc_Prg", this);
    if (!open)
        return;
    // onNotice reads the answer from this local record while open() runs. Both ways out reset the
    // pointer, because the record is gone once the method returns.
    picker_ = window ? &rec : nullptr;
    // Remembered for an answer whose FieldName comes back blank; takePickerAnswer then uses this
    // one.
    pickerField_ = field;
    try {
        open(call.dataset(), window ? handleOf(this) : 0, &rec, Srm);
    } catch (...) {
        picker_ = nullptr;
        throw;
    }
    picker_ = nullptr;
}

void TDlg_RowAnalytic::batchPicker(bool debit, const QString& field) {
    const QDate date = value(QStringLiteral("DocDate")).toDate();
    const QString code =
        pickSeries(*Q_Var, value(idField(debit, 2)),
                   date.isValid() ? Variant::fromDate(QDate(date.year(), date.month(), 1)) : Variant(),
                   Variant(typeDoc_), Srm, Variant(field));
    // A null string means nothing was chosen. An empty one is still written and clears the batch
    // code. The code goes to place 3 of the side, even when the picker was opened from place 2.
    if (!code.isNull())
        setFieldText(codeField(debit, 3), code);
}

qint64 TDlg_RowAnalytic::onNotice(int wParam, qint64 lParam) {
    // The value 1 is taken as a picker's answer only while a request is open; otherwise the base
    // form handles the notice.
    if (lParam == 1 && picker_) {
        guarded(this, [&] { takePickerAnswer(*picker_); });
        return 0;
    }
    return RowForm::onNotice(wParam, lParam);
}

// Writes a picker's answer into the side and place named by its field, then saves once after all
// parts are in. A blank code, or a field other than places 2 and 3, changes nothing.
void TDlg_RowAnalytic::takePickerAnswer(const RecDll& rec) {
    if (rec.Code.isBlank() || !hasRow())
        return;
    const QString field = rec.FieldName.isBlank() ? pickerField_ : rec.FieldName.toString().toUpper();
    // The Doc02 row accepts batches unconditionally, the DocAction row when the SERIES setting is
    // on.
    const bool batches = doc02_ || ReadLvl(*Q_Var, Variant(GetVarID(*Q_Var)), Variant("SERIES"));
    const bool debit = field.startsWith(QStringLiteral("UN_"));
    if (field == u"UN_2" || field == u"COR_2") {
        // The goods go in before their batch, because analyticChanged looks the batch up under the
        // goods id already in the row.
        setFieldText(codeField(debit, 2), rec.Code.toString());
        if (batches && !rec.Series.isBlank())
            setFieldText(codeField(debit, 3), rec.Series.toString());
    } else if (batches && (field == u"UN_3" || field == u"COR_3")) {
        setFieldText(codeField(debit, 3), rec.Code.toString());
    } else {
        return;
    }
    save();
}

// Shared by new, previous, next and delete. An unfinished edit is cancelled first, so values typed
// but not saved are dropped. The opener is told before TableOpen runs, because it settles which
// row is opened next.
void TDlg_RowAnalytic::notifyAndReopen(CardAction action) {
    if (isEditing())
        Q_Action->cancel();
    notifyParent(requestCode_, static_cast<qint64>(action));
    TableOpen();
}

void TDlg_RowAnalytic::newRow() {
    notifyAndReopen(CardAction::New);
}

void TDlg_RowAnalytic::prior() {
    notifyAndReopen(CardAction::Previous);
}

void TDlg_RowAnalytic::next() {
    notifyAndReopen(CardAction::Next);
}

// The question comes last in the test, so the user is not asked when there is no row or no opener
// to carry out the deletion.
void TDlg_RowAnalytic::deleteRow() {
    // The opener deletes the row and names the next one.
    if (!hasRow() || ParentWnd == 0 ||
        !confirm(this, QStringLiteral("Вы уверены что хотите удалить запись?")))
        return;
    notifyAndReopen(CardAction::Delete);
}

} // namespace zelm::ulmaro
