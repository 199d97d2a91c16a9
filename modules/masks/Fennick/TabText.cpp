/*
 * Parses the text in one pass: characters collect in a cell, cells in a row, and endRow moves a
 * finished row to the result and resets the state.
 */
#include "TabText.h"

namespace zelm::fennick {

QList<QStringList> readTabText(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    // Tells an empty quoted cell from no cell at all, so a last line holding only "" still gives a
    // row.
    bool cellStarted = false;
    const qsizetype n = text.size();
    auto endRow = [&] {
        row.append(cell);
        rows.append(row);
        row.clear();
        cell.clear();
        cellStarted = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'"' && !cellStarted && cell.isEmpty()) {
            // A quoted cell: up to the quote that is not doubled; text after it joins the cell as typed.
            qsizetype j = i + 1;
            // Typed as "a""b" the cell becomes a"b; without a closing quote it runs to the end of
            // the text.
            for (; j < n; ++j) {
                if (text[j] != u'"') {
                    cell += text[j];
                } else if (j + 1 < n && text[j + 1] == u'"') {
                    cell += u'"';
                    ++j;
                } else {
                    break;
                }
            }
            i = j;
            cellStarted = true;
            continue;
        }
        if (c == u'\t') {
            row.append(cell);
            cell.clear();
            cellStarted = false;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is one line end; taken as two it would add a row with one empty cell.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (cellStarted || !cell.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

} // namespace zelm::fennick
