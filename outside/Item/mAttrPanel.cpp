#include "mAttrPanel.h"

#include "outside/common/Guarded.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zelm::item {

namespace {

constexpr int kindRole = Qt::UserRole + 1;

// Long texts, and texts that already hold line breaks, are edited in a multi-line editor so that no
// line break is lost; Enter there starts a new line and leaving the cell commits.
class AttrDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const auto kind = static_cast<AttrKind>(index.data(kindRole).toInt());
        if (kind == AttrKind::LongText || index.data().toString().contains(u'\n'))
            return new QPlainTextEdit(parent);
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

bool sameAttribute(const Attribute& a, const Attribute& b) {
    return a.kind == b.kind && a.name.compare(b.name, Qt::CaseInsensitive) == 0;
}

} // namespace

void TmAttrTable::commitOpenEditor() {
    if (state() != EditingState)
        return;
    // Editors are children of the viewport; closed ones are hidden until they are deleted.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!editor->isHidden())
            commitData(editor);
}

TmAttrPanel::TmAttrPanel(db::Connection& connection, const Variant& owner, const QString& key,
                         QWidget* parent)
    : QWidget(parent), q_(connection), owner_(owner), key_(key), table_(new TmAttrTable(0, 3, this)) {
    table_->setObjectName(QStringLiteral("V_Att"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Атрибут"), QStringLiteral("Наименование"), QStringLiteral("Значение")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setItemDelegateForColumn(ColValue, new AttrDelegate(table_));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    connect(table_, &QTableWidget::itemChanged, this, &TmAttrPanel::onItemChanged);
}

bool TmAttrPanel::load() {
    std::vector<Attribute> rows;
    if (!outside::guarded(this, [&] { rows = loadAttributes(q_, owner_, key_); }))
        return false;
    rows_ = std::move(rows);
    showing_ = true;
    table_->setRowCount(int(rows_.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        auto* name = new QTableWidgetItem;
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* title = new QTableWidgetItem;
        title->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table_->setItem(row, ColName, name);
        table_->setItem(row, ColTitle, title);
        table_->setItem(row, ColValue, new QTableWidgetItem);
    }
    showing_ = false;
    for (int row = 0; row < table_->rowCount(); ++row)
        showRow(row);
    table_->resizeColumnToContents(ColName);
    table_->resizeColumnToContents(ColTitle);
    return true;
}

void TmAttrPanel::showRow(int row) {
    const Attribute& a = rows_[size_t(row)];
    showing_ = true;
    table_->item(row, ColName)->setText(a.name);
    table_->item(row, ColTitle)->setText(a.title);
    QTableWidgetItem* value = table_->item(row, ColValue);
    value->setData(kindRole, int(a.kind));
    value->setToolTip(a.hint);
    if (a.kind == AttrKind::Logical) {
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        value->setCheckState(a.present ? Qt::Checked : Qt::Unchecked);
    } else {
        // A reference whose class is unknown cannot be looked up from a typed code.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (a.kind != AttrKind::Reference || !a.domain.isEmpty())
            flags |= Qt::ItemIsEditable;
        value->setFlags(flags);
        value->setText(a.text);
    }
    showing_ = false;
}

void TmAttrPanel::onItemChanged(QTableWidgetItem* item) {
    if (showing_ || item->column() != ColValue)
        return;
    const bool logical = static_cast<AttrKind>(item->data(kindRole).toInt()) == AttrKind::Logical;
    pending_.emplace_back(item->row(),
                          logical ? QString(item->checkState() == Qt::Checked ? u'1' : u'0') : item->text());
    QMetaObject::invokeMethod(this, &TmAttrPanel::flush, Qt::QueuedConnection);
}

void TmAttrPanel::flush() {
    table_->commitOpenEditor();
    while (!pending_.empty()) {
        const auto [row, text] = pending_.front();
        pending_.pop_front();
        commit(row, text);
    }
}

bool TmAttrPanel::commit(int row, const QString& text) {
    if (row < 0 || row >= int(rows_.size()))
        return false;
    Attribute& a = rows_[size_t(row)];
    Parsed parsed;
    bool stored = outside::guarded(this, [&] { parsed = parseValue(q_, a, text); });
    if (stored && !parsed.error.isEmpty()) {
        showInfo(this, parsed.error);
        stored = false;
    }
    stored = stored && outside::guarded(this, [&] {
                 storeValue(q_, owner_, a, parsed.value);
                 // Show what the server now holds: codes in their stored spelling, titles of references.
                 for (const Attribute& fresh : loadAttributes(q_, owner_, key_))
                     if (sameAttribute(fresh, a)) {
                         a = fresh;
                         return;
                     }
                 a.present = false;
                 a.text.clear();
                 a.hint.clear();
             });
    showRow(row);
    return stored;
}

int TmAttrPanel::rowOf(const QString& name) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace zelm::item
