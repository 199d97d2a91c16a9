/*
 * Edits a month held as a date. Buttons, keys, wheel, menu and typed text lead to SetDate, which
 * stores the date, rewrites the text and emits OnDateChange. RefreshData then reads a bound field
 * back, so the field's value wins over the user's choice unless a handler of OnDateChange has
 * written it in between. Changes in the dataset arrive through dataChanged and end in the same
 * RefreshData.
 */
#include "mMonth.h"

#include "ControlTexts.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmLibDates.h"
#include "runtime/mLang.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zelm {

namespace {

const char* const russianMonths[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                     "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

QDate firstOfMonth(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}

} // namespace

TmMonth::TmMonth(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("MonthText"));
    edit_->installEventFilter(this);
    row->addWidget(edit_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    std::tie(up_, down_) = MonthArrows(this, buttons, 16);
    row->addLayout(buttons);
    connect(up_, &QToolButton::clicked, this, [this] { BtnUpDown(true); });
    connect(down_, &QToolButton::clicked, this, [this] { BtnUpDown(false); });
    connect(edit_, &QLineEdit::editingFinished, this, [this] { typed(); });

    popMonth_ = new QMenu(this);
    popMonth_->setObjectName(QStringLiteral("PopMonth"));
    connect(popMonth_, &QMenu::aboutToShow, this, [this] { FillPopMonth(); });
    edit_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popMonth_->popup(edit_->mapToGlobal(at)); });
    // The signal raised here reaches nobody, since no caller can connect before the constructor
    // returns; owners read the starting month with Date().
    SetDate(firstOfMonth(QDate::currentDate()));
}

QString TmMonth::caption(const QString& russian) const {
    // The language table needs all three of DataSet, mLang and mSection; with one missing the
    // caption comes from ControlText.
    if (!DataSet || mLang.trimmed().isEmpty() || mSection.trimmed().isEmpty())
        return ControlText(russian.toUtf8().constData());
    return Translate(*DataSet, mLang, mSection, russian);
}

QString TmMonth::monthName(int month) const {
    // Guards the index month - 1 into russianMonths below.
    if (month < 1 || month > 12)
        return {};
    if (DataSet && !mLang.trimmed().isEmpty() && !mSection.trimmed().isEmpty())
        return caption(QString::fromUtf8(russianMonths[month - 1]));
    return GetMonthTitle(Variant(mLang.trimmed()), Variant(month), Variant(QString()));
}

void TmMonth::SetDate(const QDate& date) {
    date_ = date;
    edit_->setText(GetText());
    emit OnDateChange();
}

QString TmMonth::GetText() const {
    if (!date_.isValid())
        return {};
    return monthName(date_.month()) + u' ' + QString::number(date_.year());
}

QString TmMonth::text() const {
    return edit_->text();
}

void TmMonth::FillPopMonth() {
    // Both popUp and aboutToShow call this, so a filled menu is left alone. The entries keep the
    // language of the first fill: mLang, mSection and DataSet have to be set before it.
    if (!popMonth_->actions().isEmpty())
        return;
    auto add = [this](const QString& text, int tag) {
        QAction* a = popMonth_->addAction(text);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { PopMonthClick(tag); });
    };
    add(caption(QStringLiteral("Прошлый год")), 0);
    for (int m = 1; m <= 12; ++m)
        add(monthName(m), m);
    add(caption(QStringLiteral("Следуюший год")), 13);
}

void TmMonth::PopMonthClick(int tag) {
    const QDate d = MonthOfEntry(tag, date_.isValid() ? date_ : QDate::currentDate());
    if (d.isValid())
        SelectDate(d);
}

// On a bound editor the choice is announced first and then checked against the field. With March
// in the field and May picked, OnDateChange is raised with May; if no handler stores it,
// RefreshData sets March again and raises the signal a second time.
void TmMonth::SelectDate(const QDate& value) {
    SetDate(value);
    RefreshData();
}

void TmMonth::setDataSource(db::Dataset* dataset, const QString& dataField) {
    link_.attach(this, dataset, dataField, [this] { dataChanged(); });
}

void TmMonth::dataChanged() {
    if (!link_.dataset())
        return;
    isDataChange = false;
    if (!link_.dataset()->isActive()) {
        // The text goes blank but date_ keeps the last month.
        edit_->clear();
        return;
    }
    RefreshData();
}

