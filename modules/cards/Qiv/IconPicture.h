#pragma once

// Button pictures as the picture card keeps them: the file's bytes unchanged, of one of four kinds told
// by the file's signature (JPG, BMP, PNG, ICO).

#include <QByteArray>
#include <QString>

namespace zelm::qiv {

// Button pictures are small; a larger file is surely not meant as one.
constexpr qint64 maxIconBytes = 2 * 1024 * 1024;

// "JPG", "BMP", "PNG" or "ICO" by the signature; empty for anything else.
QString pictureKind(const QByteArray& bytes);
// The image format Qt reads the kind with ("JPEG", "BMP", "PNG", "ICO"); empty for an unknown kind.
QByteArray pictureFormat(const QByteArray& bytes);
// The refusal of a file too large to be read.
QString iconTooLarge(const QString& name);
// Why the bytes of the file named `name` cannot be a button picture (no kind of the four, too large, does
// not decode), in the user's words; empty when they can.
QString iconPictureProblem(const QByteArray& bytes, const QString& name);

} // namespace zelm::qiv
