#pragma once

// Cells of an editable grid are edited as text and handed to the form, which checks the value and runs
// the rules it sets off. A column may carry a picker button in its editor: pressing it ends the edit and
// asks the form to open the column's picker.

#include <QStyledItemDelegate>
#include <functional>

namespace zelm {

class TmGrid;

class GridInputDelegate : public QStyledItemDelegate {
public:
    using Input = std::function<void(const QString& field, const QString& text)>;
    using HasButton = std::function<bool(const QString& field)>;
    using Button = std::function<void(const QString& field)>;

    GridInputDelegate(TmGrid* grid, Input input, HasButton hasButton = {}, Button button = {});

    // Enter in an editor writes the cell and, by default, the row; off, the row stays in edit until the
    // form writes it.
    void setSubmitOnEnter(bool on) { submitOnEnter_ = on; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QString fieldOf(const QModelIndex& index) const;

    TmGrid* grid_;
    Input input_;
    HasButton hasButton_;
    Button button_;
    bool submitOnEnter_ = true;
};

} // namespace zelm
