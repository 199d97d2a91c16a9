#pragma once

// The code and title editors of the cards: a line editor bound to one field of the card's row. Typing
// asks the card to put the row into edit state (or to insert the row of an empty card) and writes the
// text into the field at once; the row is stored only when the card posts it. A closed row cannot be
// edited.

#include "platform/db/Dataset.h"

#include <QLineEdit>
#include <QPointer>
#include <functional>

namespace zelm::qiv {

class TDbEdit : public QLineEdit {
public:
    TDbEdit(const QString& objectName, QWidget* parent);

    // The dataset and field; beginEdit puts the row into edit or insert state and answers whether it did.
    void bind(db::Dataset* dataset, const QString& field, std::function<bool()> beginEdit);
    // Shows the field of the current row again.
    void refresh();

private:
    void typed(const QString& text);

    QPointer<db::Dataset> dataset_;
    QString field_;
    std::function<bool()> beginEdit_;
    bool writing_ = false;
};

} // namespace zelm::qiv
