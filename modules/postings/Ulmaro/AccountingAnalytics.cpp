// The accounts and analytics of the posting: captions by the account's analytic kinds, codes resolved
// to objects and batches, the pickers that fill them and the answers the pickers send back.
#include "TDlg_Accounting.h"

#include "platform/Decimal.h"
#include "platform/Dialogs.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Settings.h"
#include "runtime/ModuleCall.h"

#include <QGroupBox>
#include <QLabel>

namespace zelm::ulmaro {

namespace {

// Both mask lookups, the count in installSide and the code in analyticKind, must ask by this one
// name, or captions and resolved analytics would come from different masks.
const QString accountAgent = QStringLiteral("ACCOUNTAGENT");
const QString emptyCaption = QStringLiteral("--");

QString side(bool debit, const char* debitName, const char* creditName) {
    return QString::fromLatin1(debit ? debitName : creditName);
}
// n counts from 1, so codeField(true, 2) gives Un_2 and codeField(false, 2) gives Cor_2; idField
// adds _Id for the column that holds the resolved object.
QString codeField(bool debit, int n) {
    return (debit ? QStringLiteral("Un_%1") : QStringLiteral("Cor_%1")).arg(n);
}
QString idField(bool debit, int n) {
    return (debit ? QStringLiteral("Un_%1_Id") : QStringLiteral("Cor_%1_Id")).arg(n);
}
// A price as money: four places, rounded exactly; Null when it does not fit.
Variant money(double v) {
    const std::optional<Decimal> d = Decimal::fromVariant(Variant(v));
    return d ? d->toCurrency().value_or(Variant::null()) : Variant::null();
}

// The batch picker with a text answer: the batch's RowGuid, empty for no choice, "-" for nothing to choose.
using GetLot = void(TextBuffer* Result, db::Dataset* DS, Variant GoodsID, VarSrm* Srm);

} // namespace

void TDlg_Accounting::Install_DBT(const Variant& account) {
    installSide(true, account);
}

void TDlg_Accounting::Install_CRT(const Variant& account) {
    installSide(false, account);
}

// Captions are rewritten for all three analytics of the side, so kinds left from a former account
// vanish: with two kinds, captions 1 and 2 get titles and caption 3 gets "--". A blank account
// counts as zero kinds and skips the mask lookup.
void TDlg_Accounting::installSide(bool debit, const Variant& account) {
    const int s = debit ? 0 : 1;
    const int count = account.isBlank() ? 0 : GetMskCount(*Q_Var, accountAgent, account);
    if (count < 0 || count > 3)
        return;
    for (int n = 1; n <= 3; ++n) {
        QString caption = emptyCaption;
        if (n <= count) {
            // The mask yields the class code of the kind; it is resolved to the class object
            // first, because titles are read by object id.
            const Variant cls =
                GetObjectID(*Q_Var, QStringLiteral("CLASS"), GetMskCode(*Q_Var, accountAgent, account, n));
            caption = GetObjectTitle(*Q_Var, 3, cls);
            if (caption.isEmpty()) // classes of the shipped chart carry no short title
                caption = GetObjectTitle(*Q_Var, 1, cls);
        }
        captions_[s][n - 1]->setText(caption);
    }
    if (count == 0)
        return;
    groups_[s]->setEnabled(true);
    // Editors are keyed by the lower-case field name, and un_1 to un_3 must be registered, since
    // the pointer found is used without a check.
    if (debit && count == 3)
        for (int n = 1; n <= 3; ++n)
            editors_.value(codeField(true, n).toLower())->setEnabled(true);
}

QString TDlg_Accounting::analyticCaption(bool debit, int n) const {
    return captions_[debit ? 0 : 1][n - 1]->text();
}

QString TDlg_Accounting::analyticKind(const Variant& account, int n) {
    return account.isBlank() ? QString() : GetMskCode(*Q_Var, accountAgent, account, n);
}

// Returns the batch id and its price, both Null when the goods are blank or no row matches. The
// values are taken out before returning because Sql_Help is shared with setBatch, whose query
// replaces the result.
std::pair<Variant, Variant> TDlg_Accounting::batch(const Variant& goods, const QString& code) {
    if (goods.isBlank())
        return {Variant::null(), Variant::null()};
    // Should several rows share goods and series, the order by RowGuid makes the choice among them
    // repeatable.
    Sql_Help->setSql(
        QStringLiteral("select RowGuid, Price from dbo.Price where MasterID = $1::uuid and Series = $2 "
                       "order by RowGuid limit 1"));
    Sql_Help->setParams({Variant(goods.toString()), Variant(code)});
    if (!Sql_Help->open())
        fds::raise(Sql_Help->lastError());
    if (Sql_Help->rowCount() == 0)
        return {Variant::null(), Variant::null()};
    return {Sql_Help->value(0), Sql_Help->value(1)};
}

// Names are compared in lower case, so callers may pass them in any case; for the first two
// analytics the last character is the number, as 2 from un_2. Other fields fall through with no
// effect.
void TDlg_Accounting::fieldChanged(const QString& field) {
    const QString f = field.toLower();
    if (f == u"unit")
        accountChanged(true);
    else if (f == u"cor")
        accountChanged(false);
    else if (f == u"un_1" || f == u"un_2")
        analyticChanged(true, f.right(1).toInt());
    else if (f == u"cor_1" || f == u"cor_2")
        analyticChanged(false, f.right(1).toInt());
    else if (f == u"un_3")
        debitBatchChanged();
    else if (f == u"cor_3")
        creditBatchChanged();
}

void TDlg_Accounting::accountChanged(bool debit) {
    const Variant id = GetObjectID(*Q_Var, QStringLiteral("ACCOUNT"), value(side(debit, "Unit", "Cor")));
    setValue(side(debit, "UnitId", "CorId"), id);
    // The debit analytics are set up when the posting is opened; the credit ones follow their account.
    if (!debit)
        Install_CRT(id);
}

// The account decides which class the code belongs to, so its id must be set before. If the kind
// of analytic 2 is GOODS, the code in Un_2 is looked up as a GOODS object and the id goes to
// Un_2_Id.
void TDlg_Accounting::analyticChanged(bool debit, int n) {
    const Variant account = value(side(debit, "UnitId", "CorId"));
    if (account.isBlank())
        return;
    setValue(idField(debit, n), GetObjectID(*Q_Var, analyticKind(account, n), value(codeField(debit, n))));
}

// For the kind SERIES the code is searched only among the batches of the goods in Un_2_Id, so
// analytic 2 must be resolved first. Without goods the method leaves id and price as they are.
void TDlg_Accounting::debitBatchChanged() {
    const Variant goods = value(QStringLiteral("Un_2_Id"));
    if (goods.isBlank())
        return;
    const QString kind = analyticKind(value(QStringLiteral("UnitId")), 3);
    const Variant code = value(QStringLiteral("Un_3"));
    if (kind.toUpper() == u"SERIES") {
        const auto [id, price] = batch(goods, code.toString());
        if (!id.isNull()) {
            setValue(QStringLiteral("Un_3_Id"), id);
            setValue(QStringLiteral("Price"), price);
        } else if (typeDoc_.startsWith(QStringLiteral("31"))) {
            // Document types that start with 31 accept an unknown code without a message; id and
            // price are both cleared, so neither value of an earlier batch remains.
            setValue(QStringLiteral("Un_3_Id"), Variant::null());
            setValue(QStringLiteral("Price"), Variant::null());
        } else {
            showMessage(this, {QStringLiteral("Окно сообщений"), QStringLiteral("Не правильная серия"),
                               MessageIcon::Error, MessageButtons::Ok, Answer::Ok});
            setValue(QStringLiteral("Un_3_Id"), Variant::null());
        }
    } else if (!kind.isEmpty()) {
        setValue(QStringLiteral("Un_3_Id"), GetObjectID(*Q_Var, kind, code));
    }
}

// Unlike the debit side, this one leaves Price alone: batch returns a price here too, but only the
// id is used. For the kind SERIES with blank goods, batch gives a Null id and the refusal is
// shown.
void TDlg_Accounting::creditBatchChanged() {
    const QString kind = analyticKind(value(QStringLiteral("CorId")), 3);
    const Variant code = value(QStringLiteral("Cor_3"));
    if (kind.toUpper() == u"SERIES") {
        const auto [id, price] = batch(value(QStringLiteral("Cor_2_Id")), code.toString());
        if (!id.isNull())
            setValue(QStringLiteral("Cor_3_Id"), id);
        else
            showMessage(this, {QStringLiteral("Окно сообщений"), QStringLiteral("Не правильная серия"),
                               MessageIcon::Error, MessageButtons::Ok, Answer::Ok});
    } else if (!kind.isEmpty()) {
        setValue(QStringLiteral("Cor_3_Id"), GetObjectID(*Q_Var, kind, code));
    }
}

void TDlg_Accounting::pickKind() {
    if (!hasRow())
        return;
    const Variant code = GetObjectCode(*Q_Var, value(QStringLiteral("VdcID")));
    const Variant chosen =
        DomainCodeDlg(*Q_Var, Variant("VDC"), Variant(1), Variant(), code, Variant(1), Srm);
    if (chosen.isBlank())
        return;
    EditIfNotEmpty(Q_Action.get());
    setValue(QStringLiteral("VdcID"), GetObjectID(*Q_Var, QStringLiteral("VDC"), chosen));
    refresh();
}

void TDlg_Accounting::pickAccount(bool debit) {
    if (!hasRow())
        return;
    const QString field = side(debit, "Unit", "Cor");
    const Variant chosen =
        DomainCodeDlg(*Q_Var, Variant("ACCOUNT"), Variant(1), Variant(), value(field), Variant(1), Srm);
    if (!chosen.isBlank())
        setFieldText(field, chosen.toString());
}

// The third analytic goes to the batch picker before its kind is read. For the second, FIX and
// GOODS have modules of their own; the remaining kinds use the common code dialog, with the kind
// as its class name.
void TDlg_Accounting::pickAnalytic(bool debit, int n) {
    const Variant account = value(side(debit, "UnitId", "CorId"));
    if (account.isBlank())
        return;
    if (n == 3) {
        pickBatch(debit);
        return;
    }
    const QString kind = analyticKind(account, n);
    if (kind.isEmpty())
        return;
    if (n == 2 && kind == u"FIX") {
        openPicker(QStringLiteral("Prandel.dll"), debit, false);
        return;
    }
    if (n == 2 && kind.toUpper() == u"GOODS") {
        openPicker(QStringLiteral("Tarnell.dll"), debit, true);
        return;
    }
    const Variant chosen = DomainCodeDlg(*Q_Var, Variant(kind), Variant(1), Variant(),
                                         value(codeField(debit, n)), Variant(1), Srm);
    if (!chosen.isBlank())
        setFieldText(codeField(debit, n), chosen.toString());
}

void TDlg_Accounting::openPicker(const QString& library, bool debit, bool goods) {
    RecDll rec;
    rec.MessageID = 3;
    rec.AccountID = value(side(debit, "UnitId", "CorId"));
    rec.StockID = value(idField(debit, 1));
    rec.Date_Up = value(QStringLiteral("Date_Up"));
    // The fixed-asset picker is told the field too: its answer names the field it fills.
    rec.FieldName = Variant(side(debit, "UN_2", "COR_2"));
    if (goods)
        rec.TypeDoc = Variant(QString());
    ModuleCall call(*Q_Var, library);
    auto* open = call.require<exports::ObjectForm>("Doc_Prg", this);
    if (!open)
        return;
    // picker_ points at a local record, so it has to be cleared on both ways out, the normal
    // return and the exception; otherwise it would be left pointing at a dead object. It is set
    // before open so that it is valid while the form runs.
    picker_ = &rec;
    pickerField_ = rec.FieldName.toString();
    try {
        open(call.dataset(), handleOf(this), &rec, Srm);
    } catch (...) {
        picker_ = nullptr;
        throw;
    }
    picker_ = nullptr;
}

void TDlg_Accounting::pickBatch(bool debit) {
    if (!hasRow())
        return;
    ModuleCall call(*Q_Var, QStringLiteral("Series.dll"));
    auto* getLot = call.require<GetLot>("GetLot", this);
    if (!getLot)
        return;
    TextBuffer answer;
    getLot(&answer, call.dataset(), value(idField(debit, 2)), Srm);
    const QString lot = readText(&answer);
    // A dash means there was nothing to choose, so the row is left before editing starts. An empty
    // answer goes on and clears the batch, because setBatch turns a Null id into a Null code as
    // well.
    if (lot == u"-")
        return;
    EditIfNotEmpty(Q_Action.get());
    setBatch(debit, lot.isEmpty() ? Variant::null() : Variant(lot));
    save();
}

void TDlg_Accounting::setBatch(bool debit, const Variant& id) {
    // The code goes with the id, so that the posting never names one batch and books another.
    Variant code = Variant::null();
    if (!id.isBlank()) {
        Sql_Help->setSql(QStringLiteral("select Series::text from dbo.Price where RowGuid = $1::uuid"));
        Sql_Help->setParams({Variant(id.toString())});
        if (!Sql_Help->open())
            fds::raise(Sql_Help->lastError());
        if (Sql_Help->rowCount() > 0)
            code = Sql_Help->value(0);
    }
    setValue(idField(debit, 3), id);
    setValue(codeField(debit, 3), code);
}

void TDlg_Accounting::pickCode(const QString& className, const QString& field) {
    if (!hasRow())
        return;
    const Variant chosen = DomainCodeDlg(*Q_Var, Variant(className), Variant(1), Variant(),
                                         Variant(value(field).toString()), Variant(1), Srm);
    if (!chosen.isBlank() && setFieldText(field, chosen.toString()))
        save();
}

// One price serves both sides: Price 12.50 with San_D_A 3 puts 37.50 into Pul_D_A, and a blank
// San_C_A puts 0 into Pul_C_A.
void TDlg_Accounting::priceToSums() {
    if (!hasRow())
        return;
    EditIfNotEmpty(Q_Action.get());
    // In exact decimals, rounded as the server rounds money; a blank factor counts as zero.
    const auto number = [this](const char* field) {
        return Decimal::fromVariant(value(QString::fromLatin1(field))).value_or(Decimal());
    };
    const Decimal price = number("Price");
    for (const auto& [sum, quantity] : {std::pair{"Pul_D_A", "San_D_A"}, std::pair{"Pul_C_A", "San_C_A"}}) {
        const std::optional<Variant> v = (price * number(quantity)).toCurrency();
        if (!v) {
            showInfo(this, QStringLiteral("Сумма слишком велика"));
            return;
        }
        setValue(QString::fromLatin1(sum), *v);
    }
    save();
}

void TDlg_Accounting::rateOfCurrency() {
    if (!hasRow())
        return;
    EditIfNotEmpty(Q_Action.get());
    setValue(QStringLiteral("Curs"), Variant(GetValuteRate(*Q_Var, value(QStringLiteral("Valute")),
                                                           value(QStringLiteral("DocDate")))));
    save();
}

// Codes from the picker are written first, then fieldChanged resolves them to ids as for other
// changes of those fields. The account has to be in place before that, since it decides the kinds
// by which the codes are resolved. An answer without a code changes nothing.
void TDlg_Accounting::takePickerAnswer(const RecDll& rec) {
    if (rec.Code.isEmpty() || !hasRow())
        return;
    // An answer that names no field fills the one the picker was opened for.
    const QString field =
        rec.FieldName.isBlank() ? pickerField_.toUpper() : rec.FieldName.toString().toUpper();
    if (field != u"UN_2" && field != u"COR_2" && field != u"UN_3" && field != u"COR_3")
        return;
    EditIfNotEmpty(Q_Action.get());
    const bool batches = ReadLvl(*Q_Var, Variant(GetVarID(*Q_Var)), QStringLiteral("SERIES"));
    const bool debit = field == u"UN_2";
    if (debit || field == u"COR_2") {
        // The account the picker names; with batch accounting only where the posting has none. Its code
        // goes with it, so that the posting never shows one account and books another.
        const QString account = side(debit, "UnitId", "CorId");
        if (!rec.AccountID.isBlank() && (!batches || value(account).isBlank())) {
            // The account is not added to written, so the loop below does not run accountChanged
            // for it; its code and the credit captions are brought into line here instead.
            setValue(account, rec.AccountID);
            setValue(side(debit, "Unit", "Cor"), GetObjectCode(*Q_Var, rec.AccountID));
            if (!debit)
                Install_CRT(rec.AccountID);
        }
    }
    QStringList written;
    // Names are collected in the order written, so goods are resolved before their batch:
    // debitBatchChanged reads Un_2_Id, which analyticChanged sets.
    auto write = [&](const QString& name, const Variant& v) {
        setValue(name, v);
        written << name;
    };
    if (field == u"UN_2" || field == u"COR_2") {
        // This must be compared before the next write replaces the old code. Case is ignored, so
        // abc1 and ABC1 count as the same goods and the batch may stay.
        const bool sameGoods =
            value(codeField(debit, 2)).toString().compare(rec.Code.toString(), Qt::CaseInsensitive) == 0;
        write(codeField(debit, 2), rec.Code);
        // A picker that knows no batch leaves it to the user: the batch of other goods cannot stay.
        if (batches && !rec.Series.isBlank())
            write(codeField(debit, 3), rec.Series);
        else if (batches && !sameGoods)
            setBatch(debit, Variant::null());
    } else if (batches && (field == u"UN_3" || field == u"COR_3")) {
        write(field == u"UN_3" ? codeField(true, 3) : codeField(false, 3), rec.Code);
    }
    for (const QString& name : std::as_const(written))
        fieldChanged(name);
    // This has to follow the loop: resolving a debit batch sets Price itself, and the price sent
    // by the picker must win. A zero leaves Price as it is.
    if (rec.Price != 0)
        setValue(QStringLiteral("Price"), money(rec.Price));
    // The row was put into editing above, so an answer that changed nothing is cancelled rather
    // than saved.
    if (Q_Action->isModified())
        save();
    else
        Q_Action->cancel();
    refresh();
}

} // namespace zelm::ulmaro
