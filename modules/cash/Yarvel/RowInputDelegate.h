#pragma once
// Cells of the rows grid are edited as text and handed to the form, which checks the figure and runs the
// rules it sets off, as for the print tab's editors.
#include <QStyledItemDelegate>
#include <functional>

namespace zelm {
class TmGrid;
}

namespace zelm::yarvel {

class RowInputDelegate : public QStyledItemDelegate {
public:
    using Input = std::function<void(const QString& field, const QString& text)>;
    RowInputDelegate(TmGrid* grid, Input input);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TmGrid* grid_;
    Input input_;
};

} // namespace zelm::yarvel
