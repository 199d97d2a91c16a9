// Fuzz target of the goods-balance file reader: any bytes give a file or a reason; a file read has every
// line's required columns, and written back it reads back the same.
#include "runtime/GoodsBalanceFile.h"

#include <cstdint>
#include <cstdlib>

using namespace zelm::goodsfile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<GoodsBalanceFile> file = fromXml(bytes, &error);
    if (!file) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (!file->date.isValid() || file->sender.isEmpty())
        std::abort();
    for (const auto& row : file->rows) {
        bool code = false, stock = false, san = false;
        for (const auto& [name, text] : row) {
            code |= name == u"GOODSCODE";
            stock |= name == u"STOCKTITLE";
            san |= name == u"SAN";
        }
        if (!code || !stock || !san)
            std::abort();
    }
    QString again;
    const std::optional<GoodsBalanceFile> back = fromXml(toXml(*file), &again);
    if (!back || back->rows != file->rows || back->date != file->date || back->sender != file->sender ||
        back->receiver != file->receiver || back->fileId != file->fileId)
        std::abort();
    return 0;
}
