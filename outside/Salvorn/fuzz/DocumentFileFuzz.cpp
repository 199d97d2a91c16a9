// Fuzz target of the document file readers: any bytes give a document, a change or a reason; a document
// written back as a file reads back the same.
#include "outside/Salvorn/DocumentRead.h"

#include <cstdint>
#include <cstdlib>

using namespace zelm;
using namespace zelm::salvorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    // A change file is a change or a reason, and never a document.
    if (const std::optional<DocumentChange> change = readChangeFile(bytes, &error)) {
        if (change->docId.isEmpty() || readDocumentFile(bytes, &error))
            std::abort();
        return 0;
    }
    error.clear();
    const std::optional<DocumentPackage> document = readDocumentFile(bytes, &error);
    if (!document) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    exchange::ExchangeFile again;
    again.header = {{QStringLiteral("FILETYPE"), QStringLiteral("2")},
                    {QStringLiteral("DOCTABLE"), document->table},
                    {QStringLiteral("VDCID"), document->kindId},
                    {QStringLiteral("DOCID"), document->docId}};
    again.rows.append(document->header);
    again.rows += document->rows;
    const std::optional<DocumentPackage> reread = readDocumentFile(exchange::toXml(again), &error);
    if (!reread || reread->docId != document->docId || reread->table != document->table ||
        reread->rows.size() != document->rows.size() ||
        reread->header.attributes != document->header.attributes)
        std::abort();
    return 0;
}
