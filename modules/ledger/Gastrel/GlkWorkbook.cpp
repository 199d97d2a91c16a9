/*
 * Copies what a grid shows into the cells of a spreadsheet. The four fill functions share one
 * layout: title texts, a header of merged blocks, the grid's shown rows in their order, then a row
 * of footer totals directly below. Two of them derive the header from the visible columns, while
 * the trial balance and the correspondence have fixed columns read by field name. Row positions
 * are computed from running counters that start at 1, and the sheet belongs to the caller, who
 * gets it back filled but not saved.
 */
#include "GlkWorkbook.h"

#include "controls/mGrid.h"
#include "platform/db/Dataset.h"
#include "runtime/U_Excel.h"

#include <algorithm>

namespace zelm::gastrel {

namespace {

// A block of the sheet: merged, borders when asked, centred both ways, font 9, wrapped, the text.
void block(xlsx::Sheet& sheet, int row, int col, int rows, int cols, const QString& text, bool border) {
    XlRangeSet(sheet, XlCellAddress(sheet, row, col, rows, cols), text, border, true, 1, 1, 9);
}

// Breaks each element of the title path again at line breaks, so a two-line title counts as two
// header levels in the same way as one split into a path.
QStringList titleParts(const TmGrid& grid, const TmGridColumn* c) {
    QStringList parts;
    for (const QString& p : grid.titlePath(c))
        parts << p.split(u'\n');
    return parts;
}

// The sheet counts rows and columns from 0; the layouts here from 1, as the spreadsheet does.
void put(xlsx::Sheet& sheet, int row, int col, const xlsx::Value& value) {
    sheet.setValue(row - 1, col - 1, value);
}

// Judges the column by the type of its field in the first record. An unknown field, a missing
// dataset or one without records gives false, and the column is then handled as text.
bool numericField(db::Dataset* ds, const QString& field) {
    const int i = ds ? ds->fieldIndex(field) : -1;
    if (i < 0 || ds->recordCount() == 0)
        return false;
    const db::FieldType t = ds->fieldAt(0, i).type();
    return t == db::FieldType::Double || t == db::FieldType::Numeric;
}

// A zero in a numeric column and an empty or null value in a text column both become an empty
// cell, not 0 or a lone apostrophe.
xlsx::Value cellValue(const Variant& v, bool number) {
    if (number) {
        const double d = v.toDouble();
        return d == 0 ? xlsx::Value() : xlsx::Value(d);
    }
    if (v.isEmpty() || v.isNull())
        return xlsx::Value();
    // A leading apostrophe keeps codes such as "0012" as the text they are.
    return xlsx::Value(QStringLiteral("'") + v.toString());
}

} // namespace

// Writes the titles, then a header as deep as the deepest column title, then rows and totals. When
// stop answers true the titles and the rows already written stay on the sheet, but the totals row
// is not reached.
bool FillTurnoverSheet(xlsx::Sheet& sheet, const TmGrid& grid, const TurnoverHead& head,
                       const std::function<bool()>& stop) {
    const QList<TmGridColumn*> columns = grid.visibleColumns();
    // At least 1, so that the title lines still have a width to merge over when no column is
    // visible.
    const int n = std::max<qsizetype>(1, columns.size());
    int a = 1;
    for (int i = 0; i < head.lines.size(); ++i, ++a)
        block(sheet, a, 1, 1, n, head.lines[i], i == 0);
    // The depth of the header in rows. With m = 3 a one-part title is merged over three rows, and
    // a two-part title takes one row for its upper text and two for its lower.
    int m = 1;
    for (const TmGridColumn* c : columns)
        m = std::max<int>(m, titleParts(grid, c).size());
    QString g1, g2, g3;
    int g1Start = 1, g2Start = 1;
    // Neighbouring columns with the same upper text share one block, which is written again and
    // wider at each further column: for columns 3 and 4 under one title it first covers column 3
    // alone, then 3 and 4. A one-part title clears the remembered texts, so the same upper text
    // after it starts a new block instead of stretching across it.
    for (int f = 1; f <= columns.size(); ++f) {
        const QStringList p = titleParts(grid, columns[f - 1]);
        if (p.size() == 1) {
            block(sheet, a, f, m, 1, p[0], true);
            g1.clear();
            g2.clear();
            g3.clear();
            continue;
        }
        // A title of more than four levels gets no header block, yet its column keeps its place
        // and its data are still written below.
        if (p.size() > 4)
            continue;
        if (p[0] != g1) {
            g1 = p[0];
            g1Start = f;
            g2.clear();
            g3.clear();
        }
        block(sheet, a, g1Start, 1, f - g1Start + 1, p[0], true);
        if (p.size() == 2) {
            block(sheet, a + 1, f, m - 1, 1, p.mid(1).join(u'|').left(50), true);
            continue;
        }
        if (p[1] != g2) {
            g2 = p[1];
            g2Start = f;
            g3.clear();
        }
        if (p.size() == 4 && p[2] != g3) {
            g3 = p[2];
            g2Start = f;
        }
        block(sheet, a + 1, g2Start, 1, f - g2Start + 1, p[1], true);
        if (p.size() == 3) {
            block(sheet, a + 2, f, m - 2, 1, p[2], true);
        } else {
            block(sheet, a + 2, g2Start, 1, f - g2Start + 1, p[2], true);
            block(sheet, a + 3, f, 1, 1, p[3], true);
        }
    }
    db::Dataset* ds = grid.dataset();
    const QList<int> rows = grid.shownRows();
    // Decided once per column before the rows, since the answer depends on the first record alone.
    std::vector<bool> numbers;
    for (const TmGridColumn* c : columns)
        numbers.push_back(numericField(ds, c->fieldName()));
    // The first data row. With four title lines a ends at 5; a header two rows deep then puts the
    // data from row 7.
    const int top = a + m;
    for (int r = 0; r < rows.size(); ++r) {
        // Asked between rows, so a row is either written whole or not begun.
        if (stop && stop())
            return false;
        for (int c = 0; c < columns.size(); ++c) {
            try {
                put(sheet, top + r, c + 1,
                    cellValue(grid.value(rows[r], columns[c]->fieldName()), numbers[size_t(c)]));
            } catch (const std::exception&) {
                // A value the sheet refuses leaves its cell empty; the row keeps the rest.
            }
        }
    }
    // The totals stand right under the last row. A column without a footer, or with an empty
    // footer value, leaves its cell untouched.
    for (int c = 0; c < columns.size(); ++c) {
        const Variant sum = grid.footerValue(columns[c]);
        if (columns[c]->footerKind() != TSummaryKind::skNone && !sum.isEmpty() && !sum.isNull())
            put(sheet, top + int(rows.size()), c + 1, sum.toDouble());
    }
    return true;
}

// The simpler form of the turnover sheet: the header is always two rows, and there is no way to
// stop it. With one title line the header takes rows 2 and 3 and the data start at row 4.
void FillGridSheet(xlsx::Sheet& sheet, const TmGrid& grid, const QStringList& lines) {
    const QList<TmGridColumn*> columns = grid.visibleColumns();
    const int w = std::max<qsizetype>(1, columns.size());
    int k = 1;
    for (int i = 0; i < lines.size(); ++i, ++k)
        block(sheet, k, 1, 1, w, lines[i], i == 0);
    QString upper;
    int upperStart = 1;
    for (int f = 1; f <= columns.size(); ++f) {
        const QString caption = columns[f - 1]->caption();
        // Split at the first bar only: "A|B|C" gives the upper text "A" and the lower text "B|C",
        // cut to 50 characters.
        const int bar = caption.indexOf(u'|');
        if (bar < 0) {
            block(sheet, k, f, 2, 1, caption, true);
            // Forgetting the group here keeps two groups of the same name apart when a column with
            // a plain title stands between them.
            upper.clear();
            continue;
        }
        const QString first = caption.left(bar);
        if (first != upper) {
            upper = first;
            upperStart = f;
        }
        block(sheet, k, upperStart, 1, f - upperStart + 1, first, true);
        block(sheet, k + 1, f, 1, 1, caption.mid(bar + 1).left(50), true);
    }
    db::Dataset* ds = grid.dataset();
    const QList<int> rows = grid.shownRows();
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size(); ++c) {
            const Variant v = grid.value(rows[r], columns[c]->fieldName());
            const int row = k + 2 + r;
            // Zeros are written as 0 here, unlike in the turnover sheet, and other values as the
            // grid displays them.
            if (numericField(ds, columns[c]->fieldName()))
                put(sheet, row, c + 1, v.toDouble());
            else
                put(sheet, row, c + 1, grid.displayText(rows[r], columns[c]));
            XlCellBorder(sheet, row, c + 1, 1, 1, 0);
        }
    const int total = k + 2 + int(rows.size());
    for (int c = 1; c < columns.size(); ++c) {
        if (columns[c]->footerKind() != TSummaryKind::skNone)
            put(sheet, total, c + 1, grid.footerText(columns[c]));
        XlCellBorder(sheet, total, c + 1, 1, 1, 0);
    }
}

