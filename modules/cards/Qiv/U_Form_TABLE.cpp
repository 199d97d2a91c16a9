/*
 * Keeps the column descriptions of a user table: one VarQiv row per column, tied to the card's row
 * through MasterID. Once the card is shown, openRows opens those rows and calls Btn_ListClick,
 * which asks the server for the table's current columns, merges them into VarQiv and rereads the
 * grid. Cell edits from both grid delegates meet in setRowInput, which changes the current record
 * of Q_Qiv_ and leaves it pending until Btn_Pst_QivClick posts it. updateRowButtons is called
 * along the way so that the buttons match the dataset's state.
 */
#include "U_Form_TABLE.h"

#include "DetailRows.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridInput.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/ZelmLibDates.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"

#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

CardOptions tableOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("TMPPIVOT");
    o.ctrlWMaximises = true;
    return o;
}

// The position in this list is the value stored in Razdel (0, 1 or 2), so reordering it would
// change the meaning of saved rows.
const QStringList alignments = {QStringLiteral("слево"), QStringLiteral("по центру"),
                                QStringLiteral("справо")};

// The alignment column: chosen from its three names.
class AlignmentDelegate : public QStyledItemDelegate {
public:
    AlignmentDelegate(QObject* parent, std::function<void(const QString&)> chosen)
        : QStyledItemDelegate(parent), chosen_(std::move(chosen)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("C_Razdel"));
        combo->addItems(alignments);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The cell holds the name, so its place in the list is looked up; an empty or unknown name
        // gives -1, which max turns into the first entry.
        static_cast<QComboBox*>(editor)->setCurrentIndex(
            std::max(0, int(alignments.indexOf(index.data(Qt::DisplayRole).toString()))));
    }
    // The model is left alone: the index goes out as text, "2" for the third name, and setRowInput
    // turns it back into a number and writes Razdel.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        chosen_(QString::number(static_cast<QComboBox*>(editor)->currentIndex()));
    }

private:
    std::function<void(const QString&)> chosen_;
};

} // namespace

QString userTableTypeName(int typeRow) {
    switch (typeRow) {
    case 0:
        return QStringLiteral("нет");
    case 1:
    case 24:
        return QStringLiteral("строка");
    case 2:
    case 3:
    case 4:
        return QStringLiteral("целое");
    case 5:
        return QStringLiteral("логика");
    case 6:
    case 8:
    case 37:
        return QStringLiteral("реальный");
    case 7:
        return QStringLiteral("денежный");
    case 9:
    case 11:
        return QStringLiteral("дата");
    case 10:
        return QStringLiteral("время");
    case 35:
        return QStringLiteral("GUID");
    default:
        return QString::number(typeRow);
    }
}

// Maps a server type name to the numeric code kept in TypeRow, after trimming and lowering it.
// Types that may carry a length or precision are matched by prefix, so "numeric(10,2)" gives 37
// and "character varying(50)" gives 24; a name that matches nothing gives 0.
int userTableTypeRow(const QString& serverType) {
    const QString t = serverType.trimmed().toLower();
    if (t == u"smallint")
        return 2;
    if (t == u"integer")
        return 3;
    if (t == u"bigint")
        return 25;
    if (t == u"boolean")
        return 5;
    if (t == u"real" || t == u"double precision")
        return 6;
    if (t == u"money")
        return 7;
    if (t.startsWith(u"numeric"))
        return 37;
    if (t == u"date")
        return 9;
    // The space in "time " matters: a bare prefix would also catch "timestamp without time zone",
    // which is tested later and has to give 11.
    if (t.startsWith(u"time ") || t == u"time")
        return 10;
    if (t.startsWith(u"timestamp"))
        return 11;
    if (t == u"uuid")
        return 35;
    if (t == u"text" || t == u"citext" || t.startsWith(u"character") || t == u"name")
        return 24;
    if (t == u"bytea")
        return 15;
    return 0;
}

TCardForm* newForm_TABLE() {
    return new TForm_TABLE;
}

TForm_TABLE::TForm_TABLE() : TCardForm(tableOptions()) {
    setObjectName(QStringLiteral("TForm_TABLE"));
    // A user table is not stepped through.
    Btn_Prev->hide();
    Btn_Next->hide();
    C_Code->setReadOnly(true);
    if (auto* label = findChild<QLabel*>(QStringLiteral("L_C_Code")))
        label->setText(QStringLiteral("Имя таблицы"));
    if (auto* label = findChild<QLabel*>(QStringLiteral("L_C_Title")))
        label->setText(QStringLiteral("Наименование "));
    resize(760, 480);
}

// Grid is a child widget and is deleted by the base destructor, after the members of this class
// and with them Q_Qiv_ are gone. Detaching it first keeps it from reaching a destroyed dataset.
TForm_TABLE::~TForm_TABLE() {
    if (Grid)
        Grid->setDataset(nullptr);
}

