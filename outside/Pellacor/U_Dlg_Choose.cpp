/*
 * Lists the entries in the order given and keeps the object of the current line as the answer,
 * which the caller reads through chosen() after the modal run ends.
 */
#include "U_Dlg_Choose.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace zelm::pellacor {

QString entryText(const QString& code, const QString& title) {
    return title.isEmpty() ? code : QStringLiteral("%1 — %2").arg(code, title);
}

TDlg_Choose::TDlg_Choose(const QString& caption, std::vector<Entry> entries)
    : entries_(std::move(entries)), V_Choose(new QListWidget(this)) {
    setObjectName(QStringLiteral("TDlg_Choose"));
    setWindowTitle(caption);
    resize(420, 480);
    V_Choose->setObjectName(QStringLiteral("V_Choose"));
    // Line i shows entries_[i]; choose() relies on this, so the list must not be sorted or
    // filtered on its own.
    for (const Entry& e : entries_)
        V_Choose->addItem(entryText(e.code, e.title));
    if (V_Choose->count())
        V_Choose->setCurrentRow(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(V_Choose);
    connect(V_Choose, &QListWidget::itemActivated, this, &TDlg_Choose::choose);
}

void TDlg_Choose::choose() {
    const int row = V_Choose->currentRow();
    // An empty list has current row -1, so chosen_ stays Null and the dialog just closes.
    if (row >= 0 && row < int(entries_.size()))
        chosen_ = entries_[size_t(row)].object;
    closeForm();
}

void TDlg_Choose::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        closeForm();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

} // namespace zelm::pellacor
