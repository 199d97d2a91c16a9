#pragma once

// A line editor bound to one field of the dialog's row: it shows the field's text, and a finished edit
// whose text differs from what it showed is handed to the dialog, which writes the field. An editor may
// carry a picker button and react to a double click.

#include <QLineEdit>
#include <functional>

class QAction;

namespace zelm::ulmaro {

class FieldEdit : public QLineEdit {
public:
    FieldEdit(const QString& objectName, const QString& fieldName, QWidget* parent);

    const QString& fieldName() const { return field_; }
    void showValue(const QString& text);
    bool changed() const { return text() != shown_; }
    void revert() { setText(shown_); }

    // The picker button (named after the editor with "_Btn"), made on first use.
    QAction* picker();

    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString field_;
    QString shown_;
    QAction* picker_ = nullptr;
};

} // namespace zelm::ulmaro
