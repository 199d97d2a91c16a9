// Fuzz target of the synchronisation request reader: any bytes are refused with a reason or read into a
// request that, written again, reads back the same.
#include "modules/pickers/Sandrel/SyncRequest.h"

#include <cstdint>
#include <cstdlib>

using namespace zelm::sandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SyncRequest r;
    QString why;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!readSyncRequest(bytes, r, why)) {
        if (why.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    SyncRequest again;
    if (!readSyncRequest(writeSyncRequest(r), again, why))
        std::abort();
    if (again.classCode != r.classCode || again.rows.size() != r.rows.size() || again.number != r.number)
        std::abort();
    return 0;
}
