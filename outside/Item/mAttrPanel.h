#pragma once

// The attribute list of one owner: a grid of names, titles and values in which the user edits a value
// and the value is stored when the edit is committed.

#include "F_Attributes.h"

#include "platform/db/Connection.h"

#include <QTableWidget>
#include <QWidget>
#include <deque>
#include <utility>
#include <vector>

namespace zelm::item {

// The grid; it can commit an editor that is still open, so that closing a window loses no typing.
class TmAttrTable : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
    void commitOpenEditor();
};

class TmAttrPanel : public QWidget {
    Q_OBJECT
public:
    enum Column { ColName, ColTitle, ColValue };

    TmAttrPanel(db::Connection& connection, const Variant& owner, const QString& key, QWidget* parent);

    // Reads the attributes again; false after a database error (shown to the user).
    bool load();
    // Stores the text typed for the attribute of that row ("1"/"0" for a logical). A text that is no
    // value of the attribute's kind is refused with a message; the row then shows the stored value.
    bool commit(int row, const QString& text);
    // Commits an edit still open or waiting; called before the window closes.
    void flush();

    int rowOf(const QString& name) const;
    const std::vector<Attribute>& attributes() const { return rows_; }
    TmAttrTable* table() const { return table_; }

private:
    void showRow(int row);
    void onItemChanged(QTableWidgetItem* item);

    db::Query q_;
    Variant owner_;
    QString key_;
    std::vector<Attribute> rows_;
    TmAttrTable* table_;
    bool showing_ = false;
    // Edits the grid handed over, stored in order once the editor has closed (a message box must not
    // open while the editor still holds the focus).
    std::deque<std::pair<int, QString>> pending_;
};

} // namespace zelm::item
