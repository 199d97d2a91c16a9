/*
 * Shows the objects of a class as lines with ticks and writes the ticks back as mask rows.
 * prepare() must succeed before save() is called, since it creates the query, the entries and the
 * list. Line i of the list belongs to entries_[i], and save() pairs them by that index. The
 * direction decides which side of each pair is the fixed object in key_.owner and which is the
 * listed one.
 */
#include "U_Dlg_Msk.h"

#include "U_Dlg_Choose.h"

#include "outside/common/ButtonRow.h"
#include "outside/common/Guarded.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetSql.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QSet>
#include <QVBoxLayout>

namespace zelm::pellacor {

namespace {

// QSet compares strings exactly, so ids are brought to upper case before they are stored or looked
// up; otherwise one GUID in two spellings would lose its tick.
QString idKey(const Variant& id) {
    return id.toString().toUpper();
}

} // namespace

TDlg_Msk::TDlg_Msk(MaskKey key, Direction direction) : key_(std::move(key)), direction_(direction) {
    setObjectName(QStringLiteral("TDlg_Msk"));
    resize(440, 520);
}

TDlg_Msk::~TDlg_Msk() = default;

// The key is checked and all data read before the first widget is made, so a failure returns false
// without a half-built dialog.
bool TDlg_Msk::prepare() {
    db::Connection* connection = outside::requireConnection(this);
    if (!connection)
        return false;
    if (const QString problem = keyProblem(key_); !problem.isEmpty()) {
        showInfo(this, problem);
        return false;
    }
    q_ = std::make_unique<db::Query>(*connection);
    QSet<QString> ticked;
    QString title;
    if (!outside::guarded(this, [&] {
            entries_ = readObjects(*q_, key_.memberClass);
            if (direction_ == Direction::Members) {
                for (const Member& m : readMembers(*q_, key_.mask, key_.owner))
                    ticked.insert(idKey(m.object));
            } else {
                // In this direction key_.owner holds the member object, so it is passed as the
                // member and the owners found are ticked.
                for (const Variant& owner : ownersHolding(*q_, key_.mask, key_.owner))
                    ticked.insert(idKey(owner));
            }
            // An object without a title is named by its code in the caption.
            title = fds::openValue(*q_,
                                   QStringLiteral("select coalesce(Title, Code::text) from dbo.Object where "
                                                  "RowGuid = $1::uuid"),
                                   {key_.owner})
                        .toString();
        }))
        return false;
    setWindowTitle(QStringLiteral("Список %1: %2").arg(key_.mask.toString(), title));

    V_Check = new QListWidget(this);
    V_Check->setObjectName(QStringLiteral("V_Check"));
    for (const Entry& e : entries_) {
        auto* item = new QListWidgetItem(entryText(e.code, e.title), V_Check);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(idKey(e.object)) ? Qt::Checked : Qt::Unchecked);
    }
    if (V_Check->count())
        V_Check->setCurrentRow(0);
    const auto row = outside::buttonRow(this, {{QStringLiteral("Сохранить"), QStringLiteral("Btn_Save")},
                                               {QStringLiteral("Отмена"), QStringLiteral("Btn_Cancel")}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(V_Check);
    layout->addLayout(row.layout);
    connect(row.buttons[0], &QPushButton::clicked, this, &TDlg_Msk::save);
    connect(row.buttons[1], &QPushButton::clicked, this, &TDlg_Msk::closeForm);
    return true;
}

// Every line is sent, ticked or not, because an unticked one may have to remove a row. For members
// with A ticked and B not, the pairs are (owner, A, true) and (owner, B, false). Members outside
// the listed class are not sent and stay as they are.
bool TDlg_Msk::save() {
    std::vector<Membership> memberships;
    for (int i = 0; i < int(entries_.size()); ++i) {
        const bool wanted = V_Check->item(i)->checkState() == Qt::Checked;
        const Variant& listed = entries_[size_t(i)].object;
        if (direction_ == Direction::Members)
            memberships.push_back({key_.owner, listed, wanted});
        else
            memberships.push_back({listed, key_.owner, wanted});
    }
    if (!outside::guarded(this, [&] { storeMemberships(*q_, key_.mask, memberships); }))
        return false;
    closeForm();
    return true;
}

void TDlg_Msk::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closeForm();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

} // namespace zelm::pellacor
