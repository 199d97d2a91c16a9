#pragma once

// A rich-text editor bound to the text of one owner and field: bold, italic and underline on a small
// tool bar, the text loaded from and stored to VarTvl.

#include "platform/Variant.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QWidget>

class QTextEdit;
class QToolButton;

namespace zelm::rtf {

class TmRtfEditor : public QWidget {
    Q_OBJECT
public:
    TmRtfEditor(db::Connection& connection, const Variant& owner, const QString& field, QWidget* parent);

    // Reads the stored text; false after a database error (shown to the user).
    bool load();
    // Stores the text when it changed since it was loaded or stored. A failure is shown and the text
    // stays in the editor, still marked as changed.
    bool store();
    bool isModified() const;

    QTextEdit* textEdit() const { return C_Text; }

private:
    QToolButton* formatButton(const QString& text, const QString& name, const QString& hint);
    void showFormat();

    db::Query q_;
    Variant owner_;
    QString field_;
    QTextEdit* C_Text;
    QToolButton* Btn_Bold;
    QToolButton* Btn_Italic;
    QToolButton* Btn_Underline;
};

} // namespace zelm::rtf
