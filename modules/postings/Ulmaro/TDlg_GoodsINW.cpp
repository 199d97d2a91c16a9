/*
 * Shows one goods row of DocAction and keeps its dependent values in step while it is edited. Each
 * code the user types or picks is resolved to an id in fieldChanged, which also passes changes
 * down a chain: measure to rate, rate and the two entered counts to quantity, quantity and price
 * to sum. Titles, size and colour are not stored with the row; rowShown looks them up into
 * members, and shownText hands them to the editors. Some pickers return their answer directly,
 * while the goods window reports through onNotice while its request record is still alive on the
 * stack of pickGoods.
 */
#include "TDlg_GoodsINW.h"

#include "BatchLookup.h"
#include "platform/Decimal.h"
#include "platform/Dialogs.h"
#include "platform/TextBuffer.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ModuleCall.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibDialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <cmath>

namespace zelm::ulmaro {

namespace {

using TextPicker = void(TextBuffer* Result, db::Dataset* DS, Variant GoodsID, VarSrm* Srm);
using SerNumPicker = void(TextBuffer* Result, db::Dataset* DS, TSer_Rec* Rec, VarSrm* Srm);

// Rounds through Decimal rather than by scaling the double, so the decimal digits decide the
// result. A value that Decimal cannot take comes back unrounded.
double roundTo(double v, int places) {
    const std::optional<Decimal> d = Decimal::fromVariant(Variant(v));
    return d ? d->rounded(places, true).toString().toDouble() : v;
}

} // namespace

// The rate picks one of three rules. A blank rate arrives as 0 and falls into the last one, where
// the first count contributes nothing and the result is s2 alone.
double goodsQuantity(double r, double s1, double s2, const std::function<double(double, double)>& count0M) {
    if (r == 1)
        return s2 != 0 ? count0M(s1, s2) : s1;
    // One entered unit holds several base units here, so the second count is already in base units
    // and is added as it stands: rate 12 with counts 2 and 5 gives 24 + 5 = 29.
    if (r > 1)
        return roundTo(s1 * r, 3) + s2;
    // Rates below 1 keep seven places, because three would lose too much of a small rate. The
    // result is then tidied: 3 at a rate of 0.33334 gives 1.00002, whose fraction 0.00002 is under
    // the limit, so 1 is returned.
    const double x = roundTo(s1 * r, 7) + s2;
    // Negative counts are tested on the size of their fraction, as positive ones are.
    const double fraction = std::fabs(x - std::trunc(x));
    return fraction < 0.0001 ? std::nearbyint(x) : x;
}

// The third text of each editor is the field name that fieldChanged and shownText test, so
// renaming one here means renaming it there and in rowSql. T_Color and Title_Measure are not
// columns of the query and get their text from shownText alone.
TDlg_GoodsINW::TDlg_GoodsINW() : RowForm(QStringLiteral("TDlg_GoodsINW"), QStringLiteral("Проводка")) {
    auto* grid = new QGridLayout(Body);
    addEditor(grid, 0, 0, QStringLiteral("№"), QStringLiteral("C_Num"), QStringLiteral("ord"));
    addEditor(grid, 1, 0, QStringLiteral("Счет"), QStringLiteral("C_Unit"), QStringLiteral("Cor"),
              [this] { pickAccount(); });
    addEditor(grid, 2, 0, QStringLiteral("Склад"), QStringLiteral("C_Stock"), QStringLiteral("Cor_1"),
              [this] { pickStock(); });
    addTitle(grid, 2, 2, QStringLiteral("Title_Cor_1"), 3);
    addEditor(grid, 3, 0, QStringLiteral("Код  товара"), QStringLiteral("DBEditEh9"), QStringLiteral("Cor_2"),
              [this] { pickGoods(); });
    addTitle(grid, 3, 2, QStringLiteral("Title_Cor_2"), 3);
    addEditor(grid, 4, 0, QStringLiteral("Партия"), QStringLiteral("DBEditEh6"), QStringLiteral("Cor_3"),
              [this] { pickBatch(); });
    addEditor(grid, 5, 0, QStringLiteral("Баркод"), QStringLiteral("C_BarCode"), QStringLiteral("BarCode"),
              [this] { pickBarCode(); });
    addEditor(grid, 5, 2, QStringLiteral("Размер"), QStringLiteral("C_Size"), QStringLiteral("G_Size"), {},
              true);
    addEditor(grid, 6, 2, QStringLiteral("Цвет"), QStringLiteral("C_Color"), QStringLiteral("T_Color"), {},
              true);
    addEditor(grid, 6, 0, QStringLiteral("Срок годности"), QStringLiteral("C_DOcDate"),
              QStringLiteral("DateValid"));
    addEditor(
        grid, 7, 0, QStringLiteral("Ед.изм."), QStringLiteral("C_Msr"), QStringLiteral("Title_Measure"),
        [this] { pickMeasure(); }, true);
    addEditor(grid, 8, 0, QStringLiteral("1"), QStringLiteral("C_San_1"), QStringLiteral("San_1"));
    addEditor(grid, 8, 2, QStringLiteral("2"), QStringLiteral("C_San_2"), QStringLiteral("San_2"));
    addEditor(grid, 9, 0, QStringLiteral("К-во"), QStringLiteral("C_CountAction"),
              QStringLiteral("CountAction"));
    addEditor(grid, 9, 2, QStringLiteral("Цена"), QStringLiteral("C_Price"), QStringLiteral("Price"));
    setNumberFormat(QStringLiteral("Price"), 4);
    addEditor(grid, 10, 0, QStringLiteral("Сумма"), QStringLiteral("C_SumAction"),
              QStringLiteral("SumAction"));
    setNumberFormat(QStringLiteral("SumAction"), 4);
    // New and Delete stay disabled for the life of the dialog: they are not offered.
}

// The codes are cast to text and each is read beside its id, since the pickers and lookups need
// both. RowGuid has to stay in the list because configureRow names it as the update key.
QString TDlg_GoodsINW::rowSql() const {
    return QStringLiteral(
        "select a.RowGuid, a.VDCID, a.Ord as ord, a.MasterID, a.Cor::text as Cor, a.Cor_1::text as Cor_1, "
        "a.Cor_2::text as Cor_2, a.Cor_3::text as Cor_3, a.CorID, a.Cor_1_ID, a.Cor_2_ID, a.Cor_3_ID, "
        "a.BarCode::text as BarCode, a.G_Size, a.DateValid, a.MsrID, a.MsrRate, a.San_1, a.San_2, "
        "a.CountAction, "
        "a.Price, a.SumAction, a.Price_1, a.Price_2, a.Price_3, a.UserName from dbo.DocAction a "
        "where a.RowGuid = $1::uuid");
}

void TDlg_GoodsINW::configureRow(db::Dataset& ds) {
    ds.setUpdateTable(QStringLiteral("DocAction"), {QStringLiteral("RowGuid")});
}

void TDlg_GoodsINW::showEvent(QShowEvent* event) {
    RowForm::showEvent(event);
}

// Tells the opener that the row was saved, so that it can bring its own view up to date.
void TDlg_GoodsINW::afterPost() {
    notifyParent(requestCode_, static_cast<qint64>(CardAction::Saved));
}

// Reloads the texts that belong to the row but are not stored in it. They are cached in members
// because shownText is asked per field and should not query each time.
void TDlg_GoodsINW::rowShown() {
    const Variant goods = value(QStringLiteral("Cor_2_ID"));
    stockTitle_ = GetObjectTitle(*Q_Var, 1, value(QStringLiteral("Cor_1_ID")));
    goodsTitle_ = GetObjectTitle(*Q_Var, 1, goods);
    measureTitle_ = GetMsrTitle(*Q_Var, goods, value(QStringLiteral("MsrID")), 1);
    // Cleared before the lookup, so a row without a barcode, or with one that is not found, does
    // not keep the size and colour of the row shown before.
    size_.clear();
    color_.clear();
    const Variant barcode = value(QStringLiteral("BarCode"));
    if (!barcode.isBlank() && !goods.isBlank()) {
        // The barcode is searched within the goods of the row, so the same barcode under other
        // goods does not match. A failed query raises an error instead of showing blanks.
        Sql_Help->setSql(
            QStringLiteral("select dbo.F_Size(b.RowGuid), dbo.F_Color(b.RowGuid) from dbo.AsoBC b "
                           "where b.GoodsID = $1::uuid and b.BarCode = $2"));
        Sql_Help->setParams({Variant(goods.toString()), barcode});
        if (!Sql_Help->open())
            fds::raise(Sql_Help->lastError());
        if (Sql_Help->rowCount() > 0) {
            size_ = Sql_Help->value(0).toString();
            color_ = Sql_Help->value(1).toString();
        }
    }
    if (auto* l = findChild<QLabel*>(QStringLiteral("Title_Cor_1")))
        l->setText(stockTitle_);
    if (auto* l = findChild<QLabel*>(QStringLiteral("Title_Cor_2")))
        l->setText(goodsTitle_);
}

// Supplies the text of fields whose display differs from the row's own value; nullopt leaves the
// field to its stored value.
std::optional<QString> TDlg_GoodsINW::shownText(const QString& field) {
    if (field == u"Title_Measure")
        return measureTitle_;
    if (field == u"T_Color")
        return color_;
    // The size found by barcode takes precedence over the G_Size column, and the column shows when
    // the lookup found none. Colour has no such column to fall back on, so it is returned even
    // when empty.
    if (field == u"G_Size" && !size_.isEmpty())
        return size_;
    return std::nullopt;
}

// Runs after a field has changed and updates what depends on it. Names are compared in lower case,
// so callers may pass them in either case. Fields without a branch here have no dependents.
void TDlg_GoodsINW::fieldChanged(const QString& field) {
    const QString f = field.toLower();
    if (f == u"cor") {
        setValue(QStringLiteral("CorID"), GetObjectID(*Q_Var, Variant("ACCOUNT"), value(field)));
    } else if (f == u"cor_1") {
        setValue(QStringLiteral("Cor_1_ID"), GetObjectID(*Q_Var, Variant("STOCK"), value(field)));
    } else if (f == u"cor_2") {
        setValue(QStringLiteral("Cor_2_ID"), GetObjectID(*Q_Var, Variant("GOODS"), value(field)));
    } else if (f == u"cor_3") {
        // A typed code names its batch of the goods, or none (told): code and id never disagree.
        const QString code = value(field).toString();
        Variant id = Variant::null();
        // Clearing the code is a valid way to remove the batch: the id becomes Null and no message
        // is shown.
        if (!code.isEmpty()) {
            id = findBatch(*Sql_Help, value(QStringLiteral("Cor_2_ID")), code).id;
            if (id.isNull())
                refuseBatch(this);
        }
        setValue(QStringLiteral("Cor_3_ID"), id);
    } else if (f == u"msrid") {
        const Variant goods = value(QStringLiteral("Cor_2_ID"));
        const Variant msr = value(QStringLiteral("MsrID"));
        // Without goods or a measure the rate is 1, so San_1 is then taken as already being in
        // base units.
        setValue(QStringLiteral("MsrRate"),
                 Variant(goods.isBlank() || msr.isBlank() ? 1.0 : GetMsrRate(*Q_Var, goods, msr)));
        quantityRule();
    } else if (f == u"san_1" || f == u"san_2") {
        quantityRule();
    } else if (f == u"countaction" || f == u"price") {
        // A quantity typed directly changes the sum but is not converted back into San_1 and
        // San_2. The next change of either count or of the measure calculates it anew and replaces
        // the typed value.
        sumRule();
    }
}

// Recalculates CountAction from the two entered counts and then the sum, which has to come second
// because sumRule reads the quantity from the row.
void TDlg_GoodsINW::quantityRule() {
    const double r = value(QStringLiteral("MsrRate")).toDouble();
    const double s1 = value(QStringLiteral("San_1")).toDouble();
    const double s2 = value(QStringLiteral("San_2")).toDouble();
    const QString goods = value(QStringLiteral("Cor_2_ID")).toString();
    setValue(QStringLiteral("CountAction"), Variant(goodsQuantity(r, s1, s2, [&](double a, double b) {
                 // Called by goodsQuantity just for a rate of 1 with a second count, so the lookup
                 // is skipped in the other cases.
                 return GetCount0M(*Q_Var, goods, a, b);
             })));
    sumRule();
}

// Multiplies in Decimal to keep binary rounding errors out of money. A blank quantity or price
// counts as 0 and makes the sum 0. For example, 0.333 at 1.2345 is 0.4110885 and is stored as
// 0.4111.
void TDlg_GoodsINW::sumRule() {
    const Decimal q = Decimal::fromVariant(value(QStringLiteral("CountAction"))).value_or(Decimal());
    const Decimal p = Decimal::fromVariant(value(QStringLiteral("Price"))).value_or(Decimal());
    // Stored as text, so the rounded decimal is not turned back into a double on the way.
    setValue(QStringLiteral("SumAction"), Variant((q * p).rounded(4, true).toString()));
}

void TDlg_GoodsINW::pickAccount() {
    if (!hasRow())
        return;
    const Variant chosen = DomainCodeDlg(*Q_Var, Variant("ACCOUNT"), Variant(1), Variant(),
                                         value(QStringLiteral("Cor")), Variant(1), Srm);
    // Goes through setFieldText like a typed code, so that CorID follows the new account. A blank
    // answer leaves the row as it was.
    if (!chosen.isBlank())
        setFieldText(QStringLiteral("Cor"), chosen.toString());
}

void TDlg_GoodsINW::pickStock() {
    if (!hasRow())
        return;
    const Variant chosen = DomainCodeDlg(*Q_Var, Variant("STOCK"), Variant(1), Variant(),
                                         value(QStringLiteral("Cor_1")), Variant(1), Srm);
    if (!chosen.isBlank())
        setFieldText(QStringLiteral("Cor_1"), chosen.toString());
}

// What can be picked depends on the account: its second analytic names the kind of object, and
// with no account the kind is GOODS. An account without that analytic offers nothing. GOODS and OS
// open the window of another module, and other kinds use the common code dialog.
void TDlg_GoodsINW::pickGoods() {
    if (!hasRow())
        return;
    const Variant account = value(QStringLiteral("CorID"));
    const QString kind =
        account.isBlank() ? QStringLiteral("GOODS") : GetMskCode(*Q_Var, Variant("ACCOUNTAGENT"), account, 2);
    if (kind.isEmpty())
        return;
    if (kind == u"OS" || kind.toUpper() == u"GOODS") {
        const bool goods = kind != u"OS";
        RecDll rec;
        rec.MessageID = 3;
        rec.AccountID = account;
        rec.StockID = value(QStringLiteral("Cor_1_ID"));
        if (goods) {
            rec.TypeDoc = Variant(0);
            rec.FieldName = Variant("COR_2");
        }
        ModuleCall call(*Q_Var, goods ? QStringLiteral("Tarnell.dll") : QStringLiteral("Tembrow.dll"));
        // If the module's entry cannot be had, the method stops before the row is put into edit
        // state.
        auto* open = call.require<exports::ObjectForm>("Doc_Prg", this);
        if (!open)
            return;
        editRow();
        // The goods window sends its answer while open() is still running, and onNotice reads it
        // through this pointer. For OS no window handle is passed and the pointer stays null, so
        // no answer is taken.
        picker_ = goods ? &rec : nullptr;
        try {
            open(call.dataset(), goods ? handleOf(this) : 0, &rec, Srm);
        } catch (...) {
            // rec lives on this stack frame, so the pointer must be dropped on the way out of an
            // exception as well as on a normal return.
            picker_ = nullptr;
            throw;
        }
        picker_ = nullptr;
        return;
    }
    const Variant chosen = DomainCodeDlg(*Q_Var, Variant(kind), Variant(1), Variant(),
                                         value(QStringLiteral("Cor_2")), Variant(1), Srm);
    if (!chosen.isBlank())
        setFieldText(QStringLiteral("Cor_2"), chosen.toString());
}

qint64 TDlg_GoodsINW::onNotice(int wParam, qint64 lParam) {
    // Without an open picker the same notice value belongs to the base form, hence the test of
    // picker_. Errors are handled inside guarded, so they do not pass back through the picker's
    // call.
    if (lParam == 1 && picker_) {
        guarded(this, [&] { takePickerAnswer(*picker_); });
        return 0;
    }
    return RowForm::onNotice(wParam, lParam);
}

void TDlg_GoodsINW::takePickerAnswer(const RecDll& rec) {
    if (rec.Code.isBlank() || !hasRow())
        return;
    // The request named COR_2, so an answer that still carries it is a goods code. It is saved
    // only if the row accepted it; an answer for another field makes the form read the row again.
    if (rec.FieldName.toString().toUpper() == u"COR_2") {
        if (setFieldText(QStringLiteral("Cor_2"), rec.Code.toString()))
            save();
        return;
    }
    TableOpen();
}

void TDlg_GoodsINW::pickBatch() {
    if (!hasRow())
        return;
    // The answer has three meanings: "-" leaves the row alone, an empty text removes the batch,
    // and anything else is the id of the chosen batch.
    const QString lot = getLot(*Q_Var, value(QStringLiteral("Cor_2_ID")), Srm, this);
    if (lot == u"-")
        return;
    if (!editRow())
        return;
    const Variant id = lot.isEmpty() ? Variant::null() : Variant(lot);
    setValue(QStringLiteral("Cor_3_ID"), id);
    // The code is read from the id just chosen, so the pair agrees without the lookup by code that
    // typing needs.
    setValue(QStringLiteral("Cor_3"), batchCode(*Sql_Help, id));
    save();
}

void TDlg_GoodsINW::pickBarCode() {
    if (!hasRow())
        return;
    const Variant goods = value(QStringLiteral("Cor_2_ID"));
    if (goods.isBlank()) {
        ShowInfo(QStringLiteral("Для просмотра списка баркодов сначало нужно выбрать товар"));
        return;
    }
    // The kind of goods decides the list: 1 opens serial numbers, 2 opens barcodes, and other
    // goods have nothing to pick here.
    const int kind = GetGoodsAso(*Q_Var, goods);
    if (kind != 1 && kind != 2)
        return;
    ModuleCall call(*Q_Var, QStringLiteral("Quenzel.dll"));
    TextBuffer answer;
    if (kind == 1) {
        auto* fn = call.require<SerNumPicker>("Stock_SerNum", this);
        if (!fn)
            return;
        TSer_Rec rec;
        rec.SerQuery = 0;
        rec.RowID = value(QStringLiteral("RowGuid"));
        rec.StockID = value(QStringLiteral("Cor_1_ID"));
        rec.GoodsID = goods;
        rec.TypeDoc = 393;
        // The scratch query, not the row's own: the picker may run its statements on it.
        fn(&answer, call.dataset(), &rec, Srm);
    } else {
        auto* fn = call.require<TextPicker>("Sel_BarCode", this);
        if (!fn)
            return;
        fn(&answer, call.dataset(), goods, Srm);
    }
    const QString text = readText(&answer);
    // The row enters edit state after the picker has closed, so an answer of "-" leaves it
    // unchanged. An empty answer is written and clears the barcode.
    if (text == u"-" || !editRow())
        return;
    setValue(QStringLiteral("BarCode"), Variant(text));
    save();
}

void TDlg_GoodsINW::pickMeasure() {
    if (!hasRow())
        return;
    const Variant goods = value(QStringLiteral("Cor_2_ID"));
    ModuleCall call(*Q_Var, QStringLiteral("Quenzel.dll"));
    auto* fn = call.require<TextPicker>("Sel_Measure", this);
    if (!fn)
        return;
    TextBuffer answer;
    fn(&answer, call.dataset(), goods, Srm);
    const QString text = readText(&answer);
    if (!editRow())
        return;
    // Unlike in the other pickers, "-" is not a cancel here: it sets the goods' own MEASURE. An
    // empty answer stores Null, and any other text is taken as the measure's id.
    setValue(QStringLiteral("MsrID"), text == u"-"     ? ReadRvl(*Q_Var, goods, Variant("MEASURE"))
                                      : text.isEmpty() ? Variant::null()
                                                       : Variant(text));
    // Runs the change rule by hand, so that the rate, quantity and sum match the new measure
    // before the row is saved.
    fieldChanged(QStringLiteral("MsrID"));
    save();
}

} // namespace zelm::ulmaro
