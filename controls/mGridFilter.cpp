// The filter pop-up of a column title: a condition on the shown text and the list of the column's values.

#include "ControlTexts.h"
#include "mGrid.h"
#include "mGridHeader.h"
#include "mGridModel.h"
#include "mGridView.h"
#include "platform/BusyCursor.h"

#include <QCollator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace zelm {

namespace {
// Only a label: the list item keeps the empty text itself in its user data, and that is what the
// filter stores.
const char* const emptyCaption = "(Пустые)";
}

// The different shown texts of a column, over all rows of the dataset and not just those the
// present filters let through. Values that are formatted alike give one entry.
QStringList TmGrid::filterList(const TmGridColumn* column) const {
    db::Dataset* ds = dataset();
    if (!ds || !column)
        return {};
    // A paged dataset is read to its end first, since the list would otherwise lack the values of
    // unread rows.
    if (!ds->hasAllRows()) {
        BusyCursor busy;
        ds->fetchAll();
    }
    // The set answers quickly whether a text was seen; the list keeps the order of first
    // appearance.
    QSet<QString> seen;
    QStringList texts;
    for (int r = 0; r < ds->recordCount(); ++r) {
        const QString t = displayText(r, column);
        if (!seen.contains(t)) {
            seen.insert(t);
            texts << t;
        }
    }
    // In the column's own order: by value, the empty text first.
    const int src = model_->sourceColumn(column);
    const db::FieldType type = src >= 0 ? ds->field(src).type() : db::FieldType::Text;
    const bool number = type == db::FieldType::Int32 || type == db::FieldType::Int64 ||
                        type == db::FieldType::Numeric || type == db::FieldType::Double;
    const bool date =
        type == db::FieldType::Date || type == db::FieldType::DateTime || type == db::FieldType::DateTimeTz;
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    // Digits inside texts compare as numbers, so "Item 2" comes before "Item 10".
    collator.setNumericMode(true);
    // Only the first ten characters count: "05.03.2024 14:30" sorts as 05.03.2024, and texts of
    // the same day keep their row order because the sort is stable. A text that does not start
    // with such a date gets 0.
    auto dateKey = [](const QString& t) {
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? d.toJulianDay() : 0;
    };
    // Turns a shown number back into a value: "1 234,50" loses its plain or non-breaking space,
    // gets a point for the comma and becomes 1234.5. What is no number gives 0.
    auto numberKey = [](QString t) {
        t.remove(u' ').remove(QChar(0xA0)).replace(u',', u'.');
        return t.toDouble();
    };
    std::stable_sort(texts.begin(), texts.end(), [&](const QString& a, const QString& b) {
        // Two empty texts must compare as equal, hence the second test; the sort needs a strict
        // order.
        if (a.isEmpty() || b.isEmpty())
            return a.isEmpty() && !b.isEmpty();
        if (date)
            return dateKey(a) < dateKey(b);
        if (number)
            return numberKey(a) < numberKey(b);
        return collator.compare(a, b) < 0;
    });
    return texts;
}

// filterChanged goes out once, after all columns are reset, and also when none was filtered.
void TmGrid::clearFilters() {
    beginUpdate();
    for (TmGridColumn* c : columns_)
        if (c->isFiltered())
            c->setFilter({}, {});
    endUpdate();
    emit filterChanged();
}

void TmGrid::showFilter(TmGridColumn* column) {
    if (!column)
        return;
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("FilterPopup"));
    // The pop-up deletes itself when closed, by the buttons or by a click outside, and takes its
    // child widgets along.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* box = new QVBoxLayout(popup);
    box->addWidget(new QLabel(ControlText("Условие (часть текста, =, <>, >, <, >=, <=):"), popup));
    auto* condition = new QLineEdit(column->filterText(), popup);
    condition->setObjectName(QStringLiteral("FilterText"));
    box->addWidget(condition);
    auto* list = new QListWidget(popup);
    list->setObjectName(QStringLiteral("FilterValues"));
    const QStringList chosen = column->filterValues();
    for (const QString& t : filterList(column)) {
        auto* item = new QListWidgetItem(t.isEmpty() ? ControlText(emptyCaption) : t, list);
        // The real text travels with the item because the label of an empty one differs.
        item->setData(Qt::UserRole, t);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(chosen.contains(t) ? Qt::Checked : Qt::Unchecked);
    }
    box->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* apply = new QPushButton(ControlText("Применить"), popup);
    apply->setObjectName(QStringLiteral("FilterApply"));
    apply->setDefault(true);
    auto* clear = new QPushButton(ControlText("Очистить"), popup);
    clear->setObjectName(QStringLiteral("FilterClear"));
    buttons->addWidget(apply);
    buttons->addWidget(clear);
    box->addLayout(buttons);
    // The pop-up may outlive the column, so the buttons check this guarded pointer before they use
    // it.
    QPointer<TmGridColumn> target(column);
    connect(apply, &QPushButton::clicked, popup, [this, popup, list, condition, target] {
        // With nothing ticked the list stays empty, which filters by the condition alone.
        QStringList values;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                values << list->item(i)->data(Qt::UserRole).toString();
        // Closing with WA_DeleteOnClose deletes the pop-up later, from the event loop, so the
        // condition can still be read below.
        popup->close();
        if (target) {
            target->setFilter(values, condition->text());
            emit filterChanged();
        }
    });
    connect(condition, &QLineEdit::returnPressed, apply, &QPushButton::click);
    connect(clear, &QPushButton::clicked, popup, [this, popup, target] {
        popup->close();
        if (target) {
            target->setFilter({}, {});
            emit filterChanged();
        }
    });
    const int logical = int(std::find(columns_.begin(), columns_.end(), column) - columns_.begin());
    QHeaderView* h = view_->header();
    // As wide as the column but not under 240: a column of 120 gives 240, one of 320 gives 320.
    // The pop-up hangs from the lower left corner of the title.
    popup->resize(std::max(240, h->sectionSize(logical)), 300);
    popup->move(h->mapToGlobal(QPoint(h->sectionViewportPosition(logical), h->height())));
    popup->show();
    condition->setFocus();
}

} // namespace zelm
