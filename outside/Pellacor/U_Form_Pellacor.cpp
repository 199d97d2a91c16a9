/*
 * Shows the members of one mask in a table and turns the buttons into writes through the F_Mask
 * functions. prepare() has to run first, because the query and the widgets do not exist before it.
 * members_ holds the last successful read, and table row i shows members_[i], so the current row
 * serves as an index into it. After a write the list is read again rather than patched, which also
 * brings in changes made by other users.
 */
#include "U_Form_Pellacor.h"

#include "U_Dlg_Choose.h"

#include "outside/common/FormCalls.h"
#include "outside/common/Guarded.h"
#include "platform/Modal.h"
#include "platform/db/Query.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelm::pellacor {

TForm_Pellacor::TForm_Pellacor(MaskKey key, QWidget* parent) : TModuleForm(parent), key_(std::move(key)) {
    setObjectName(QStringLiteral("TForm_Pellacor"));
}

TForm_Pellacor::~TForm_Pellacor() = default;

bool TForm_Pellacor::prepare() {
    db::Connection* connection = outside::requireConnection(this);
    if (!connection)
        return false;
    if (const QString problem = keyProblem(key_); !problem.isEmpty()) {
        showInfo(this, problem);
        return false;
    }
    q_ = std::make_unique<db::Query>(*connection);

    auto* tools = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Добавить"), this);
    add->setObjectName(QStringLiteral("Btn_Add"));
    Btn_Del = new QPushButton(QStringLiteral("Удалить"), this);
    Btn_Del->setObjectName(QStringLiteral("Btn_Del"));
    Btn_Up = new QPushButton(QStringLiteral("Вверх"), this);
    Btn_Up->setObjectName(QStringLiteral("Btn_Up"));
    Btn_Down = new QPushButton(QStringLiteral("Вниз"), this);
    Btn_Down->setObjectName(QStringLiteral("Btn_Down"));
    for (QPushButton* b : {add, Btn_Del, Btn_Up, Btn_Down})
        tools->addWidget(b);
    tools->addStretch();
    V_Msk = new QTableWidget(0, 3, this);
    V_Msk->setObjectName(QStringLiteral("V_Msk"));
    V_Msk->setHorizontalHeaderLabels(
        {QStringLiteral("№"), QStringLiteral("Код"), QStringLiteral("Наименование")});
    V_Msk->horizontalHeader()->setStretchLastSection(true);
    V_Msk->verticalHeader()->hide();
    V_Msk->setEditTriggers(QAbstractItemView::NoEditTriggers);
    V_Msk->setSelectionBehavior(QAbstractItemView::SelectRows);
    V_Msk->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(tools);
    layout->addWidget(V_Msk);
    connect(add, &QPushButton::clicked, this, &TForm_Pellacor::chooseAndAdd);
    connect(Btn_Del, &QPushButton::clicked, this, &TForm_Pellacor::removeCurrent);
    connect(Btn_Up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(Btn_Down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    // Buttons follow every change of the current cell, whether it comes from the user or from
    // reload().
    connect(V_Msk, &QTableWidget::currentCellChanged, this, &TForm_Pellacor::showButtons);
    return reload();
}

// A width notice ends here with 0; other notices go to the base class.
qint64 TForm_Pellacor::onNotice(int wParam, qint64 lParam) {
    if (outside::takeWidthNotice(this, wParam, lParam))
        return 0;
    return TModuleForm::onNotice(wParam, lParam);
}

bool TForm_Pellacor::reload(const Variant& current) {
    // The rows are read into a local list first, so a failed read leaves members_ and the table as
    // they were.
    std::vector<Member> members;
    if (!outside::guarded(this, [&] { members = readMembers(*q_, key_.mask, key_.owner); }))
        return false;
    // members_ is replaced before the table is resized, because resizing can move the current cell
    // and so call showButtons(), which checks the row against members_.
    members_ = std::move(members);
    V_Msk->setRowCount(int(members_.size()));
    // Without a match the first row becomes current; in an empty list -1 leaves no current cell.
    int currentIndex = members_.empty() ? -1 : 0;
    for (int i = 0; i < int(members_.size()); ++i) {
        const Member& m = members_[size_t(i)];
        V_Msk->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
        V_Msk->setItem(i, 1, new QTableWidgetItem(m.code));
        V_Msk->setItem(i, 2, new QTableWidgetItem(m.title));
        if (!current.isBlank() && m.row.toString().compare(current.toString(), Qt::CaseInsensitive) == 0)
            currentIndex = i;
    }
    V_Msk->setCurrentCell(currentIndex, 1);
    // Called directly as well, since the signal stays silent when the current cell does not
    // change: if row 0 stays current while the list grows from one member to two, Btn_Down still
    // has to be enabled.
    showButtons();
    return true;
}

// Gives a blank Variant when no row is current, which moveCurrent() tests for.
Variant TForm_Pellacor::currentRow() const {
    const int i = V_Msk->currentRow();
    return i >= 0 && i < int(members_.size()) ? members_[size_t(i)].row : Variant();
}

// With three members, row 0 allows removing and moving down, row 1 everything, and row 2 removing
// and moving up. Without a current row all three buttons are off.
void TForm_Pellacor::showButtons() {
    const int i = V_Msk->currentRow();
    const bool any = i >= 0 && i < int(members_.size());
    Btn_Del->setEnabled(any);
    Btn_Up->setEnabled(any && i > 0);
    Btn_Down->setEnabled(any && i + 1 < int(members_.size()));
}

bool TForm_Pellacor::chooseAndAdd() {
    std::vector<Entry> offered;
    if (!outside::guarded(this, [&] { offered = readObjects(*q_, key_.memberClass); }))
        return false;
    // An object is left out if either its id or its code matches a member, so a second object with
    // a code already in the list is not offered. The comparison uses the last list read.
    std::erase_if(offered, [&](const Entry& e) {
        return std::any_of(members_.begin(), members_.end(), [&](const Member& m) {
            return m.object.toString().compare(e.object.toString(), Qt::CaseInsensitive) == 0 ||
                   m.code.compare(e.code, Qt::CaseInsensitive) == 0;
        });
    });
    if (offered.empty()) {
        showInfo(this, QStringLiteral("Нет объектов класса «%1», которых ещё нет в списке")
                           .arg(key_.memberClass.toString()));
        return false;
    }
    TDlg_Choose chooser(QStringLiteral("Добавить в список"), std::move(offered));
    runModal(&chooser);
    // Closing the chooser without a choice leaves Null, and nothing is written.
    return !chooser.chosen().isNull() && addMember(chooser.chosen());
}

bool TForm_Pellacor::addMember(const Variant& object) {
    if (!outside::guarded(this, [&] { pellacor::addMember(*q_, key_.mask, key_.owner, object); }))
        return false;
    reload();
    // The server numbers a new row after the last one, so the added member is looked for in the
    // last table row.
    V_Msk->setCurrentCell(V_Msk->rowCount() - 1, 1);
    return true;
}

bool TForm_Pellacor::removeCurrent() {
    const int i = V_Msk->currentRow();
    if (i < 0 || i >= int(members_.size()))
        return false;
    const Member m = members_[size_t(i)];
    if (!confirm(this, QStringLiteral("Удалить «%1» из списка?").arg(entryText(m.code, m.title))))
        return false;
    if (!outside::guarded(this, [&] { removeMember(*q_, m.row); }))
        return false;
    // The member that followed takes the removed one's place; at the end, the one before it.
    const size_t n = members_.size();
    // The neighbour is taken from members_ before reload() replaces it. With A, B, C, removing B
    // (i = 1) gives C, and removing C (i = 2) gives B; removing the only member gives a blank, and
    // reload() finds the list empty.
    const Variant neighbour = size_t(i) + 1 < n ? members_[size_t(i) + 1].row
                              : i > 0           ? members_[size_t(i) - 1].row
                                                : Variant();
    reload(neighbour);
    return true;
}

bool TForm_Pellacor::moveCurrent(int delta) {
    const Variant row = currentRow();
    if (row.isBlank())
        return false;
    if (!outside::guarded(this, [&] { moveMember(*q_, key_.mask, key_.owner, row, delta); }))
        return false;
    // Passing the moved row keeps it current at its new place, so pressing the button again moves
    // the same member further.
    return reload(row);
}

} // namespace zelm::pellacor
