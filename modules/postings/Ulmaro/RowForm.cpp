/*
 * Moves the values of one database row between Q_Action and the editors. A dialog adds its editors
 * first, then prepare makes the queries and buttons, and the first show opens the row named by the
 * record's DocID. From then on a finished editor goes through commit to setFieldText, which
 * converts the text, changes the row, lets fieldChanged apply the dialog's rules and refreshes all
 * editors. save posts the row in a transaction and reads it again. Q_Action is the shared state:
 * its edit state alone decides whether Save is enabled.
 */
#include "RowForm.h"

#include "platform/Decimal.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibDates.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace zelm::ulmaro {

namespace {
const QString dateFormat = QStringLiteral("dd.MM.yyyy");
} // namespace

RowForm::RowForm(const QString& className, const QString& caption) {
    setObjectName(className);
    setWindowTitle(caption);
    auto* top = new QVBoxLayout(this);
    ToolAction = new QWidget(this);
    ToolAction->setObjectName(QStringLiteral("ToolAction"));
    new QHBoxLayout(ToolAction);
    top->addWidget(ToolAction);
    Body = new QWidget(this);
    Body->setObjectName(QStringLiteral("Body"));
    top->addWidget(Body, 1);
}

RowForm::~RowForm() {
    // Editors losing the focus while the form goes must not reach the row, which is gone first.
    for (FieldEdit* e : std::as_const(editors_))
        e->disconnect(this);
}

// Takes two grid cells, the caption at `column` and the editor to its right. The picker button is
// made only when `pick` is given, and it works on a read-only editor too, since that flag stops
// typing and not the action.
FieldEdit* RowForm::addEditor(QGridLayout* grid, int row, int column, const QString& caption,
                              const QString& name, const QString& field, std::function<void()> pick,
                              bool readOnly) {
    if (!caption.isEmpty())
        grid->addWidget(new QLabel(caption, Body), row, column);
    auto* e = new FieldEdit(name, field, Body);
    e->setReadOnly(readOnly);
    // Keyed by lower-case field name, one editor for each field: a second one for the same field
    // would replace the first here, and refresh would no longer fill the first.
    editors_.insert(field.toLower(), e);
    grid->addWidget(e, row, column + 1);
    connect(e, &QLineEdit::editingFinished, this, [this, e] { guarded(this, [&] { commit(e); }); });
    if (pick)
        connect(e->picker(), &QAction::triggered, this, [this, pick] { guarded(this, pick); });
    return e;
}

QLabel* RowForm::addTitle(QGridLayout* grid, int row, int column, const QString& name, int span) {
    auto* l = new QLabel(Body);
    l->setObjectName(name);
    l->setMinimumWidth(160);
    grid->addWidget(l, row, column, 1, span);
    return l;
}

QPushButton* RowForm::addButton(const QString& caption, const QString& name, std::function<void()> act) {
    auto* b = new QPushButton(caption, ToolAction);
    b->setObjectName(name);
    // In a dialog window an auto-default button would answer Enter, which here finishes an editor
    // and moves on.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, act] { guarded(this, act); });
    ToolAction->layout()->addWidget(b);
    return b;
}

void RowForm::setNumberFormat(const QString& field, int places) {
    places_.insert(field.toLower(), places);
}

// Needs a connection and the record, and must succeed before the form is shown, because showing it
// uses PD, Q_Action and Btn_Save.
bool RowForm::prepare() {
    db::Connection* conn = connection();
    if (!conn || !PD)
        return false;
    Q_Var = std::make_unique<db::Query>(*conn);
    Sql_Help = std::make_unique<db::Query>(*conn);
    Q_Action = std::make_unique<db::Dataset>(conn);
    Q_Action->setSql(rowSql());
    configureRow(*Q_Action);
    // Set after configureRow, so a handler that configureRow puts in afterPost is replaced; a
    // dialog overrides the afterPost method instead.
    Q_Action->events().afterPost = [this](db::Dataset&) { afterPost(); };
    if (!Btn_Save)
        Btn_Save = addButton(QStringLiteral("Сохранить"), QStringLiteral("Btn_Save"), [this] { save(); });
    if (!Btn_Exit)
        Btn_Exit = addButton(QStringLiteral("Выход"), QStringLiteral("Btn_Exit"), [this] { close(); });
    static_cast<QHBoxLayout*>(ToolAction->layout())->addStretch();
    filterKeys();
    return true;
}

void RowForm::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    // A form can be shown more than once. Only the first time opens the row, as reading it again
    // would close a row that is being edited.
    if (shown_)
        return;
    shown_ = true;
    requestCode_ = PD->MessageID;
    guarded(this, [&] { TableOpen(); });
}

Variant RowForm::rowKey() const {
    // Rows of these tables are keyed by their RowGuid: any other text names none.
    const QString key = PD->DocID.isBlank() ? QString() : PD->DocID.toString().trimmed();
    // Text that does not parse as a GUID, such as "15", gives Null, so TableOpen does not send it
    // to the server as a key.
    return QUuid::fromString(key).isNull() ? Variant::null() : Variant(key);
}

bool RowForm::hasRow() const {
    return Q_Action && Q_Action->isActive() && Q_Action->recordCount() > 0;
}

