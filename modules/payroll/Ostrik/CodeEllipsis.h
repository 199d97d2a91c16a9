#pragma once

// The editor of a grid's code column with an ellipsis button beside the text: the button closes the
// editor without writing its text and asks the form to pick the code instead.

#include <QStyledItemDelegate>
#include <functional>

namespace zelm::ostrik {

class CodeEllipsisDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CodeEllipsisDelegate(std::function<void()> onEllipsis, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<void()> onEllipsis_;
};

} // namespace zelm::ostrik
