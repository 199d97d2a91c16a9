#include "mMonth.h"

#include "runtime/ZelmLibDates.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelm {

TmMonth::TmMonth(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("MonthText"));
    edit_->setReadOnly(true);
    row->addWidget(edit_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("BtnUp"));
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("BtnDown"));
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setFixedSize(16, 11);
        buttons->addWidget(b);
    }
    row->addLayout(buttons);
    connect(up_, &QToolButton::clicked, this, [this] { BtnUpDown(true); });
    connect(down_, &QToolButton::clicked, this, [this] { BtnUpDown(false); });
}

void TmMonth::SetDate(const QDate& date) {
    date_ = date;
    RefreshData();
}

void TmMonth::RefreshData() {
    if (!date_.isValid()) {
        edit_->clear();
        return;
    }
    const QString month =
        GetMonthTitle(Variant(mLang.trimmed() == u"1" ? 1 : 0), Variant(date_.month()), Variant(0));
    edit_->setText(month + u' ' + QString::number(date_.year()));
}

void TmMonth::BtnUpDown(bool top) {
    if (!date_.isValid())
        return;
    date_ = date_.addMonths(top ? 1 : -1);
    RefreshData();
    emit OnDateChange();
}

QString TmMonth::text() const {
    return edit_->text();
}

} // namespace zelm
