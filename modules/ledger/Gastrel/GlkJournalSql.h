#pragma once

// The statements of the ledger window's posting journal, journal-orders and chess sheet. Plain text with
// $n parameters, so the benchmark runs exactly what the window runs.

#include <QString>
#include <QStringList>

namespace zelm::gastrel {

// The postings of a date range ($1 first day, $2 last day, both included), by date, number and key, with
// their own columns and the identifiers their titles come from (Un_1_ID, Cor_1_ID, QivID, ChzID and the
// posting's currency number Valute_Num; PostingNames makes the titles). Optional filters, each a further
// parameter in this order: the document kind, the account code, the correspondent account code.
QString postingJournalSql(bool kind, bool unit, bool cor);

// The check lists of the posting journal over the same range, with the same columns.
enum class PostingCheck {
    Unbalanced,   // postings of documents whose debits and credits differ (opening balances aside)
    NotActive,    // the same with the opening balances
    Inactive,     // postings of documents that are not activated
    WithoutSource // postings whose document does not exist
};
QString postingCheckSql(PostingCheck check);

// Journal-orders. One pass over an account's postings ($3) gives what a journal-order needs, per row key
// DD (day, or month with months) and correspondent CorID: the turnovers pd, pc and moved (in the account's
// currency; as text) of the rows' range ($1 the day or month before the first row, $2 the last day) with
// the chosen analytics ($4, $5, or null; Null turnovers where none), and whether the correspondent is a
// debit one (D: an account credited against it, its code DCor) or a credit one (C, CCor) over the days
// from $6 to $2, the same on every row of the correspondent. Rows come in the order of the debit codes;
// CRank orders the credit ones.
QString orderTurnoversSql(bool months);
// The members of a journal's mask LISTCRT (debit) or LISTDBT (credit) by their place ($1 the journal).
QString orderMaskCorrespondentsSql(bool debit);
// One row per day (or month) of a journal-order: $1 the period start (the row that carries the opening),
// $2 its end, $3 the account, $4 and $5 the first and second analytic object or null, $6 and $7 the
// debit and credit correspondents as uuid arrays (columns D_2.., C_2..), $8..$12 the turnovers read by
// orderTurnoversSql as arrays (DD date[], CorID uuid[], pd, pc, moved numeric[]).
QString journalOrderSql(bool months, int debitCount, int creditCount);
// The documents behind a row: $1 the account, $2 the row's day (or month), $3 the journal whose
// LISTCRT limits the correspondents, or null.
QString journalOrderDocumentsSql(bool months);

// The chess sheet. First the debit (or credit) turnovers of the range ($1, $2) per account and
// corresponding account (UnitID, CorID, Unit, S as text), the accounts in the order of their codes (Code);
// the postings are read once. Then those pairs ($1 accounts, $2 corresponding accounts, $3 codes, $5 sums,
// as arrays) turned into one row per account with its turnovers against the accounts given as an array
// ($4) in columns A_1.., and the row total A_Sum.
QString chessPairsSql(bool debit);
QString chessSheetSql(int accountCount);
// A PostgreSQL array literal of the values, each quoted; a null QString is a Null element.
QString arrayLiteral(const QStringList& values);

} // namespace zelm::gastrel
