#pragma once

// A date field a person can type into: on focus the whole date is selected, and typing over it enters a
// whole date, day, month and year in turn ("18122026" or "18.12.2026").

#include <QDateEdit>

namespace zelm {

class TmDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TmDateEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool wholeSelected() const;
    // The click that gave the focus keeps the whole date selected.
    bool selectOnRelease_ = false;
    // The last digit filled a part and the next part is current.
    bool advanced_ = false;
};

} // namespace zelm
