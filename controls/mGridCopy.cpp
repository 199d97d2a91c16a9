/*
 * Builds tab-separated text from the selected rows, a title line first and then one line per row,
 * and hands it to the clipboard.
 */
#include "mGrid.h"
#include "mGridModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

namespace zelm {

QString TmGrid::selectionText() const {
    const QList<TmGridColumn*> shown = visibleColumns();
    // A tab or line break inside a value would read as an extra cell or row when pasted, so each
    // becomes a space.
    auto clean = [](QString text) {
        for (QChar& c : text)
            if (c == u'\t' || c == u'\n' || c == u'\r')
                c = u' ';
        return text;
    };
    QStringList lines;
    QStringList cells;
    for (const TmGridColumn* c : shown)
        cells << clean(
            model_
                ->headerData(int(std::find(columns_.begin(), columns_.end(), c) - columns_.begin()),
                             Qt::Horizontal)
                .toString());
    lines << cells.join(u'\t');
    for (int row : selectedRows()) {
        cells.clear();
        for (const TmGridColumn* c : shown)
            cells << clean(displayText(row, c));
        lines << cells.join(u'\t');
    }
    // The last line is ended too; with no row selected the text is the title line alone.
    return lines.join(u'\n') + u'\n';
}

void TmGrid::copyToClipboard() const {
    QGuiApplication::clipboard()->setText(selectionText());
}

} // namespace zelm