// The columns are fixed: account, name and three debit and credit pairs in A to H. Values are
// looked up by field name, so columns that are hidden or moved in the grid do not shift the sheet.
void FillTrialBalanceSheet(xlsx::Sheet& sheet, const TmGrid& grid, const TrialTexts& t) {
    XlRangeSet(sheet, QStringLiteral("A1:I1"), t.title, false, false, 1, 1, 11);
    XlRangeSet(sheet, QStringLiteral("A3:A4"), t.account, true, true, 1, 1, 9);
    XlRangeSet(sheet, QStringLiteral("B3:B4"), t.name, true, true, 1, 1, 9);
    XlRangeWidth(sheet, QStringLiteral("B1"), 20);
    const std::pair<const char*, const QString*> groups[] = {
        {"C", &t.opening}, {"E", &t.turnover}, {"G", &t.closing}};
    // Each letter gives a pair of columns: "C" merges C3:D3 for the group's title and puts debit
    // in C4 and credit in D4.
    for (const auto& [col, text] : groups) {
        const QChar first = QChar::fromLatin1(col[0]);
        const QChar second = QChar(first.unicode() + 1);
        XlRangeSet(sheet, QStringLiteral("%1:%2").arg(QString(first) + u'3', QString(second) + u'3'), *text,
                   true, true, 1, 1, 9);
        XlRangeSet(sheet, QString(first) + u'4', t.debit, true, true, 1, 1, 9);
        XlRangeSet(sheet, QString(second) + u'4', t.credit, true, true, 1, 1, 9);
    }
    // The order must follow the header written above, since the index becomes the sheet column:
    // index 2, the opening debit, lands in C.
    const QStringList fields{QStringLiteral("Unit"),    QStringLiteral("Title"),   QStringLiteral("Pul_D_S"),
                             QStringLiteral("Pul_C_S"), QStringLiteral("Pul_D_A"), QStringLiteral("Pul_C_A"),
                             QStringLiteral("Pul_D_E"), QStringLiteral("Pul_C_E")};
    const QList<int> rows = grid.shownRows();
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < fields.size(); ++c) {
            const Variant v = grid.value(rows[r], fields[c]);
            if (c < 2)
                put(sheet, 5 + r, c + 1, v.toString());
            else
                put(sheet, 5 + r, c + 1, v.toDouble());
            XlCellBorder(sheet, 5 + r, c + 1, 1, 1, 0);
        }
    const int total = 5 + int(rows.size());
    // Totals begin at the third column, past the account and its name. If the grid has no column
    // for a field, the cell is bordered but stays empty.
    for (int c = 2; c < fields.size(); ++c) {
        if (const TmGridColumn* col = grid.columnByField(fields[c]))
            put(sheet, total, c + 1, grid.footerValue(col).toDouble());
        XlCellBorder(sheet, total, c + 1, 1, 1, 0);
    }
}

