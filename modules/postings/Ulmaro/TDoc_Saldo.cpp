/*
 * Edits one posting of an opening-balance document in two layouts chosen by fixed_, which also
 * decides the buttons, the pickers and the rounding of the sum. PD->DocID carries the key: rowKey
 * turns it into the query parameter, and a save puts the key of the written line back there. Typed
 * codes pass through fieldChanged, which resolves them to ids and derives quantity and sum. The
 * account has to be resolved before the analytics, since its id decides what class each analytic
 * belongs to. source_ remembers the document while no posting is loaded, so that a new one can
 * still be attached to it.
 */
#include "TDoc_Saldo.h"

#include "BatchLookup.h"
#include "platform/Decimal.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Settings.h"
#include "runtime/SaldoLine.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zelm::ulmaro {

namespace {

// These names are what the save routine is given to write. San_D_S1 and San_D_S2 are absent
// because the query derives them from San_D_A; SourceID travels as a separate argument.
const QStringList savedColumns = {"Unit", "UnitID",  "Un_1",       "Un_1_ID",   "Un_2",  "Un_2_ID",
                                  "Un_3", "Un_3_ID", "San_D_A",    "Pul_D_A",   "Price", "Price_1",
                                  "Prc",  "BarCode", "DateAction", "TypeAction"};

} // namespace

TDoc_Saldo::TDoc_Saldo(bool fixedAssets)
    : RowForm(fixedAssets ? QStringLiteral("TDoc_100_A01") : QStringLiteral("TDoc_S41"),
              fixedAssets ? QStringLiteral("Проводка") : QStringLiteral("Doc_S41")),
      fixed_(fixedAssets) {
    openWithoutKey_ = true;
    if (fixed_)
        Btn_New = addButton(QStringLiteral("Новая"), QStringLiteral("Btn_New"), [this] { newPosting(); });
    Btn_Save = addButton(QStringLiteral("Сохранить"), QStringLiteral("Btn_Save"), [this] { save(); });
    if (!fixed_) // the fixed-asset form's delete button has no action: it is not offered
        Btn_Delete =
            addButton(QStringLiteral("Удалить"), QStringLiteral("Btn_Delete"), [this] { deletePosting(); });
    auto* grid = new QGridLayout(Body);
    addEditor(grid, 0, 0, QStringLiteral("№ док."), QStringLiteral("C_DocNum"), QStringLiteral("DocNum"), {},
              true);
    addEditor(grid, 0, 2, QStringLiteral("Дата"), QStringLiteral("C_DocDate"), QStringLiteral("DocDate"), {},
              true);
    addEditor(grid, 1, 0, QStringLiteral("Счет"), QStringLiteral("C_Unit"), QStringLiteral("Unit"),
              fixed_ ? std::function<void()>([this] { pickAccount(); }) : std::function<void()>());
    addEditor(grid, 2, 0, QStringLiteral("Аналитика 1"), QStringLiteral("C_Un_1"), QStringLiteral("Un_1"),
              fixed_ ? std::function<void()>([this] { pickAnalytic1(); }) : std::function<void()>());
    addTitle(grid, 2, 2, QStringLiteral("Title_Un_1"), 2);
    addEditor(grid, 3, 0, QStringLiteral("Аналитика 2"), QStringLiteral("C_Un_2"), QStringLiteral("Un_2"));
    addTitle(grid, 3, 2, QStringLiteral("Title_Un_2"), 2);
    addEditor(grid, 4, 0, QStringLiteral("Ед.изм."), QStringLiteral("C_Measure"),
              QStringLiteral("Title_Measure"), {}, true);
    int r = 5;
    // Both branches fill rows 5 and 6 and leave r at 7, so price and quantity share row 7 and the
    // sum lands on row 8 in either layout. A row added to one branch moves these editors in that
    // layout alone.
    if (fixed_) {
        addEditor(grid, r, 0, QStringLiteral("Инв. №"), QStringLiteral("C_BarCode"),
                  QStringLiteral("BarCode"));
        addEditor(grid, r++, 2, QStringLiteral("Дата ввода"), QStringLiteral("C_DateAction"),
                  QStringLiteral("DateAction"));
        addEditor(grid, r, 0, QStringLiteral("%"), QStringLiteral("C_Prc"), QStringLiteral("Prc"));
        addEditor(grid, r++, 2, QStringLiteral("Амортизации"), QStringLiteral("C_Price_1"),
                  QStringLiteral("Price_1"));
        setNumberFormat(QStringLiteral("Price_1"), 2);
    } else {
        addEditor(grid, r, 0, QStringLiteral("Признак"), QStringLiteral("C_Un_3"), QStringLiteral("Un_3"),
                  [this] { pickBatch(); });
        r++;
        addEditor(grid, r, 0, QStringLiteral("К-во 1"), QStringLiteral("C_San_D_S1"),
                  QStringLiteral("San_D_S1"));
        addEditor(grid, r++, 2, QStringLiteral("К-во 2"), QStringLiteral("C_San_D_S2"),
                  QStringLiteral("San_D_S2"));
    }
    addEditor(grid, r, 0, QStringLiteral("Цена"), QStringLiteral("C_Price"), QStringLiteral("Price"));
    setNumberFormat(QStringLiteral("Price"), 4);
    addEditor(grid, r++, 2, QStringLiteral("К-во "), QStringLiteral("C_San_D_A"), QStringLiteral("San_D_A"));
    addEditor(grid, r, 0, QStringLiteral("Сумма"), QStringLiteral("C_Pul_D_A"), QStringLiteral("Pul_D_A"));
    setNumberFormat(QStringLiteral("Pul_D_A"), 2);
}

