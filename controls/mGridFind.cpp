/*
 * Turns typing, buttons and keys into searches of the grid, which moves its current row itself.
 * They all meet in search(), which also colours the edit by the result. The box starts hidden and
 * waits for open(); closing it hands the focus back to the view.
 */
#include "mGridFind.h"

#include "ControlTexts.h"
#include "mGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

namespace zelm {

GridFindBox::GridFindBox(TmGrid* grid) : QWidget(grid), grid_(grid) {
    setObjectName(QStringLiteral("FindBox"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(ControlText("Найти:"), this));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("FindText"));
    edit_->installEventFilter(this);
    row->addWidget(edit_, 1);
    auto* next = new QToolButton(this);
    next->setObjectName(QStringLiteral("FindNext"));
    next->setText(ControlText("Далее"));
    row->addWidget(next);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("FindClose"));
    close->setText(QStringLiteral("✕"));
    row->addWidget(close);
    // Typing searches from the current row inclusive, so a longer text stays on the row while it
    // still matches. textEdited ignores text set by code.
    connect(edit_, &QLineEdit::textEdited, this, [this] { search(false); });
    connect(next, &QToolButton::clicked, this, [this] { search(true); });
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        grid_->view()->setFocus();
    });
    hide();
}

void GridFindBox::open() {
    show();
    edit_->setFocus();
    // The old text is selected so that typing replaces it.
    edit_->selectAll();
}

void GridFindBox::search(bool next) {
    const QString text = edit_->text();
    QPalette pal = edit_->palette();
    // Starts from the box's own colour, since the edit's palette may still hold the red of a
    // failed search. An empty text therefore clears the red without searching.
    pal.setColor(QPalette::Base, palette().color(QPalette::Base));
    if (!text.isEmpty()) {
        const bool found = next ? grid_->findNext(text) : grid_->findFrom(text, true);
        if (!found)
            pal.setColor(QPalette::Base, QColor(255, 210, 210));
    }
    edit_->setPalette(pal);
}

// Sees the edit's keys before the edit does; returning true keeps them from it.
bool GridFindBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F3) {
            search(true);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hide();
            grid_->view()->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            // The focus moves to the view, where further arrow presses go; false lets the edit
            // have this one as well.
            grid_->view()->setFocus();
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelm
