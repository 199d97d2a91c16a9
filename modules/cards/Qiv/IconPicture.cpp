/*
 * Tells what kind of picture a button icon's bytes are and says in the user's words why a file
 * cannot be used. The kind lookups and the check share one table, so a kind must be in that table
 * to be named or decoded.
 */
#include "IconPicture.h"

#include "runtime/ZelmLibValues.h"

#include <QImage>

namespace zelm::qiv {

namespace {

struct Kind {
    int signature; // index of SignatureIndex
    const char* name;
    const char* format;
};
constexpr Kind kinds[] = {{6, "JPG", "JPEG"}, {0, "BMP", "BMP"}, {10, "PNG", "PNG"}, {1, "ICO", "ICO"}};

const Kind* kindOf(const QByteArray& bytes) {
    const int signature = SignatureIndex(bytes);
    // A signature index of 6 gives the name "JPG" and the Qt format "JPEG"; an index not in the
    // table gives nullptr.
    for (const Kind& k : kinds)
        if (k.signature == signature)
            return &k;
    return nullptr;
}

} // namespace

QString pictureKind(const QByteArray& bytes) {
    const Kind* k = kindOf(bytes);
    return k ? QString::fromLatin1(k->name) : QString();
}

QByteArray pictureFormat(const QByteArray& bytes) {
    const Kind* k = kindOf(bytes);
    return k ? QByteArray(k->format) : QByteArray();
}

QString iconTooLarge(const QString& name) {
    return QStringLiteral("Файл «%1» слишком велик: картинка кнопки должна быть не больше %2 МБ")
        .arg(name)
        .arg(maxIconBytes / (1024 * 1024));
}

QString iconPictureProblem(const QByteArray& bytes, const QString& name) {
    // Size goes first, so an oversized file is never decoded; exactly 2097152 bytes still passes.
    if (bytes.size() > maxIconBytes)
        return iconTooLarge(name);
    const Kind* kind = kindOf(bytes);
    if (!kind)
        return QStringLiteral("Файл «%1» не является изображением JPG, BMP, PNG или ICO").arg(name);
    if (QImage::fromData(bytes, kind->format).isNull())
        return QStringLiteral("Файл «%1» повреждён: изображение не читается").arg(name);
    return {};
}

} // namespace zelm::qiv