void TForm_TABLE::buildCard() {
    QWidget* page = C_Code->parentWidget();
    Panel_Qiv = addRowBar(page, "Panel_Qiv");
    Btn_List =
        addRowButton(Panel_Qiv, "Btn_List", QStringLiteral("Загрузить"), QStringLiteral("LOAD"), Q_Var());
    Btn_Pst_Qiv =
        addRowButton(Panel_Qiv, "Btn_Pst_Qiv", QStringLiteral("Сохранить "), QStringLiteral("SAVE"), Q_Var());
    Btn_Del_Qiv =
        addRowButton(Panel_Qiv, "Btn_Del_Qiv", QStringLiteral("Удалить"), QStringLiteral("DELETE"), Q_Var());
    Btn_Pst_Qiv->setEnabled(false);
    bodyLayout()->addSpacing(6);
    bodyLayout()->addWidget(Panel_Qiv);
    connect(Btn_List, &QToolButton::clicked, this, &TForm_TABLE::Btn_ListClick);
    connect(Btn_Pst_Qiv, &QToolButton::clicked, this, &TForm_TABLE::Btn_Pst_QivClick);
    connect(Btn_Del_Qiv, &QToolButton::clicked, this, &TForm_TABLE::Btn_Del_QivClick);

    Q_Qiv_ = std::make_unique<db::Dataset>(cardConnection());
    db::Dataset& q = *Q_Qiv_;
    q.setSql(QStringLiteral("select RowGuid, MasterID, Ord, Title, TypeRow, Caption, Maska, Razdel, Flg_1 "
                            "from dbo.VarQiv where MasterID = $1::uuid order by Ord, Title"));
    q.addCalculatedField(QStringLiteral("TypeName"), db::FieldType::Text);
    q.addCalculatedField(QStringLiteral("RazdelName"), db::FieldType::Text);
    q.setUpdateTable(QStringLiteral("VarQiv"), {QStringLiteral("RowGuid")});
    q.events().onCalcFields = [](db::Dataset& ds) {
        ds.field(QStringLiteral("TypeName"))
            .setValue(Variant(userTableTypeName(ds.field(QStringLiteral("TypeRow")).asInt())));
        const int r = ds.field(QStringLiteral("Razdel")).asInt();
        // value() returns an empty string for an index outside the list, so an unexpected Razdel
        // shows as blank: 1 gives the middle name, 5 gives nothing.
        ds.field(QStringLiteral("RazdelName")).setValue(Variant(alignments.value(r)));
    };
    connect(&q, &db::Dataset::rowsChanged, this, &TForm_TABLE::updateRowButtons);
    connect(&q, &db::Dataset::resetDone, this, &TForm_TABLE::updateRowButtons);

    Grid = new TmGrid(page);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDataset(&q);
    Grid->addColumn(QStringLiteral("Ord"), QStringLiteral("№"), 40)->setReadOnly(true);
    Grid->addColumn(QStringLiteral("Title"), QStringLiteral("Поля"), 130)->setReadOnly(true);
    Grid->addColumn(QStringLiteral("TypeName"), QStringLiteral("Тип"), 90)->setReadOnly(true);
    Grid->addColumn(QStringLiteral("Caption"), QStringLiteral("Наименование"), 180);
    Grid->addColumn(QStringLiteral("Maska"), QStringLiteral("Формат"), 100);
    TmGridColumn* align = Grid->addColumn(QStringLiteral("RazdelName"), QStringLiteral("Выравнивание"), 115);
    Grid->addColumn(QStringLiteral("Flg_1"), QStringLiteral("Итог"), 50);
    auto* input = new GridInputDelegate(
        Grid, [this](const QString& field, const QString& text) { setRowInput(field, text); });
    input->setSubmitOnEnter(false);
    Grid->view()->setItemDelegate(input);
    // A column's own delegate takes precedence over the view's. The column displays RazdelName,
    // but its input is sent on as Razdel, the field that is stored.
    Grid->view()->setItemDelegateForColumn(
        align->index(),
        new AlignmentDelegate(Grid, [this](const QString& v) { setRowInput(QStringLiteral("Razdel"), v); }));
    Grid->setMinimumHeight(200);
    bodyLayout()->addWidget(Grid, 1);
}

