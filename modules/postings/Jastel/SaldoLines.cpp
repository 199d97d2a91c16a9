// The lines of the document: loading, the columns of the balance type, new lines filled from the header,
// amounts, saving and deleting through the server, sorting and the grid's keys.
#include "U_Dlg_Doc.h"

#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridInput.h"
#include "platform/BusyCursor.h"
#include "platform/Decimal.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/SaldoLine.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibDates.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QTreeView>

namespace zelm::jastel {

namespace {

const QString section = QStringLiteral("Документы");
const QString saldoSection = QStringLiteral("Ввод остатков");

// Both arguments are pasted into the text: where must be empty or start with "and", because it
// follows the document test directly, and order is a list of columns. The document's RowGuid is
// bound as $1.
QString linesSql(const QString& where, const QString& order) {
    return QStringLiteral(
               "select u.Ord, u.SourceID, u.RowID, u.VdcID, u.DocDate, u.Date_Up, u.DocNum, u.TypeDoc, "
               "u.TypeAction, u.Unit, u.UnitID, u.CorID, u.Un_1, u.Un_1_ID, u.Un_2, u.Un_2_ID, u.Un_3, "
               "u.Un_3_ID, u.San_D_A::double precision as San_D_A, u.San_C_A::double precision as San_C_A, "
               "dbo.Count_12(u.Un_2_ID, u.San_D_A, 1)::double precision as San_1, "
               "dbo.Count_12(u.Un_2_ID, u.San_D_A, 2)::double precision as San_2, u.Price, u.Price_1, "
               "u.Pul_D_A, u.Pul_C_A, u.BarCode::text as BarCode, u.DateAction, u.QivID, u.Prc, "
               "dbo.ObjectTitle(1, u.Un_2_ID) as Title_Un_2 from dbo.UnAct u where u.SourceID = $1::uuid ") +
           where + QStringLiteral(" order by ") + order;
}

// The line's columns the server writes.
const QStringList savedColumns = {"Unit",    "UnitID",  "Un_1",    "Un_1_ID", "Un_2",       "Un_2_ID",
                                  "Un_3",    "Un_3_ID", "San_D_A", "San_C_A", "Price",      "Price_1",
                                  "Pul_D_A", "Pul_C_A", "BarCode", "QivID",   "DateAction", "Prc"};

// None marks a field that takes no typed text; setLineText refuses it before it parses anything.
enum class Kind { Text, Number, Date, None };

// The column's place in the grid's model, whatever its place on screen.
int logicalOf(const TmGrid* grid, const TmGridColumn* column) {
    // The result is a model column, as QModelIndex needs it. It is -1 when the column does not
    // belong to the grid.
    for (int i = 0; i < grid->columnCount(); ++i)
        if (grid->column(i) == column)
            return i;
    return -1;
}

Kind kindOf(const QString& field) {
    // Lower-cased first, so the spelling used in a layout does not matter. Fields outside these
    // lists, such as the Title_ and Sum_ ones, end as None.
    const QString f = field.toLower();
    if (f == u"price" || f == u"price_1" || f == u"san_d_a" || f == u"san_c_a" || f == u"pul_d_a" ||
        f == u"pul_c_a")
        return Kind::Number;
    if (f == u"dateaction")
        return Kind::Date;
    if (f == u"unit" || f == u"un_1" || f == u"un_2" || f == u"un_3" || f == u"barcode")
        return Kind::Text;
    return Kind::None;
}

} // namespace

// Rebuilds columns and bands from nothing, because another document can have another balance type.
// The layout is kept in columns_, where the cell editors look up which fields have a button.
void TDlg_Doc::SetGrid() {
    Grid->beginUpdate();
    Grid->clearColumns();
    Grid->clearBands();
    columns_ = saldoColumns(typePay());
    // Keyed by the translated first part of a title, so columns that share it share a band: the
    // debit and credit columns of type 3 both land in the band created for Pul_D_A.
    QMap<QString, TmGridBand*> bands;
    for (const SaldoColumn& c : std::as_const(columns_)) {
        const QString sec = c.section.isEmpty() ? section : c.section;
        const QStringList parts = c.title.split(QStringLiteral(" / "));
        QStringList titles;
        for (const QString& p : parts)
            titles << (c.translated ? Translate(*Q_Par, sec, p) : p);
        TmGridColumn* column = Grid->addColumn(c.field, titles.last(), c.width, c.field);
        if (titles.size() > 1) {
            // A reference into the map, so a band created here is found again by the next column
            // with the same first part.
            TmGridBand*& band = bands[titles.first()];
            if (!band)
                band = Grid->addBand(QStringLiteral("Band_") + c.field, titles.first());
            column->setBand(band);
        }
        // Title_ and Sum_ fields are locked by name, whatever the layout says. Title_Un_2 of type
        // 1, for instance, is declared with sortable alone and becomes read-only here.
        column->setReadOnly(c.readOnly || c.field.startsWith(QStringLiteral("Title_")) ||
                            c.field.startsWith(QStringLiteral("Sum_")));
        if (!c.format.isEmpty())
            column->setDisplayFormat(c.format);
        const QString f = c.field.toLower();
        if (f == u"price" || f == u"san_d_a" || f == u"price_1" || f == u"pul_d_a" || f == u"pul_c_a" ||
            f == u"sum_d" || f == u"sum_c") {
            column->setZeroAsEmpty(true);
            column->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (c.sum)
            column->setFooter(TSummaryKind::skSum, c.format.isEmpty() ? QString() : c.format);
    }
    Grid->setFooterVisible(true);
    Grid->endUpdate();
}

// Gives the grid one delegate with three callbacks: store typed text, tell whether a field has a
// picker button, and press that button. The lookup reads columns_ at the time of the call, so one
// installation from prepare stays right after SetGrid has changed the layout.
void TDlg_Doc::installCellEditors() {
    auto* input = new GridInputDelegate(
        Grid,
        [this](const QString& field, const QString& text) {
            guarded(this, [&] { setLineText(field, text); });
        },
        [this](const QString& field) {
            // Date columns count as having no picker button; what is typed there is parsed by
            // setLineText. A field outside the current layout has no button either.
            for (const SaldoColumn& c : std::as_const(columns_))
                if (c.field == field)
                    return c.button != ColumnButton::None && c.button != ColumnButton::Date;
            return false;
        },
        [this](const QString& field) { guarded(this, [&] { columnButton(field); }); });
    // A line is written by its own button, or by Enter past the last column, not by every cell.
    input->setSubmitOnEnter(false);
    Grid->view()->setItemDelegate(input);
}

// Reloads the lines and everything that depends on them. The dataset is closed first, so a caller
// that needs the current line afterwards must remember its Ord beforehand, as Btn_SaveActionClick
// does. Without a header the grid still gets the default layout, with no rows.
void TDlg_Doc::Btn_LoadClick() {
    BusyCursor busy;
    Q_Action->close();
    SetGrid();
    if (!hasHeader()) {
        updateLineButtons();
        return;
    }
    // Rows whose RowID names something other than the document itself are left out.
    Q_Action->setSql(
        linesSql(QStringLiteral("and (u.RowID is null or u.RowID = u.SourceID)"), QStringLiteral("u.Ord")));
    Q_Action->setParams({Variant(headerValue(QStringLiteral("RowGuid")).toString())});
    if (!Q_Action->open())
        fds::raise(Q_Action->lastError());
    // Codes and titles get the room they need.
    Grid->fitToContent();
    ClosedAction();
    updateLineButtons();
}

// The common test for changing lines: inserting, editing, deleting and the buttons all ask it.
// Closed set to true locks them.
bool TDlg_Doc::linesEditable() {
    return hasHeader() && !Q_Doc01->field(QStringLiteral("Closed")).asBool();
}

void TDlg_Doc::ClosedAction() {
    // An active document's lines are locked from the moment they load.
    const bool editable = linesEditable();
    Grid->setReadOnly(!editable);
    Btn_Ins->setEnabled(editable);
    Btn_DeleteAction->setEnabled(editable && hasLines());
    Btn_Excel->setEnabled(editable);
    Btn_NewCard->setEnabled(editable);
}

// Has to follow changes of the dataset's state, since the save button is live just while a line is
// in Edit or Insert. Q_Action is tested for null because it does not exist until prepare has run.
void TDlg_Doc::updateLineButtons() {
    const bool editing = Q_Action && (Q_Action->state() == db::DatasetState::Edit ||
                                      Q_Action->state() == db::DatasetState::Insert);
    Btn_SaveAction->setEnabled(editing);
    Btn_DeleteAction->setEnabled(linesEditable() && hasLines());
    Btn_Ins->setEnabled(linesEditable());
    Btn_Excel->setEnabled(linesEditable());
    Btn_NewCard->setEnabled(linesEditable());
}

// Returns true when a new line is open and current. The checks run before anything is changed, so
// a refusal leaves the lines as they were.
bool TDlg_Doc::Btn_InsClick() {
    if (!hasHeader())
        return false;
    const int type = typePay();
    // A new line copies its account and analytic from the header, so the value the type depends on
    // must be there first: the analytic for types 1 and 2, the account for types 3 and 4.
    if ((type == 1 || type == 2) && headerValue(QStringLiteral("Un_1_ID")).isBlank()) {
        showInfo(this, Translate(*Q_Par, section, QStringLiteral("Не указан склад")));
        return false;
    }
    if ((type == 3 || type == 4) && headerValue(QStringLiteral("UnitID")).isBlank()) {
        showInfo(this, Translate(*Q_Par, section, QStringLiteral("Не указан счет")));
        return false;
    }
    if (!linesEditable())
        return false;
    // Must come before append: a header save that has something to write ends by reloading the
    // lines, and that closes the dataset a new row would be in.
    if (!saveHeader())
        return false;
    if (Q_Action->state() == db::DatasetState::Edit || Q_Action->state() == db::DatasetState::Insert) {
        // A changed line is posted first, and if that fails the user stays on it. An unchanged one
        // is simply dropped.
        if (Q_Action->isModified() && !PostIfEditing(Q_Action.get()))
            return false;
        Q_Action->cancel();
    }
    if (!Q_Action->append())
        fds::raise(Q_Action->lastError());
    defaultsOfNewLine();
    updateLineButtons();
    Btn_SaveAction->setEnabled(true);
    // The first column on screen can have another place in the model, hence logicalOf.
    const int row = Q_Action->currentRow();
    if (TmGridColumn* first = Grid->visibleColumns().value(0))
        Grid->view()->setCurrentIndex(Grid->view()->model()->index(row, logicalOf(Grid, first)));
    Grid->view()->setFocus();
    return true;
}

// Fills the new row through setLineValue, which skips the checks and parsing of setLineText. It
// expects the dataset to be in Insert and a header to be loaded.
void TDlg_Doc::defaultsOfNewLine() {
    const QDate date = Q_Doc01->field(QStringLiteral("DocDate")).asDate();
    setLineValue(QStringLiteral("SourceID"), headerValue(QStringLiteral("RowGuid")));
    setLineValue(QStringLiteral("VdcID"), headerValue(QStringLiteral("VdcID")));
    setLineValue(QStringLiteral("DocDate"), Variant::fromDate(date));
    // The accounting month is kept as its first day: a document dated the 17th of March gives the
    // 1st of March.
    setLineValue(QStringLiteral("Date_Up"), Variant::fromDate(QDate(date.year(), date.month(), 1)));
    setLineValue(QStringLiteral("DocNum"), headerValue(QStringLiteral("DocNum")));
    setLineValue(QStringLiteral("Unit"), headerCode(QStringLiteral("Unit"), QStringLiteral("UnitID")));
    lineChanged(QStringLiteral("Unit"));
    // Comes after lineChanged on purpose. That call sets both UnitID and CorID from the line's
    // account code, and this puts the header's account back into CorID.
    setLineValue(QStringLiteral("CorID"), headerValue(QStringLiteral("UnitID")));
    // Type 6 starts without an analytic; saveLine makes the same exception when it fills gaps.
    if (typePay() != 6) {
        setLineValue(QStringLiteral("Un_1_ID"), headerValue(QStringLiteral("Un_1_ID")));
        setLineValue(QStringLiteral("Un_1"), headerCode(QStringLiteral("Un_1"), QStringLiteral("Un_1_ID")));
    }
    setLineValue(QStringLiteral("TypeDoc"), Variant(100));
    setLineValue(QStringLiteral("TypeAction"), Variant(0));
    setLineValue(QStringLiteral("Price"), Variant(0.0));
    // The quantity column of type 2 is read-only, so it has to start at 1. A price of 250 then
    // gives an amount of 250.00 in lineChanged, where a quantity of 0 would keep it at zero.
    setLineValue(QStringLiteral("San_D_A"), Variant(typePay() == 2 ? 1.0 : 0.0));
    setLineValue(QStringLiteral("San_C_A"), Variant(0.0));
    setLineValue(QStringLiteral("Pul_D_A"), Variant(0.0));
    setLineValue(QStringLiteral("Pul_C_A"), Variant(0.0));
}

// The Insert state is tested as well as the row count, so the values of a first line can be read
// while it is still being entered.
Variant TDlg_Doc::lineValue(const QString& field) {
    if (!hasLines() && Q_Action->state() != db::DatasetState::Insert)
        return Variant::null();
    const db::Field f = Q_Action->field(field);
    return f.isNull() ? Variant::null() : f.asVariant();
}

// Stores an empty value as null. It neither opens the line for editing nor runs lineChanged, so
// callers do both where needed.
void TDlg_Doc::setLineValue(const QString& field, const Variant& value) {
    Q_Action->field(field).setValue(value.isEmpty() ? Variant::null() : value);
}

// Makes the current line ready to take a value and tells whether it is. A line already in Edit or
// Insert is left as it stands, and an empty grid gives false instead of adding a row.
bool TDlg_Doc::editLine() {
    if (!linesEditable() || !Q_Action->isActive())
        return false;
    if (Q_Action->state() == db::DatasetState::Edit || Q_Action->state() == db::DatasetState::Insert)
        return true;
    if (Q_Action->recordCount() == 0)
        return false;
    if (!Q_Action->edit())
        fds::raise(Q_Action->lastError());
    Btn_SaveAction->setEnabled(true);
    return true;
}

// Takes what was typed into a cell. The text is parsed before editLine is called, so a rejected
// number or date does not put the line into Edit.
bool TDlg_Doc::setLineText(const QString& field, const QString& text) {
    const Kind kind = kindOf(field);
    if (kind == Kind::None || !linesEditable())
        return false;
    const QString t = text.trimmed();
    Variant v = t.isEmpty() ? Variant::null() : Variant(t);
    if (kind == Kind::Number && !t.isEmpty()) {
        QString n = t;
        // Accepts a decimal comma and spaces between thousands: "1 250,5" becomes 1250.5.
        n.replace(u',', u'.').remove(u' ');
        const std::optional<Decimal> d = Decimal::fromText(n);
        if (!d) {
            showInfo(this, QStringLiteral("«%1» — не число").arg(t));
            return false;
        }
        v = Variant(d->toString());
    } else if (kind == Kind::Date && !t.isEmpty()) {
        const QDate d = TypedDate(t);
        if (!d.isValid()) {
            showInfo(this, QStringLiteral("«%1» — неверная дата").arg(t));
            return false;
        }
        v = Variant::fromDate(d);
    }
    // A cleared number is stored as zero, while a cleared text or date is stored as null.
    if (kind == Kind::Number && t.isEmpty())
        v = Variant(0.0);
    if (!editLine())
        return false;
    setLineValue(field, v);
    // Runs after the value is stored, because lineChanged reads it back from the line.
    lineChanged(field);
    return true;
}

// Recomputes what depends on the changed field. Its own writes go through setLineValue, so they do
// not call it again.
void TDlg_Doc::lineChanged(const QString& field) {
    const QString f = field.toLower();
    if (f == u"unit") {
        const Variant id = GetObjectID(*Q_Par, Variant("ACCOUNT"), lineValue(QStringLiteral("Unit")));
        setLineValue(QStringLiteral("UnitID"), id);
        setLineValue(QStringLiteral("CorID"), id);
    } else if (f == u"price" || f == u"san_d_a") {
        // The price to four places times the quantity, to two places with a half going to the even one.
        const Decimal price =
            Decimal::fromVariant(lineValue(QStringLiteral("Price"))).value_or(Decimal()).rounded(4);
        const Decimal quantity =
            Decimal::fromVariant(lineValue(QStringLiteral("San_D_A"))).value_or(Decimal());
        // Price 0.125 and quantity 1 give 0.12, while price 0.135 gives 0.14. A missing price or
        // quantity counts as zero. The result is passed on as decimal text, which avoids a detour
        // through binary floating point.
        setLineValue(QStringLiteral("Pul_D_A"), Variant((price * quantity).rounded(2, true).toString()));
    } else if (f == u"un_1" || f == u"un_2" || f == u"un_3") {
        // The last character of the field name is the analytic's number: "un_2" gives 2.
        lineCodeTyped(f.right(1).toInt());
    }
}

// Runs from the beforePost event set in prepare, so each post of a line reaches the server through
// here. Returning true lets the dataset finish the post.
bool TDlg_Doc::saveLine(db::Dataset& row) {
    // A line appended by the import names what it read; the header gives the rest.
    if (row.state() == db::DatasetState::Insert) {
        // Fills new rows alone; an account that was cleared on an existing line stays cleared.
        if (row.field(QStringLiteral("UnitID")).isNull() && !headerValue(QStringLiteral("UnitID")).isBlank())
            row.field(QStringLiteral("UnitID")).setValue(headerValue(QStringLiteral("UnitID")));
        if (row.field(QStringLiteral("Un_1_ID")).isNull() && typePay() != 6 &&
            !headerValue(QStringLiteral("Un_1_ID")).isBlank())
            row.field(QStringLiteral("Un_1_ID")).setValue(headerValue(QStringLiteral("Un_1_ID")));
    }
    const Variant saved = SaveSaldoLine(*Q_Par, headerValue(QStringLiteral("RowGuid")), row, savedColumns);
    // The row must carry the Ord that came back, because deleteLine names the line by it and
    // Btn_SaveActionClick uses it to find the line after the reload.
    row.field(QStringLiteral("Ord")).setValue(saved);
    return true;
}

// Runs from beforeDelete, while the row's Ord can still be read. The document's RowGuid and the
// Ord together name the line.
void TDlg_Doc::deleteLine(db::Dataset& row) {
    DeleteSaldoLine(*Q_Par, headerValue(QStringLiteral("RowGuid")),
                    Variant(qint64(row.field(QStringLiteral("Ord")).asInt64())));
}

// Posts the line, saves a pending header and reloads. False means the line or the header was not
// accepted, and then the lines are not reloaded here.
bool TDlg_Doc::Btn_SaveActionClick() {
    BusyCursor busy;
    // A new line nobody has changed is dropped, which counts as success.
    if (Q_Action->state() == db::DatasetState::Insert && !Q_Action->isModified()) {
        Q_Action->cancel();
        updateLineButtons();
        return true;
    }
    if (!PostIfEditing(Q_Action.get())) {
        updateLineButtons();
        return false;
    }
    // Read before the reload, which closes the dataset. The loop below compares it as text and
    // stops at the first match.
    const Variant ord = lineValue(QStringLiteral("Ord"));
    if (!saveHeader())
        return false;
    Btn_Save->setEnabled(false);
    Btn_LoadClick();
    // The saved line stays the current one.
    for (int r = 0; r < Q_Action->recordCount(); ++r)
        if (Q_Action->fieldAt(r, Q_Action->fieldIndex(QStringLiteral("Ord"))).asVariant().toString() ==
            ord.toString()) {
            Q_Action->moveTo(r);
            break;
        }
    return true;
}

void TDlg_Doc::Btn_DeleteActionClick() {
    if (!linesEditable() || !hasLines())
        return;
    // A line not yet posted is just cancelled, with no question and no call to the server.
    if (Q_Action->state() == db::DatasetState::Insert) {
        Q_Action->cancel();
        updateLineButtons();
        return;
    }
    if (QuestionBox(
            Translate(*Q_Par, section, QStringLiteral("Окно потверждение")),
            Translate(*Q_Par, saldoSection, QStringLiteral("Вы уверены что хотите удалить строку?"))) != 1)
        return;
    // Drops unsaved changes first, so the removal starts from the stored line.
    Q_Action->cancel();
    if (!Q_Action->remove())
        fds::raise(Q_Action->lastError());
    updateLineButtons();
}

// Fills the calculated titles of one row from its ids. The lookups use Sql_Help and not Q_Par, the
// query the editing methods work with. Title_Un_2 is absent because the select already delivers
// it.
void TDlg_Doc::lineCalcFields(db::Dataset& row) {
    // A title that cannot be read stays empty.
    const auto title = [this](const Variant& id) {
        try {
            return id.isBlank() ? QString() : GetObjectTitle(*Sql_Help, 1, id);
        } catch (const std::exception&) {
            return QString();
        }
    };
    const auto id = [&row](const char* field) {
        const db::Field f = row.field(QString::fromLatin1(field));
        return f.isNull() ? Variant::null() : f.asVariant();
    };
    row.field(QStringLiteral("Title_Unit")).setValue(Variant(title(id("UnitID"))));
    row.field(QStringLiteral("Title_Un_1")).setValue(Variant(title(id("Un_1_ID"))));
    row.field(QStringLiteral("Title_Qiv")).setValue(Variant(title(id("QivID"))));
    QString measure;
    if (!id("Un_2_ID").isBlank()) {
        try {
            measure = ReadRvlTitle(*Sql_Help, Variant("1"), id("Un_2_ID"), Variant("MEASURE"));
        } catch (const std::exception&) {
        }
    }
    // Written even when no measure was found or the lookup failed, so the field then holds an
    // empty text.
    row.field(QStringLiteral("Title_Measure")).setValue(Variant(measure));
}

// Moves Enter through the cells of a line, then to the next line. Columns are counted in screen
// order and turned into model columns by logicalOf.
void TDlg_Doc::gridEnter() {
    QTreeView* view = Grid->view();
    const QModelIndex current = view->currentIndex();
    const QList<TmGridColumn*> shown = Grid->visibleColumns();
    if (!current.isValid() || shown.isEmpty())
        return;
    // Stays -1 when the current column is not shown, and the search then starts from the first
    // shown column.
    int at = -1;
    for (int i = 0; i < shown.size(); ++i)
        if (logicalOf(Grid, shown[i]) == current.column())
            at = i;
    if (at < shown.size() - 1) {
        // Passes over read-only columns. In the goods layout, Enter on Un_2 (0) skips Title_Un_2
        // (1) and Title_Measure (2) and lands on Un_3 (3).
        int next = at + 1;
        while (next < shown.size() - 1 && shown[next]->readOnly())
            ++next;
        if (next == shown.size() - 1 && shown[next]->readOnly())
            next = 0;
        view->setCurrentIndex(current.sibling(current.row(), logicalOf(Grid, shown[next])));
        return;
    }
    if (Q_Action->state() == db::DatasetState::Edit || Q_Action->state() == db::DatasetState::Insert)
        Btn_SaveActionClick();
    // Computed after the save, which reloads the lines and makes the saved one current again. With
    // five rows, row 4 stays at 4; with none the result is -1 and the cursor does not move.
    const int row = std::min(Q_Action->currentRow() + 1, Q_Action->recordCount() - 1);
    if (row >= 0)
        view->setCurrentIndex(view->model()->index(row, logicalOf(Grid, shown.first())));
}

} // namespace zelm::jastel