// Two title rows, the heads in row 3, data from row 4. With ten rows the data end at row 13 and
// the totals stand in row 14.
void FillCorrespondenceSheet(xlsx::Sheet& sheet, const TmGrid& grid, const CorTexts& t) {
    XlRangeSet(sheet, QStringLiteral("A1:E1"), t.title, false, false, 1, 1, 11);
    XlRangeSet(sheet, QStringLiteral("A2:E2"), t.period, false, false, 1, 1, 9);
    const QString heads[] = {t.account, t.cor, t.operation, t.debit, t.credit};
    // The letter is computed from the index: 0 gives A3 and 4 gives E3.
    for (int c = 0; c < 5; ++c)
        XlRangeSet(sheet, QString(QChar(u'A' + c)) + u'3', heads[c], true, true, 1, 1, 9);
    XlRangeWidth(sheet, QStringLiteral("C1"), 20);
    const QList<int> rows = grid.shownRows();
    for (int r = 0; r < rows.size(); ++r) {
        const int row = 4 + r;
        const QString unit = grid.value(rows[r], QStringLiteral("Unit")).toString();
        const QString cor = grid.value(rows[r], QStringLiteral("Cor")).toString();
        put(sheet, row, 1, unit);
        put(sheet, row, 2, cor);
        // The rows carry no operation of their own: the pair of accounts names it.
        put(sheet, row, 3, unit + QStringLiteral(" / ") + cor);
        XlRangeAlign(sheet, XlCellAddress(sheet, row, 3, 1, 1), 0, 0);
        put(sheet, row, 4, grid.value(rows[r], QStringLiteral("Pul_D_A")).toDouble());
        put(sheet, row, 5, grid.value(rows[r], QStringLiteral("Pul_C_A")).toDouble());
        for (int c = 1; c <= 5; ++c)
            XlCellBorder(sheet, row, c, 1, 1, 0);
    }
    const int total = 4 + int(rows.size());
    put(sheet, total, 3, t.total);
    XlRangeAlign(sheet, XlCellAddress(sheet, total, 3, 1, 1), 0, 0);
    for (int c = 0; c < 2; ++c)
        if (const TmGridColumn* col =
                grid.columnByField(c == 0 ? QStringLiteral("Pul_D_A") : QStringLiteral("Pul_C_A")))
            put(sheet, total, 4 + c, grid.footerValue(col).toDouble());
    for (int c = 1; c <= 5; ++c)
        XlCellBorder(sheet, total, c, 1, 1, 0);
}

} // namespace zelm::gastrel