// Count_12 splits the stored quantity into its two unit parts for display; fieldChanged goes the
// other way through GetCount0M when a part is typed.
QString TDoc_Saldo::rowSql() const {
    return QStringLiteral(
        "select u.Ord, u.VdcID, u.SourceID, u.DocNum, u.DocDate, u.Date_Up, u.Unit::text as Unit, u.UnitID, "
        "u.CorID, u.Un_1::text as Un_1, u.Un_2::text as Un_2, u.Un_3::text as Un_3, u.Un_1_ID, u.Un_2_ID, "
        "u.Un_3_ID, u.TypeAction, dbo.Count_12(u.Un_2_ID, u.San_D_A, 1) as San_D_S1, "
        "dbo.Count_12(u.Un_2_ID, u.San_D_A, 2) as San_D_S2, u.San_D_A, u.Pul_D_A, u.Price, "
        "u.BarCode::text as BarCode, u.DateAction, u.Prc, u.Price_1 from dbo.UnAct u where u.Ord = "
        "$1::bigint");
}

// A blank DocID leaves ok false and gives a null key, which matches no Ord and so opens empty. The
// ok flag, not the number, decides: a DocID of 0 is still passed on as key 0.
Variant TDoc_Saldo::rowKey() const {
    bool ok = false;
    const qint64 ord = PD->DocID.isBlank() ? 0 : PD->DocID.toInt64(&ok);
    return ok ? Variant(ord) : Variant::null();
}

void TDoc_Saldo::configureRow(db::Dataset& ds) {
    ds.events().beforePost = [this](db::Dataset& row) { return writeRow(row); };
}

bool TDoc_Saldo::writeRow(db::Dataset& ds) {
    // The document's routine refuses a posting that is no line of an opening-balance document.
    const db::Field source = ds.field(QStringLiteral("SourceID"));
    // A row without its own SourceID falls back to the remembered document. The returned key
    // replaces DocID so that the next opening finds the line just written.
    PD->DocID = SaveSaldoLine(*Q_Var, source.isNull() ? source_ : source.asVariant(), ds, savedColumns);
    return true; // the dialog shows the row the save wrote
}

// The defaults are filled before the base class handles the event. newPosting later copies VDCID
// into the new row, and the state given to the New button here holds until TableOpen finds a row.
void TDoc_Saldo::showEvent(QShowEvent* event) {
    if (PD) {
        // The kind of opening balances, when the caller named none: the first of type 100 by its code.
        if (PD->VDCID.isBlank() && Q_Var)
            PD->VDCID = fds::openValue(
                *Q_Var, QStringLiteral(
                            "select o.RowGuid from dbo.Object o where o.ClassID = 'VDC' and "
                            "dbo.GetMvl(o.RowGuid, 'TYPEDOC') = '100' order by o.Code, o.RowGuid limit 1"));
        if (Btn_New)
            Btn_New->setEnabled(PD->Ins);
    }
    RowForm::showEvent(event);
}

