// Fuzz target of the clipboard reader: any text gives rows whose cells, written back in the clipboard's
// own form, read back unchanged.
#include "modules/masks/Fennick/TabText.h"

#include <cstdint>
#include <cstdlib>

using namespace zelm::fennick;

namespace {

QString quoted(const QString& cell) {
    if (!cell.contains(u'"') && !cell.contains(u'\t') && !cell.contains(u'\n') && !cell.contains(u'\r'))
        return cell;
    QString out = cell;
    out.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QStringList> rows = readTabText(text);
    QString again;
    for (const QStringList& row : rows) {
        if (row.isEmpty())
            std::abort(); // every line has at least one cell
        QStringList cells;
        for (const QString& c : row)
            cells.append(quoted(c));
        again += cells.join(u'\t') + u'\n';
    }
    if (readTabText(again) != rows)
        std::abort(); // what the reader gave, written back, reads the same
    return 0;
}
