#pragma once

// Pictures of an owner in VarPic: the first row of a name is the picture the dialog shows, replaces
// and deletes; other rows of that name (attachments) are left alone.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zelm::pic {

// Files larger than this are refused before they are read.
constexpr qint64 maxPictureBytes = 32 * 1024 * 1024;

// Why the bytes are no PNG or JPEG picture; empty when they are one (judged by content alone).
QString pictureProblem(const QByteArray& bytes);

// Reads a file meant as a picture; throws std::runtime_error with a message for the user when it is
// missing, unreadable, too large or not a PNG or JPEG picture.
QByteArray readPictureFile(const QString& path);

std::optional<QByteArray> readPicture(db::Query& q, const Variant& owner, const QString& name);
void storePicture(db::Query& q, const Variant& owner, const QString& name, const QByteArray& bytes);
void deletePicture(db::Query& q, const Variant& owner, const QString& name);

} // namespace zelm::pic
