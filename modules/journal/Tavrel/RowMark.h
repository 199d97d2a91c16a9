#pragma once

// The colour mark of a document row: 1 yellow, 2 green, 3 aqua, 4 red; any other mark paints nothing.

#include <QColor>
#include <QStyledItemDelegate>
#include <optional>
#include <utility>

namespace zelm {
class TmGrid;
}

namespace zelm::tavrel {

// Background and text colour of a mark; none for a mark without colours.
std::optional<std::pair<QColor, QColor>> MarkColors(int mark);

// Paints the rows of a grid in the colours of their Color value while enabled.
class RowMarkDelegate : public QStyledItemDelegate {
public:
    explicit RowMarkDelegate(TmGrid* grid);
    bool enabled = false;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TmGrid* grid_;
};

} // namespace zelm::tavrel