void TDoc_Saldo::TableOpen() {
    RowForm::TableOpen();
    // Updated just when a row was found: after a delete or on the empty opening inside newPosting,
    // the last document must survive, or newPosting would have nothing to attach to.
    if (hasRow())
        source_ = value(QStringLiteral("SourceID"));
    if (Btn_Delete)
        Btn_Delete->setEnabled(hasRow() && PD->Del);
    if (Btn_New && hasRow())
        Btn_New->setEnabled(!source_.isBlank() &&
                            ReadLvl(*Q_Var, Variant(GetVarID(*Q_Var)), Variant("STARTSALDO")));
    if (fixed_) {
        const QDate month = hasRow() ? Q_Action->field(QStringLiteral("Date_Up")).asDate() : QDate();
        setWindowTitle(QStringLiteral("  Учетный месяц - ") +
                       (month.isValid() ? month.toString(QStringLiteral("dd.MM.yyyy")) : QString()));
    }
}

void TDoc_Saldo::rowShown() {
    title1_ = GetObjectTitle(*Q_Var, 1, value(QStringLiteral("Un_1_ID")));
    title2_ = GetObjectTitle(*Q_Var, 1, value(QStringLiteral("Un_2_ID")));
    measure_ = ReadRvlTitle(*Q_Var, Variant("1"), value(QStringLiteral("Un_2_ID")), Variant("MEASURE"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("Title_Un_1")))
        l->setText(title1_);
    if (auto* l = findChild<QLabel*>(QStringLiteral("Title_Un_2")))
        l->setText(title2_);
}

std::optional<QString> TDoc_Saldo::shownText(const QString& field) {
    if (field == u"Title_Measure")
        return measure_;
    return std::nullopt;
}

// Gives the class code of the account's n-th analytic, or an empty string when no account is
// resolved; callers take an empty code to mean there is nothing to look up.
QString TDoc_Saldo::kind(int n) {
    const Variant account = value(QStringLiteral("UnitID"));
    return account.isBlank() ? QString() : GetMskCode(*Q_Var, Variant("ACCOUNTAGENT"), account, n);
}

void TDoc_Saldo::fieldChanged(const QString& field) {
    const QString f = field.toLower();
    if (f == u"unit") {
        const Variant id = GetObjectID(*Q_Var, Variant("ACCOUNT"), value(QStringLiteral("Unit")));
        setValue(QStringLiteral("UnitID"), id);
        setValue(QStringLiteral("CorID"), id);
    } else if (f == u"un_1" || f == u"un_2") {
        // The last character picks the analytic: un_2 gives 2, so the class comes from kind(2) and
        // the id goes to Un_2_ID. Without a class the id is cleared, so no earlier one remains.
        const int n = f.right(1).toInt();
        if (value(QStringLiteral("UnitID")).isBlank())
            return;
        const QString cls = kind(n);
        setValue(QStringLiteral("Un_%1_ID").arg(n),
                 cls.isEmpty() ? Variant::null() : GetObjectID(*Q_Var, Variant(cls), value(field)));
    } else if (f == u"san_d_s1" || f == u"san_d_s2") {
        const Variant goods = value(QStringLiteral("Un_2_ID"));
        setValue(QStringLiteral("San_D_A"),
                 Variant(GetCount0M(*Q_Var, goods.toString(), value(QStringLiteral("San_D_S1")).toDouble(),
                                    value(QStringLiteral("San_D_S2")).toDouble())));
        // Called directly so that the sum follows the recombined quantity at once. The recursion
        // ends there, because the San_D_A branch does not touch the two parts.
        fieldChanged(QStringLiteral("San_D_A"));
    } else if (f == u"san_d_a") {
        const Decimal q = Decimal::fromVariant(value(QStringLiteral("San_D_A"))).value_or(Decimal());
        const Decimal p = Decimal::fromVariant(value(QStringLiteral("Price"))).value_or(Decimal());
        // Fixed assets keep four decimals and stock two, ties going to the even digit: 2.5 at 0.05
        // is 0.125, kept as such for a fixed asset but stored as 0.12 for stock.
        setValue(QStringLiteral("Pul_D_A"), Variant((q * p).rounded(fixed_ ? 4 : 2, true).toString()));
    } else if (f == u"un_3" && !fixed_) {
        const Variant goods = value(QStringLiteral("Un_2_ID"));
        if (goods.isBlank())
            return;
        const QString cls = kind(3);
        // Only the SERIES class goes through the batch search, which also yields a price. Another
        // class is resolved like an ordinary code, and with no class the id is left alone.
        if (cls.toUpper() != u"SERIES") {
            if (!cls.isEmpty())
                setValue(QStringLiteral("Un_3_ID"),
                         GetObjectID(*Q_Var, Variant(cls), value(QStringLiteral("Un_3"))));
            return;
        }
        const Batch b = findBatch(*Sql_Help, goods, value(QStringLiteral("Un_3")).toString());
        if (b.id.isNull()) {
            refuseBatch(this);
        } else {
            setValue(QStringLiteral("Price"), b.price);
        }
        // Written in both cases: an unknown code stores a null id and leaves the price as it was.
        setValue(QStringLiteral("Un_3_ID"), b.id);
    }
}

