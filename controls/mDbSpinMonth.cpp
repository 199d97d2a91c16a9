/*
 * Steps a month date by arrows or a menu and keeps it in step with a dataset field. A click or
 * menu choice first sets the spinner's own date, which updates the tooltip and emits the signal,
 * and then writes the field. A change coming from the dataset takes the other way, through
 * dataChanged, and writes nothing back.
 */
#include "mDbSpinMonth.h"

#include "platform/db/Dataset.h"

#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelm {

TmDbSpinMonth::TmDbSpinMonth(QWidget* parent) : QWidget(parent) {
    // The position is the menu tag, and 1 to 12 match QDate::month(), so GetText looks the month
    // up directly. The order must stay.
    Lst << QStringLiteral("Прошлый год") << QStringLiteral("Январь") << QStringLiteral("Февраль")
        << QStringLiteral("Март") << QStringLiteral("Апрель") << QStringLiteral("Май")
        << QStringLiteral("Июнь") << QStringLiteral("Июль") << QStringLiteral("Август")
        << QStringLiteral("Сентябрь") << QStringLiteral("Октябрь") << QStringLiteral("Ноябрь")
        << QStringLiteral("Декабрь") << QStringLiteral("Следуюший год") << QStringLiteral("Текущий год");
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    std::tie(up_, down_) = MonthArrows(this, box, 17);
    connect(up_, &QToolButton::clicked, this, [this] { Click(true); });
    connect(down_, &QToolButton::clicked, this, [this] { Click(false); });
    const QDate today = QDate::currentDate();
    // Needs Lst filled, since the tooltip is built from it.
    SetDate(QDate(today.year(), today.month(), 1));
    popMonth_ = new QMenu(this);
    popMonth_->setObjectName(QStringLiteral("PopMonth"));
    for (int tag = 0; tag < Lst.size(); ++tag) {
        QAction* a = popMonth_->addAction(Lst.at(tag));
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { PopMonthClick(tag); });
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popMonth_->popup(mapToGlobal(at)); });
}

void TmDbSpinMonth::setDataSource(db::Dataset* dataset, const QString& dataField) {
    link_.attach(this, dataset, dataField, [this] { dataChanged(); });
}

// Emits the signal even when the date is the same; dataChanged compares first for that reason.
void TmDbSpinMonth::SetDate(const QDate& value) {
    date_ = value;
    setToolTip(GetText());
    emit OnDateChange();
}

void TmDbSpinMonth::SelectDate(const QDate& value) {
    SetDate(value);
}

QString TmDbSpinMonth::GetText() const {
    // Covers the zero date 30 December 1899 as well as an invalid one. 1 March 2024 gives "Март
    // 2024".
    if (!date_.isValid() || date_.year() <= 1899)
        return {};
    return Lst.value(date_.month()) + u' ' + QString::number(date_.year());
}

void TmDbSpinMonth::dataChanged() {
    const QDate d = link_.date();
    // After a click date_ already holds the new date, so news of the same date from the field ends
    // here.
    if (d != date_)
        SelectDate(d);
}

void TmDbSpinMonth::writeField() {
    db::Dataset* ds = link_.dataset();
    if (!ds || link_.date() == date_ || ds->fieldIndex(link_.field()) < 0 || ds->recordCount() == 0)
        return;
    // Only a dataset in Browse is put into edit, and a refusal leaves the field as it was. Nothing
    // here posts, so the value stays in the open edit.
    if (ds->state() == db::DatasetState::Browse && !ds->edit())
        return;
    ds->field(link_.field()).setValue(Variant::fromDate(date_));
}

void TmDbSpinMonth::Click(bool next) {
    // Bound: from the field's date; else from the spinner's own.
    const QDate from = link_.dataset() ? link_.date() : date_;
    if (!from.isValid())
        return;
    // addMonths keeps the day where it can: 31 January goes to the last day of February.
    SetDate(from.addMonths(next ? 1 : -1));
    writeField();
}

void TmDbSpinMonth::PopMonthClick(int tag) {
    // An empty date counts from today. Tag 14 ignores the base and gives the first of the current
    // month.
    const QDate base = date_.isValid() ? date_ : QDate::currentDate();
    const QDate today = QDate::currentDate();
    const QDate d = tag == 14 ? QDate(today.year(), today.month(), 1) : MonthOfEntry(tag, base);
    if (!d.isValid())
        return;
    SelectDate(d);
    writeField();
}

} // namespace zelm