Variant RowForm::value(const QString& field) {
    if (!hasRow())
        return Variant::null();
    const db::Field f = Q_Action->field(field);
    return f.isNull() ? Variant::null() : f.asVariant();
}

// Needs an open row already in edit state, which editRow provides; an empty value is stored as
// Null.
void RowForm::setValue(const QString& field, const Variant& v) {
    Q_Action->field(field).setValue(v.isEmpty() ? Variant::null() : v);
}

bool RowForm::editRow() {
    if (!hasRow())
        return false;
    EditIfNotEmpty(Q_Action.get());
    updateButtons();
    // The answer is the state the dataset really reached, so callers do not write into a row that
    // could not be edited.
    return isEditing();
}

void RowForm::TableOpen() {
    Q_Action->close();
    const Variant key = rowKey();
    // Without a key the dataset stays closed and refresh empties the editors. With openWithoutKey_
    // it is opened on a Null key, which leaves a dataset to append to.
    if (!key.isNull() || openWithoutKey_) {
        Q_Action->setParams({key});
        if (!Q_Action->open())
            showInfo(this, Q_Action->lastError().text());
    }
    refresh();
}

void RowForm::refresh() {
    // Runs before the loop, so that shownText can use what rowShown has loaded.
    if (hasRow())
        rowShown();
    for (FieldEdit* e : std::as_const(editors_)) {
        const QString& f = e->fieldName();
        if (const std::optional<QString> own = shownText(f)) {
            e->showValue(hasRow() ? *own : QString());
            continue;
        }
        // The index test comes before field(), so an editor whose field the query does not select
        // is simply empty.
        if (!hasRow() || Q_Action->fieldIndex(f) < 0 || Q_Action->field(f).isNull()) {
            e->showValue(QString());
            continue;
        }
        const db::Field field = Q_Action->field(f);
        switch (field.type()) {
        case db::FieldType::Date:
        case db::FieldType::DateTime:
        case db::FieldType::DateTimeTz:
            e->showValue(field.asDate().toString(dateFormat));
            break;
        case db::FieldType::Numeric:
        case db::FieldType::Double: {
            const int places = places_.value(f.toLower(), -1);
            if (places < 0) {
                e->showValue(field.asString());
                break;
            }
            QString s = QString::number(field.asDouble(), 'f', places);
            // Cuts trailing zeros while more than two decimals remain: with places 4, 12.5 becomes
            // "12.5000" and then "12.50", while 12.3456 keeps all four.
            while (s.endsWith(u'0') && s.indexOf(u'.') < s.size() - 3)
                s.chop(1);
            e->showValue(s);
            break;
        }
        default:
            e->showValue(field.asString());
        }
    }
    updateButtons();
}

bool RowForm::isEditing() const {
    return Q_Action &&
           (Q_Action->state() == db::DatasetState::Edit || Q_Action->state() == db::DatasetState::Insert);
}

void RowForm::updateButtons() {
    Btn_Save->setEnabled(isEditing());
}

// The text is converted and checked before the row enters edit state, so a refused value leaves
// the row as it was and commit puts the old text back. Empty text means Null for every type.
bool RowForm::setFieldText(const QString& field, const QString& text) {
    if (!hasRow() || Q_Action->fieldIndex(field) < 0)
        return false;
    const QString t = text.trimmed();
    Variant v = t.isEmpty() ? Variant::null() : Variant(t);
    bool ok = true;
    switch (Q_Action->field(field).type()) {
    case db::FieldType::Int32:
    case db::FieldType::Int64:
        if (!t.isEmpty())
            v = Variant(qint64(t.toLongLong(&ok)));
        break;
    case db::FieldType::Numeric:
    case db::FieldType::Double:
        if (!t.isEmpty()) {
            QString n = t;
            // Accepts a decimal comma and spaces between groups: "1 234,5" becomes "1234.5". The
            // number is passed on as decimal text, so it does not go through a double.
            n.replace(u',', u'.').remove(u' ');
            const std::optional<Decimal> d = Decimal::fromText(n);
            ok = d.has_value();
            if (d)
                v = Variant(d->toString());
        }
        break;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
    case db::FieldType::DateTimeTz:
        if (!t.isEmpty()) {
            const QDate d = TypedDate(t);
            ok = d.isValid();
            v = Variant::fromDate(d);
        }
        break;
    default:
        break;
    }
    if (!ok) {
        showInfo(this, QStringLiteral("«%1» — неверное значение для этого поля").arg(t));
        return false;
    }
    if (!editRow())
        return false;
    setValue(field, v);
    fieldChanged(field);
    // fieldChanged may have set other fields, so all editors are filled again, not just this one.
    refresh();
    return true;
}

bool RowForm::save() {
    // The focused editor may still hold text that was not committed; without this call the save
    // would miss it.
    commitEditor(nullptr);
    if (!isEditing())
        return true;
    {
        // The block ends the transaction before TableOpen reads the row. When the post is refused,
        // the method returns without a commit and the row can still be corrected.
        db::Transaction transaction(*connection());
        if (!PostIfEditing(Q_Action.get())) {
            updateButtons();
            return false;
        }
        if (!transaction.commit())
            fds::raise(connection()->lastError());
    }
    // Read again as the server wrote it (a new row by the key its save gave the record).
    TableOpen();
    return true;
}

} // namespace zelm::ulmaro
