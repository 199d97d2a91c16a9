#pragma once

#include "Export.h"

#include <QString>
#include <functional>

namespace zelm {

// Opens a file with the program the desktop keeps for its kind, as the Windows shell's "open" did.
// False when no program took it.
ZELM_PLATFORM_EXPORT bool openDocument(const QString& path);

// Tests put an opener of their own in place for the life of the guard, so that nothing is started;
// the previous one comes back afterwards.
using DocumentOpener = std::function<bool(const QString& path)>;
class ZELM_PLATFORM_EXPORT ScopedDocumentOpener {
public:
    explicit ScopedDocumentOpener(DocumentOpener opener);
    ~ScopedDocumentOpener();
    ScopedDocumentOpener(const ScopedDocumentOpener&) = delete;
    ScopedDocumentOpener& operator=(const ScopedDocumentOpener&) = delete;

private:
    DocumentOpener previous_;
};

} // namespace zelm