void TmMonth::RefreshData() {
    if (link_.dataset() && link_.dataset()->isActive()) {
        const QDate d = link_.date();
        // An unchanged date raises no OnDateChange when the dataset merely refreshes.
        if (d != date_)
            SetDate(d);
    }
    // Runs even when the date is the same, which discards half-typed text.
    edit_->setText(GetText());
}

void TmMonth::BtnUpDown(bool top) {
    const QDate from = link_.dataset() ? link_.date() : date_;
    if (!from.isValid())
        return;
    // addMonths keeps the day where it can and otherwise takes the month's last one: 31 January
    // 2024 steps up to 29 February 2024.
    SetDate(from.addMonths(top ? 1 : -1));
    // A bound editor has told its form and shows its field again: it never writes it.
    RefreshData();
}

void TmMonth::popUp() {
    FillPopMonth();
    popMonth_->popup(mapToGlobal(QPoint(0, height())));
}

QDate TmMonth::parse(const QString& text) const {
    const QString t = text.simplified().toLower();
    // Month first, as in "03.2024" or "3/2024"; iso below takes the year first, as in "2024-3". A
    // month such as 13 matches too but makes an invalid QDate, which typed() turns down.
    static const QRegularExpression digits(QStringLiteral("^(\\d{1,2})\\s*[./\\-\\s]\\s*(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})\\s*[./\\-]\\s*(\\d{1,2})$"));
    static const QRegularExpression named(QStringLiteral("^(\\D+?)\\s*(\\d{4})?$"));
    QRegularExpressionMatch m = digits.match(t);
    if (m.hasMatch())
        return QDate(m.captured(2).toInt(), m.captured(1).toInt(), 1);
    m = iso.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1);
    m = named.match(t);
    if (!m.hasMatch())
        return {};
    const QString word = m.captured(1).trimmed();
    // A name without a year, such as "март", takes the year of the date held, or the current year
    // when there is none.
    const int year = m.captured(2).isEmpty() ? (date_.isValid() ? date_.year() : QDate::currentDate().year())
                                             : m.captured(2).toInt();
    // Two letters would not tell the Russian names apart: "ма" begins both March and May, while
    // "мар" and "май" differ.
    if (word.size() < 3)
        return {};
    // The Russian name is tried beside the translated one, so Russian input works whatever
    // language is set. The first month in calendar order that begins with the word wins.
    for (int month = 1; month <= 12; ++month)
        for (const QString& name :
             {monthName(month).toLower(), QString::fromUtf8(russianMonths[month - 1]).toLower()})
            if (name.startsWith(word))
                return QDate(year, month, 1);
    return {};
}

// Enter gets here twice, from eventFilter and then from editingFinished. After the first call the
// text equals GetText(), so the second does nothing.
void TmMonth::typed() {
    if (edit_->text() == GetText())
        return;
    const QDate d = parse(edit_->text());
    if (d.isValid())
        SelectDate(d);
    else
        edit_->setText(GetText());
}

bool TmMonth::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->modifiers().testFlag(Qt::AltModifier);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (alt && key->key() == Qt::Key_Down) {
                popUp();
                return true;
            }
            // Alt matters just for Down; Alt+Up steps a month like plain Up.
            BtnUpDown(key->key() == Qt::Key_Up);
            return true;
        case Qt::Key_PageUp:
            // Tags 13 and 0 are the menu's next year and last year entries, so the keys share
            // their path.
            PopMonthClick(13);
            return true;
        case Qt::Key_PageDown:
            PopMonthClick(0);
            return true;
        case Qt::Key_F4:
            popUp();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            typed();
            // Not consumed, so the line edit still handles Enter itself.
            return false;
        case Qt::Key_Escape:
            // Escape is consumed only if it undid some typing; otherwise it goes on to the line
            // edit.
            if (edit_->text() != GetText()) {
                edit_->setText(GetText());
                return true;
            }
            return false;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TmMonth::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    // A purely horizontal scroll is left for the parent. Otherwise one event is one month,
    // whatever the size of its delta.
    if (steps == 0) {
        event->ignore();
        return;
    }
    BtnUpDown(steps > 0);
    event->accept();
}

} // namespace zelm
