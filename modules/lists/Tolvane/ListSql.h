#pragma once

// The document lists by type: the columns each type shows and the statement that reads a kind's documents
// of a period, titles, states and sums computed by the server in the same statement. Every value is a
// parameter; the table a type names is quoted as an identifier.

#include "platform/Variant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace zelm::tolvane {

enum class ListTable { Doc01, DocHeader, Doc350, Other };
ListTable TableOf(const QString& docTable);

// The document list (list window) or the related-document window: a few types differ between them.
enum class ListVariant { List, Related };

enum ColumnFlag : unsigned {
    Label = 1,  // value shown as a centred label
    Sum = 2,    // footer sum
    AsIs = 4,   // caption not translated
    Hidden = 8, // key columns the user never sees
    Money = 16, // "########0.00"
};

struct ListColumn {
    QString field;
    QString caption;
    int width = 64;
    unsigned flags = 0;
};

struct ListContext {
    ListVariant variant = ListVariant::List;
    int type = 0;
    QString docTable; // DOCTABLE of the type, as the settings hold it
    QString kindId;   // the current kind
    QDate d1, d2;     // the period, both days included
    Variant contrId;  // counterparty filter; Null or blank for none
    // Balance-based list of types 313 and 330 (list window): the caller's type text and document.
    QString callerTypeDoc;
    Variant callerDocId;
    QDate callerDocMonth; // first day of the month of the caller's Doc01 document; invalid when none
    // Related-document window: the master and its type.
    Variant masterId;
    int masterType = 0;
};

struct ListStatement {
    QString sql;
    std::vector<Variant> params;
    QStringList orderKeys;    // the page order, which tells the rows apart
    bool toClipboard = false; // the statement's text goes to the clipboard before it runs
};

// The hidden key columns and the columns of the type; only the hidden ones for the generic list.
QList<ListColumn> ListColumns(const ListContext& cx);
// Whether a type has a fixed column set (else the generic list).
bool HasFixedList(const ListContext& cx);
ListStatement ListQuery(const ListContext& cx);

} // namespace zelm::tolvane