void TForm_TABLE::cardShown() {
    // Until this flag is set afterTableopen does not open the rows, so the first load waits for
    // the grid scheme. A failed scheme is reported and the rows open all the same.
    shown_ = true;
    try {
        applyCardGridScheme(Q_Var(), Srm, Panel_Qiv, Btn_Save, Grid);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    openRows();
}

void TForm_TABLE::afterTableopen() {
    if (shown_)
        openRows();
}

void TForm_TABLE::openRows() {
    db::Dataset& q = *Q_Qiv_;
    // Closed first because the parameter is about to change; for an unstored row it stays closed,
    // which disables all three row buttons.
    q.close();
    if (!rowStored()) {
        updateRowButtons();
        return;
    }
    q.setParams({Variant(rowId())});
    if (!q.open()) {
        showInfo(this, SqlErrorText(q.lastError(), QString()));
        return;
    }
    // Loading each time the rows open picks up columns added or retyped since; the result is
    // ignored, so if loading fails the rows already stored are still shown.
    Btn_ListClick();
    q.first();
    updateRowButtons();
}

bool TForm_TABLE::Btn_ListClick() {
    db::Dataset& q = *Q_Qiv_;
    if (!q.isActive() || !rowStored())
        return false;
    const QString name = Q_Object().field(QStringLiteral("Code")).asString().trimmed();
    if (name.isEmpty())
        return false;
    // A pending edit is posted before the merge and the reread at the end; if it cannot be posted,
    // loading stops here.
    if (rowEditing(q) && !Btn_Pst_QivClick())
        return false;
    const Variant today = Variant(DateToYmd(QDateTime::currentDateTime()));
    struct Column {
        QString title;
        int type;
    };
    // Collected in memory so the list outlives the rollback and can be merged in a second
    // transaction.
    QList<Column> columns;
    try {
        // The function runs read-only; the transaction it ran in is rolled back.
        db::Transaction run(*cardConnection());
        db::Query& h = Sql_Help();
        h.setSql(
            QStringLiteral("select Title, TypeName from dbo.user_table_columns($1, $2, $3) order by Ord"));
        h.setParams({Variant(name), today, today});
        if (!h.open())
            fds::raise(h.lastError());
        for (bool more = h.first(); more; more = h.next())
            columns.append({h.value(0).toString(), userTableTypeRow(h.value(1).toString())});
        h.close();
        run.rollback();

        db::Transaction write(*cardConnection());
        int i = 0;
        // Existing rows get a new TypeRow and keep their order, caption and format. i counts every
        // column, so a new one in third place gets Ord 3. Rows of columns the table no longer has
        // are not removed here.
        for (const Column& c : std::as_const(columns)) {
            ++i;
            // The column's name, case and all, finds its row; a new column gets a row of its own.
            const Variant updated = fds::openValue(
                h,
                QStringLiteral(
                    "with u as (update dbo.VarQiv set TypeRow = $3 where RowGuid = (select RowGuid "
                    "from dbo.VarQiv where MasterID = $1::uuid and Title = $2 order by Ord limit 1) "
                    "returning 1) select count(*) from u"),
                {Variant(rowId()), Variant(c.title), Variant(c.type)});
            // The update reports how many rows it touched, 0 or 1. On 0 a row is inserted whose
            // caption starts out as the column's name, $5 being used for both.
            if (updated.toInt() == 0)
                fds::execStatement(
                    h,
                    QStringLiteral("insert into dbo.VarQiv (RowGuid, MasterID, Ord, TypeRow, Title, "
                                   "Caption) values ($1::uuid, $2::uuid, $3, $4, $5, $5)"),
                    {Variant(NewGuidStr()), Variant(rowId()), Variant(i), Variant(c.type), Variant(c.title)});
        }
        if (!write.commit())
            fds::raise(cardConnection()->lastError());
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
        return false;
    }
    q.refresh();
    updateRowButtons();
    return true;
}

void TForm_TABLE::setRowInput(const QString& field, const QString& text) {
    db::Dataset& q = *Q_Qiv_;
    if (!q.isActive() || q.recordCount() == 0)
        return;
    try {
        // The first change to a record puts it into editing; later ones join the same pending
        // edit. If editing cannot start, the input is dropped.
        if (!rowEditing(q) && !q.edit())
            return;
        if (field.compare(QStringLiteral("Razdel"), Qt::CaseInsensitive) == 0)
            q.field(QStringLiteral("Razdel")).setValue(Variant(text.toInt()));
        else
            q.field(field).setValue(Variant(text));
        // The alignment's name shows at once.
        q.recalculate();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    updateRowButtons();
}

bool TForm_TABLE::Btn_Pst_QivClick() {
    const bool ok = postRow(this, *Q_Qiv_);
    updateRowButtons();
    return ok;
}

void TForm_TABLE::Btn_Del_QivClick() {
    removeCurrentRow(this, *Q_Qiv_, rowDeleteQuestion);
    updateRowButtons();
}

void TForm_TABLE::updateRowButtons() {
    db::Dataset& q = *Q_Qiv_;
    Btn_List->setEnabled(q.isActive());
    Btn_Pst_Qiv->setEnabled(q.isActive() && rowEditing(q));
    Btn_Del_Qiv->setEnabled(q.isActive() && q.recordCount() > 0);
}

// "*" in the title also puts the next free code.
bool TForm_TABLE::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !frameBusy() && watched == C_Title &&
        static_cast<QKeyEvent*>(event)->text() == u"*") {
        newCode();
        return true;
    }
    return TCardForm::eventFilter(watched, event);
}

// Enter in the grid belongs to the grid.
bool TForm_TABLE::enterKey(QWidget* target) {
    // The short circuit returns true for the grid and whatever lies inside it, so the base card's
    // Enter handling is not run there.
    return within(target, Grid) || TCardForm::enterKey(target);
}

} // namespace zelm::qiv
