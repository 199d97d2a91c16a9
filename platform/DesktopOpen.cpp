/*
 * Sends a path to the opener held in one shared slot, or to QDesktopServices when the slot is
 * empty; the guard swaps the slot's content on construction and puts it back on destruction.
 */
#include "DesktopOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace zelm {

namespace {

DocumentOpener& currentOpener() {
    static DocumentOpener opener;
    return opener;
}

} // namespace

bool openDocument(const QString& path) {
    if (const DocumentOpener& opener = currentOpener())
        return opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

ScopedDocumentOpener::ScopedDocumentOpener(DocumentOpener opener) : previous_(std::move(currentOpener())) {
    currentOpener() = std::move(opener);
}

ScopedDocumentOpener::~ScopedDocumentOpener() {
    currentOpener() = std::move(previous_);
}

} // namespace zelm
