/*
 * Shows the dbo.Object_Field rows of one class in a grid and edits the current row through the
 * title, type and domain editors below it. prepare() creates the dataset and its model, so it must
 * run before the list is read or a row is edited. Moving in the grid makes showCurrent() refill
 * the editors. Saving and adding go through a separate query and then reload(), which re-reads the
 * rows and finds the field again by name, since row numbers can shift.
 */
#include "TForm_Fields.h"

#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/ZelmLibDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace zelm::brascot {

namespace {

// The storage kinds the attribute readers tell apart.
const std::pair<int, const char*> fieldTypes[] = {
    {1, "Текст"},         {2, "Целое число"},    {3, "Логическое"}, {4, "Дата"}, {5, "Ссылка на объект"},
    {6, "Дробное число"}, {16, "Длинный текст"},
};

void showDbError(QWidget* parent, const db::DbError& error) {
    const QString text = SqlErrorText(error, QStringLiteral("Err"));
    showError(parent, text.isEmpty() ? error.text() : text);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TForm_Fields::TForm_Fields(QString classCode)
    : classCode_(std::move(classCode)), view_(new QTableView(this)), title_(new QLineEdit(this)),
      type_(new QComboBox(this)), domain_(new QLineEdit(this)),
      save_(button(this, "Btn_Save", QStringLiteral("Сохранить"))) {
    setObjectName(QStringLiteral("TForm_Fields"));
    setWindowTitle(QStringLiteral("Свойство полей"));
    resize(640, 460);
    view_->setObjectName(QStringLiteral("Grid"));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->verticalHeader()->hide();
    title_->setObjectName(QStringLiteral("C_Title"));
    type_->setObjectName(QStringLiteral("C_Type"));
    domain_->setObjectName(QStringLiteral("C_Domain"));

    auto* add = button(this, "Btn_Add", QStringLiteral("Добавить поле"));
    auto* close = button(this, "Btn_Close", QStringLiteral("Закрыть"));
    connect(save_, &QPushButton::clicked, this, [this] { saveCurrent(); });
    connect(add, &QPushButton::clicked, this, [this] { addField(); });
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });

