// Fuzz target of the button-picture check: any bytes are either refused with a message or of a known kind
// that decodes; the check never crashes.
#include "modules/cards/Qiv/IconPicture.h"

#include <QImage>
#include <cstdint>
#include <cstdlib>

using namespace zelm::qiv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString problem = iconPictureProblem(bytes, QStringLiteral("x"));
    const QString kind = pictureKind(bytes);
    if (problem.isEmpty()) {
        if (kind.isEmpty() || QImage::fromData(bytes, pictureFormat(bytes).constData()).isNull())
            std::abort(); // taken, so it must be a picture of a known kind
    } else if (!problem.contains(QStringLiteral("«x»"))) {
        std::abort(); // a refusal names the file
    }
    return 0;
}
