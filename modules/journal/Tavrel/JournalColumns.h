#pragma once

// The columns the journal shows for each document type: field, caption, width and how the cell and the
// footer show it.

#include <QList>
#include <QString>

namespace zelm::tavrel {

enum ColumnFlag : unsigned {
    Label = 1,        // read-only label, centred
    Money = 2,        // money editor, "########0.00"
    Sum = 4,          // sum in the footer
    Zero = 8,         // zero shown as empty text
    Hidden = 32,      // a column the user never sees: its caption is no text to translate
    NoCustomize = 64, // kept out of the user's column customisation
};

struct JournalColumn {
    QString field;
    QString caption;
    int width = 64;
    unsigned flags = 0;
};

struct ColumnContext {
    bool multiCurrency = false; // VALUTESINGLE off
    bool showBaseName = false;  // SHOWBASENAME on
    bool torgAgent = false;     // the kind's TORGAGENT on
};

// The hidden key column, and for Doc01 and DocHeader the hidden mark column.
QList<JournalColumn> CommonColumns(const QString& table);
// The columns of a type after the common ones; empty for a type the journal does not know.
QList<JournalColumn> TypeColumns(int type, const ColumnContext& context);
QList<JournalColumn> PostingColumns(const ColumnContext& context);
QList<JournalColumn> PersonMoveColumns();

} // namespace zelm::tavrel
