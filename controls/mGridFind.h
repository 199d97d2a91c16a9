#pragma once

// The grid's find box (Ctrl+F): typing moves to the first row from the current one that holds the text,
// Enter or F3 to the next one; Esc closes it. Only the current row moves; the rows stay as they are.

#include <QWidget>

class QLineEdit;

namespace zelm {

class TmGrid;

class GridFindBox : public QWidget {
    Q_OBJECT
public:
    explicit GridFindBox(TmGrid* grid);
    QLineEdit* edit() const { return edit_; }
    void open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(bool next);
    TmGrid* grid_;
    QLineEdit* edit_;
};

} // namespace zelm
