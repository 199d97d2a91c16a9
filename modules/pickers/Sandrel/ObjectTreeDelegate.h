#pragma once

// Rows of the object tree coloured by their depth: green, blue and navy for the first three levels
// below the top, white while selected in the focused tree.

#include <QStyledItemDelegate>

namespace zelm::sandrel {

class ObjectTreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text colour of a row at that depth; invalid for the style's own.
    static QColor levelColour(int level, bool selectedInFocus);
    // Columns whose text is centred.
    void setCentred(QList<int> columns) { centred_ = std::move(columns); }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QList<int> centred_;
};

} // namespace zelm::sandrel
