/*
 * Ties a month editor to a date field and supplies the arrows and month arithmetic for it.
 * Attaching replaces the former link and reports at once; after that, the dataset's signals run
 * the same callback, which can read the date afresh.
 */
#include "MonthLink.h"

#include "platform/db/Dataset.h"

#include <QBoxLayout>
#include <QToolButton>

namespace zelm {

void MonthLink::attach(QWidget* owner, db::Dataset* dataset, const QString& field,
                       std::function<void()> changed) {
    // The old connections are found by their receiver, so a later call has to pass the same owner
    // to drop them. Without this the former dataset would go on running its callback.
    if (dataset_)
        QObject::disconnect(dataset_, nullptr, owner, nullptr);
    dataset_ = dataset;
    field_ = field;
    if (dataset) {
        QObject::connect(dataset, &db::Dataset::currentRowChanged, owner, [changed] { changed(); });
        QObject::connect(dataset, &db::Dataset::rowsChanged, owner, [changed] { changed(); });
        QObject::connect(dataset, &db::Dataset::resetDone, owner, [changed] { changed(); });
    }
    // Runs for a null dataset too, so the editor can show that it has no date.
    changed();
}

QDate MonthLink::date() const {
    if (!dataset_ || !dataset_->isActive() || dataset_->recordCount() == 0 ||
        dataset_->fieldIndex(field_) < 0)
        return {};
    try {
        return dataset_->field(field_).asDate();
    } catch (const std::exception&) {
        // A value that cannot be read as a date counts as no date.
        return {};
    }
}

std::pair<QToolButton*, QToolButton*> MonthArrows(QWidget* owner, QBoxLayout* layout, int width) {
    auto* up = new QToolButton(owner);
    up->setObjectName(QStringLiteral("BtnUp"));
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(owner);
    down->setObjectName(QStringLiteral("BtnDown"));
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setFixedSize(width, 11);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    return {up, down};
}

QDate MonthOfEntry(int tag, const QDate& base) {
    // With a base of 17 May 2024, tag 0 gives 1 May 2023, tag 13 gives 1 May 2025 and tag 3 gives
    // 1 March 2024.
    if (tag == 0)
        return QDate(base.year() - 1, base.month(), 1);
    if (tag == 13)
        return QDate(base.year() + 1, base.month(), 1);
    if (tag >= 1 && tag <= 12)
        return QDate(base.year(), tag, 1);
    return {};
}

} // namespace zelm
