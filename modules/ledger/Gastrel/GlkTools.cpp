/*
 * Supplies the widgets and small helpers the ledger tabs have in common. The builders create each
 * widget under the given parent with its shared settings and set the object name the caller
 * passes. HostBusy brackets a load: its constructor and destructor send the paired notices, so it
 * has to live in the scope that does the loading.
 */
#include "GlkTools.h"

#include "controls/ShippedIcons.h"
#include "controls/mDateEdit.h"
#include "controls/mGrid.h"
#include "runtime/TModuleForm.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>

namespace zelm::gastrel {

namespace {

// Empties its edit on a double click.
class ClearOnDoubleClick : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick)
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                // Returning true ends the event here, so the edit does not also run its own
                // double-click selection.
                edit->clear();
                return true;
            }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

const QString& glkSection() {
    static const QString section = QStringLiteral("Бухгалтерия");
    return section;
}

Variant isoDate(const QDate& d) {
    return Variant(d.toString(Qt::ISODate));
}

QWidget* toolPanel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);
    return panel;
}

TmGrid* dataGrid(QWidget* parent, const char* name) {
    auto* grid = new TmGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setReadOnly(true);
    grid->setFooterVisible(true);
    return grid;
}

TmDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new TmDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setToolTip(QStringLiteral("Дата документа"));
    d->setMinimumWidth(110);
    return d;
}

QLineEdit* pickerEdit(QWidget* parent, const char* name, std::function<void()> pick) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(80);
    QAction* button = edit->addAction(shippedIcon(ShippedIcon::Find), QLineEdit::TrailingPosition);
    button->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Button"));
    // The edit is the context object, so the connection ends with it. pick must not be empty,
    // because it is called unchecked.
    QObject::connect(button, &QAction::triggered, edit, [pick = std::move(pick)] { pick(); });
    edit->installEventFilter(new ClearOnDoubleClick(edit));
    return edit;
}

// At width 100 a press at 75 rounds to 75 and loads, while 75.5 rounds to 76 and counts as the
// arrow. The width test prevents a division by zero.
bool pressOnArrow(const QWidget* button, const QMouseEvent* event) {
    return event->button() == Qt::LeftButton && button->width() > 0 &&
           qRound(event->position().x() * 100.0 / button->width()) >= 76;
}

// Without srm the handle is 0 and both notices are still sent.
HostBusy::HostBusy(const VarSrm* srm) : host_(srm ? srm->FrmHnd.toInt64() : 0) {
    sendNotice(host_, notice::Work, 0);
}

HostBusy::~HostBusy() {
    sendNotice(host_, notice::Work, 1);
}

} // namespace zelm::gastrel
