#pragma once

// The statements that read the journal of a kind and period: one per document table (and for Doc01 per
// type group), each returning the rows with their titles, marks and sums computed by the server in the
// same statement. Every value is a parameter.

#include "platform/Variant.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace zelm::tavrel {

enum class JournalTable { Doc01, UnAct, Doc350, DocHeader, HDP03, RLS01, PersonMove, Unknown };

JournalTable TableOf(const QString& docTable);

struct LoadContext {
    int type = 0;
    QString kindId;             // the focused kind (for personnel moves the move type)
    QDate d1, d2;               // the period, both days included
    QDate workMonth;            // first day of the working date's month
    QString ownLogin;           // empty: every user's documents
    QStringList shopOperations; // texts of TypePay 0 to 6 of type 17, translated
};

struct JournalStatement {
    QString sql;
    std::vector<Variant> params;
    // The order of the rows, which together tell them apart: the journal reads them a page at a time in it
    // (the statement itself leaves them unordered). Empty: every row at once, in the statement's order.
    QStringList orderKeys;
    bool isValid() const { return !sql.isEmpty(); }
};

// The statement of a table and type; invalid for a type the journal does not know.
JournalStatement JournalQuery(JournalTable table, const LoadContext& context);

// The first rows of a kind and period in the journal's order, without titles: what opening the journal is
// measured against.
JournalStatement BareDoc01Query(const LoadContext& context, int rows);

} // namespace zelm::tavrel