    auto* editors = new QFormLayout;
    editors->addRow(QStringLiteral("Наименование"), title_);
    editors->addRow(QStringLiteral("Тип"), type_);
    editors->addRow(QStringLiteral("Справочник"), domain_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(editors);
    layout->addLayout(buttons);
}

// False without a connection or when the first read fails; Vesk_Dom then does not show the form.
bool TForm_Fields::prepare() {
    db::Connection* connection = this->connection();
    if (!connection)
        return false;
    rows_ = new db::Dataset(connection, this);
    // FieldName has to stay the first column, because reload() and currentField() read it as
    // column 0. The citext cast makes the class code match regardless of letter case.
    rows_->setSql(QStringLiteral(
        "select FieldName::text as FieldName, Title, TypeField, DomainName::text as DomainName, "
        "Ord from dbo.Object_Field where ClassID = $1::text::citext order by Ord, FieldName"));
    rows_->setParams({Variant(classCode_)});
    model_ = new db::DatasetModel(rows_, this);
    model_->setCaption(QStringLiteral("FieldName"), QStringLiteral("Поле"));
    model_->setCaption(QStringLiteral("Title"), QStringLiteral("Наименование"));
    model_->setCaption(QStringLiteral("TypeField"), QStringLiteral("Тип"));
    model_->setCaption(QStringLiteral("DomainName"), QStringLiteral("Справочник"));
    model_->setCaption(QStringLiteral("Ord"), QStringLiteral("№"));
    view_->setModel(model_);
    // setModel() gives the view a new selection model, so the connection has to come after it.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrent(); });
    try {
        db::Query q(*connection);
        setWindowTitle(QStringLiteral("Свойство полей: %1").arg(GetClassTitle(q, 1, classCode_)));
    } catch (const db::DbException&) {
        // The caption is a courtesy; the list works without it.
    }
    return reload();
}

// Opens the dataset when it is not active yet and refreshes it otherwise. On failure the error is
// shown and the editors keep what they had.
bool TForm_Fields::reload(const QString& fieldName) {
    if (rows_->isActive() ? !rows_->refresh() : !rows_->open()) {
        showDbError(this, rows_->lastError());
        return false;
    }
    // Row 0 is the answer for an empty name and for one not found. Letter case is ignored, as in
    // the citext comparisons of the SQL: weight finds the row of WEIGHT.
    int row = 0;
    for (int r = 0; r < rows_->recordCount() && !fieldName.isEmpty(); ++r)
        if (rows_->fieldAt(r, 0).asString().compare(fieldName, Qt::CaseInsensitive) == 0)
            row = r;
    if (rows_->recordCount() > 0)
        view_->setCurrentIndex(model_->indexOfRow(row, 0));
    // Called directly because currentRowChanged fires only when the current row changes. After a
    // save the cursor may return to the same row, and an empty list sets no row, yet the editors
    // must be refilled or disabled.
    showCurrent();
    return true;
}

QString TForm_Fields::currentField() const {
    const int row = db::DatasetModel::datasetRow(view_->currentIndex());
    return row < 0 ? QString() : rows_->fieldAt(row, 0).asString();
}

// The editors are overwritten from the dataset, so typed text that was not saved is gone once the
// current row changes. Without a current row they are cleared and disabled together with the save
// button.
void TForm_Fields::showCurrent() {
    const int row = db::DatasetModel::datasetRow(view_->currentIndex());
    const bool has = row >= 0;
    title_->setEnabled(has);
    type_->setEnabled(has);
    domain_->setEnabled(has);
    save_->setEnabled(has);
    title_->setText(has ? rows_->fieldAt(row, rows_->fieldIndex(QStringLiteral("Title"))).asString()
                        : QString());
    domain_->setText(has ? rows_->fieldAt(row, rows_->fieldIndex(QStringLiteral("DomainName"))).asString()
                         : QString());
    fillTypes(has ? rows_->fieldAt(row, rows_->fieldIndex(QStringLiteral("TypeField"))).asVariant()
                  : Variant());
}

// The list is rebuilt on every call so that an item added for one field does not stay for the
// next. The seven fixed kinds take indexes 0 to 6; for 26, findData() gives -1, so an item for 26
// is appended at index 7 and selected.
void TForm_Fields::fillTypes(const Variant& current) {
    type_->clear();
    for (const auto& [number, title] : fieldTypes)
        type_->addItem(QString::fromUtf8(title), number);
    // A kind this list does not name stays what it is, so that saving the title changes nothing else.
    if (current.isBlank()) {
        // The invalid QVariant marks a type that is not set: saveCurrent() tests for it and writes
        // null. The item is there only while the stored type is blank, so a field given a type no
        // longer offers it.
        type_->addItem(QStringLiteral("Не указан"), QVariant());
        type_->setCurrentIndex(type_->count() - 1);
        return;
    }
    int index = type_->findData(current.toInt());
    if (index < 0) {
        type_->addItem(QStringLiteral("Тип %1").arg(current.toInt()), current.toInt());
        index = type_->count() - 1;
    }
    type_->setCurrentIndex(index);
}

bool TForm_Fields::saveCurrent() {
    const QString field = currentField();
    if (field.isEmpty())
        return false;
    const QString domain = domain_->text().trimmed();
    try {
        db::Query q(*connection());
        // The domain must be the code of a CLASS object; an empty one skips the check and is
        // stored as null by the nullif below.
        if (!domain.isEmpty() && !GetObjectExists(q, QStringLiteral("CLASS"), domain)) {
            showInfo(this, QStringLiteral("Нет справочника «%1»").arg(domain));
            return false;
        }
        q.setSql(QStringLiteral("update dbo.Object_Field set Title = $1, TypeField = $2::integer, "
                                "DomainName = nullif($3::text, '') "
                                "where ClassID = $4::text::citext and FieldName = $5::text::citext"));
        const QVariant type = type_->currentData();
        q.setParams({Variant(title_->text()), type.isValid() ? Variant(type.toInt()) : Variant::null(),
                     Variant(domain), Variant(classCode_), Variant(field)});
        if (!q.exec())
            throw db::DbException(q.lastError());
    } catch (const db::DbException& e) {
        showDbError(this, e.error());
        return false;
    }
    return reload(field);
}

bool TForm_Fields::addField() {
    const std::optional<QString> name =
        askText(this, {QStringLiteral("Новое поле"), QStringLiteral("Имя поля"), QString()});
    if (!name)
        return false;
    const QString field = name->trimmed();
    if (field.isEmpty()) {
        showInfo(this, QStringLiteral("Не указано имя поля"));
        return false;
    }
    try {
        db::Query q(*connection());
        // The name also serves as the first title. False is taken to mean that the class already
        // has the field; database errors arrive as exceptions.
        if (!AddObjectField(q, classCode_, field, field, QStringLiteral("1"), QString(), QString(),
                            QString())) {
            showInfo(this, QStringLiteral("Поле «%1» уже есть").arg(field));
            return false;
        }
    } catch (const db::DbException& e) {
        showDbError(this, e.error());
        return false;
    }
    return reload(field);
}

// Escape closes the form without saving; the key gets here only when the focused child did not
// consume it.
void TForm_Fields::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

} // namespace zelm::brascot