void TDoc_Saldo::pickAccount() {
    if (!hasRow())
        return;
    const Variant chosen = DomainCodeDlg(*Q_Var, Variant("ACCOUNT"), Variant(1), Variant(),
                                         value(QStringLiteral("Unit")), Variant(1), Srm);
    // A blank answer keeps the current account. Entering the code as field text, not as a bare
    // value, lets its id be resolved as for typing.
    if (!chosen.isBlank())
        setFieldText(QStringLiteral("Unit"), chosen.toString());
}

void TDoc_Saldo::pickAnalytic1() {
    const QString cls = kind(1);
    if (!hasRow() || cls.isEmpty())
        return;
    const Variant chosen = DomainCodeDlg(*Q_Var, Variant(cls), Variant(1), Variant(),
                                         value(QStringLiteral("Un_1")), Variant(1), Srm);
    if (!chosen.isBlank())
        setFieldText(QStringLiteral("Un_1"), chosen.toString());
}

void TDoc_Saldo::pickBatch() {
    if (!hasRow())
        return;
    const QString code = pickSeries(*Q_Var, value(QStringLiteral("Un_2_ID")),
                                    value(QStringLiteral("Date_Up")), Variant(), Srm);
    // The batch's code, checked as typed: the posting takes its id and price.
    if (!code.isNull())
        setFieldText(QStringLiteral("Un_3"), code);
}

void TDoc_Saldo::deletePosting() {
    if (!hasRow() || !confirm(this, QStringLiteral("Вы уверены что хотите удалить запись?")))
        return;
    // Pending edits are dropped first, so the document and line numbers read next are not taken
    // from an unfinished edit. DocID keeps the deleted key, and reopening on it finds no row,
    // which disables the Delete button.
    Q_Action->cancel();
    DeleteSaldoLine(*Q_Var, value(QStringLiteral("SourceID")), value(QStringLiteral("Ord")));
    TableOpen();
}

void TDoc_Saldo::newPosting() {
    if (source_.isBlank())
        return;
    Q_Action->cancel();
    // The null key makes the reopening come up empty, so the append starts from a dataset without
    // the old posting. source_ is not overwritten by that opening.
    PD->DocID = Variant::null();
    TableOpen();
    if (!Q_Action->append())
        fds::raise(Q_Action->lastError());
    setValue(QStringLiteral("SourceID"), source_);
    setValue(QStringLiteral("VdcID"), PD->VDCID);
    setValue(QStringLiteral("TypeAction"), Variant(1));
    setValue(QStringLiteral("San_D_A"), Variant(0.0));
    setValue(QStringLiteral("Price"), Variant(0.0));
    if (!PD->Account.isBlank()) {
        setValue(QStringLiteral("Unit"), PD->Account);
        // setValue stores only the code here, so the change handler is called to resolve the id.
        // The account comes before Un_2, whose handler returns without an id while UnitID is
        // blank.
        fieldChanged(QStringLiteral("Unit"));
    }
    if (!PD->Code.isBlank()) {
        setValue(QStringLiteral("Un_2"), PD->Code);
        fieldChanged(QStringLiteral("Un_2"));
    }
    refresh();
}

} // namespace zelm::ulmaro
