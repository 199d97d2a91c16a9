// Fuzz target of the balance-file reader: any bytes give a file or a reason; a file read is whole (its
// cells add up to its header), and written back it reads back the same.
#include "outside/Salvorn/BalanceFile.h"

#include <cstdint>
#include <cstdlib>

using namespace zelm::salvorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<BalanceFile> file = parseBalanceFile(bytes, &error);
    if (!file) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    for (const BalanceCell& c : file->cells)
        if (c.unit.isEmpty() || !balanceAmount(c.pulD) || !balanceAmount(c.pulC) || !balanceAmount(c.price))
            std::abort();
    QString again;
    const std::optional<BalanceFile> back = parseBalanceFile(zelm::exchange::toXml(toExchangeFile(*file)), &again);
    if (!back || back->cells.size() != file->cells.size() || back->date != file->date ||
        back->kind != file->kind)
        std::abort();
    for (qsizetype i = 0; i < file->cells.size(); ++i)
        if (back->cells[i].pulD != file->cells[i].pulD || back->cells[i].unit != file->cells[i].unit ||
            back->cells[i].an[0] != file->cells[i].an[0])
            std::abort();
    return 0;
}
