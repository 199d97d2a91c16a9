/*
 * Builds a read-only form for one personnel move and fills it from a single query. The constructor
 * walks the field table and makes one label per entry; prepare() later puts the query's columns
 * into those labels by position. The table and the select list therefore have to name the same
 * things in the same order.
 */
#include "TForm_Move.h"

#include "outside/common/ButtonRow.h"
#include "platform/Dialogs.h"
#include "platform/db/Query.h"
#include "runtime/ZelmLibDialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zelm::kasteva {

namespace {

struct Field {
    const char* name;
    const char* caption;
};

// Entry i receives column i of the select in prepare(): DateStart is entry 1 and gets column 1,
// the formatted date. Adding, removing or moving an entry needs the same change in the query, or
// values appear under the wrong captions.
const Field fields[] = {
    {"Person", "Сотрудник"},         {"DateStart", "Дата"},
    {"TypeMove", "Вид перемещения"}, {"Department", "Подразделение"},
    {"Position", "Должность"},       {"TypeSalary", "Тип оплаты"},
    {"Gra", "График работы"},        {"Category", "Категория"},
    {"Occupation", "Вид занятости"}, {"Stawka", "Ставка"},
};

} // namespace

TForm_Move::TForm_Move() {
    setObjectName(QStringLiteral("TForm_Move"));
    setWindowTitle(QStringLiteral("Перемещение сотрудника"));
    LangSection = QStringLiteral("Документы");
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const Field& f : fields) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(f.name));
        label->setMinimumWidth(320);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromUtf8(f.caption), label);
        // The append order is what prepare() relies on; the name is what shown() searches by.
        values_.append({QString::fromLatin1(f.name), label});
    }
    outer->addLayout(form);
    const auto buttons = outside::buttonRow(this, {{QStringLiteral("Закрыть"), QStringLiteral("Btn_Close")}});
    connect(buttons.buttons[0], &QPushButton::clicked, this, [this] { closeForm(); });
    outer->addLayout(buttons.layout);
}

bool TForm_Move::prepare() {
    if (!PD || PD->DocID.isBlank() || !connection())
        return false;
    db::Query q(*connection());
    q.setSql(QStringLiteral(
        "select dbo.ObjectTitle(1, m.PersonID), to_char(m.DateStart, 'DD.MM.YYYY'), dbo.ObjectTitle(1, "
        "m.TypeMoveId), "
        "dbo.ObjectTitle(1, m.DepartmentId), dbo.ObjectTitle(1, m.CodePositionId), "
        "dbo.ObjectTitle(1, m.TypeSalaryID), dbo.ObjectTitle(1, m.GraID), dbo.ObjectTitle(1, m.CategoryID), "
        "dbo.ObjectTitle(1, m.TypeOccupationId), m.Stawka::text from dbo.PersonMove m where m.Rowguid = "
        "$1::uuid"));
    // The record's id is bound as $1 and cast to uuid by the server, so text that is no uuid ends
    // in the error branch below, not in the "not found" one.
    q.setParams({PD->DocID});
    if (!q.open()) {
        showError(this, SqlErrorText(q.lastError(), QString()));
        return false;
    }
    if (q.rowCount() == 0) {
        showInfo(this, QStringLiteral("Перемещение сотрудника не найдено"));
        return false;
    }
    for (int i = 0; i < values_.size(); ++i)
        values_[i].second->setText(q.value(i).toString());
    return true;
}

// The match is exact and case-sensitive, and before prepare() has filled the labels a known field
// also gives an empty string.
QString TForm_Move::shown(const QString& field) const {
    for (const auto& [name, label] : values_)
        if (name == field)
            return label->text();
    return QString();
}

} // namespace zelm::kasteva
