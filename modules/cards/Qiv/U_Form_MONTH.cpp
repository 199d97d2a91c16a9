/*
 * Extends the base card with three plain columns and two text attributes of a month. The
 * constructor sets the options and captions; buildCard then makes the editors on the page that
 * already holds C_Code. DBEditEh1 to DBEditEh3 are bound to columns of Q_Object(), while C_Rod and
 * C_RodAlt go through Q_Var() and find their object by its RowGuid.
 */
#include "U_Form_MONTH.h"

#include "controls/mTvl.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>

namespace zelm::qiv {

namespace {
CardOptions monthOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("MONTH");
    o.ctrlDAttributes = true;
    return o;
}
} // namespace

TCardForm* newForm_MONTH() {
    return new TForm_MONTH;
}

TForm_MONTH::TForm_MONTH() : TCardForm(monthOptions()) {
    setObjectName(QStringLiteral("TForm_MONTH"));
    setWindowTitle(QStringLiteral("Месяцы"));
    // The label is found by its object name; if there is none, the caption stays as it was.
    if (auto* label = findChild<QLabel*>(QStringLiteral("L_C_Title")))
        label->setText(QStringLiteral("Основное название"));
    resize(560, 260);
}

void TForm_MONTH::buildCard() {
    QWidget* page = C_Code->parentWidget();
    const auto dbEdit = [&](const char* name, const char* field) {
        auto* e = new TDbEdit(QString::fromLatin1(name), page);
        e->bind(&Q_Object(), QString::fromLatin1(field), [this] { return editRow(); });
        return e;
    };
    DBEditEh1 = dbEdit("DBEditEh1", "ShortTitle");
    DBEditEh2 = dbEdit("DBEditEh2", "TitleAlt");
    DBEditEh3 = dbEdit("DBEditEh3", "ShortTitleAlt");
    // mVarName picks the attribute, so two editors bound to the same RowGuid show different
    // values.
    const auto textEdit = [&](const char* name, const char* attribute) {
        auto* e = new TmTvl(page);
        e->setObjectName(QString::fromLatin1(name));
        e->mVarName = QString::fromLatin1(attribute);
        e->mType = 1;
        e->DataSet = &Q_Var();
        e->bind(&Q_Object(), QStringLiteral("RowGuid"));
        return e;
    };
    C_Rod = textEdit("C_Rod", "RODMONTH");
    C_RodAlt = textEdit("C_RodAlt", "RODMONTHALT");
    addField(QStringLiteral("Сокращение"), DBEditEh1, 1, 0);
    addField(QStringLiteral("2-й язык"), DBEditEh2, 1, 1, 2);
    addField(QStringLiteral("Сокращение"), DBEditEh3, 1, 3);
    addField(QStringLiteral("Родительный падеж"), C_Rod, 2, 0, 2);
    addField(QStringLiteral("Родительный падеж (2-й язык)"), C_RodAlt, 2, 2, 2);
    fieldGrid()->setRowStretch(6, 1);
}

// The frame watches every event of the card; entering any of the titles selects the main title.
bool TForm_MONTH::eventFilter(QObject* watched, QEvent* event) {
    // The filter runs before the field has handled its own focus event, so the selection is
    // queued; made at once, it could be undone by that handling.
    if (event->type() == QEvent::FocusIn &&
        (watched == C_Title || watched == DBEditEh1 || watched == DBEditEh2 || watched == DBEditEh3))
        QMetaObject::invokeMethod(C_Title, &QLineEdit::selectAll, Qt::QueuedConnection);
    return TCardForm::eventFilter(watched, event);
}

} // namespace zelm::qiv
