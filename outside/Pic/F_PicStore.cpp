/*
 * Finds, replaces and deletes the picture row of an owner and name in dbo.VarPic, and checks
 * picture files before they get there. Reading, storing and deleting all embed the firstRow
 * subquery, so they agree on the row; it fixes $1 as the owner and $2 as the name, and every
 * parameter list has to begin with these two. File bytes are checked in readPictureFile, while
 * storePicture writes whatever it is given.
 */
#include "F_PicStore.h"

#include "runtime/F_DataSetSql.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <stdexcept>

namespace zelm::pic {

namespace {

// The first row of the name, as the picture cards read it.
const QString firstRow =
    QStringLiteral("select p.RowGuid from dbo.VarPic p where p.MasterID = $1::uuid and "
                   "p.FieldName = $2::text::citext order by p.Ord nulls first, p.RowGuid "
                   "limit 1");

[[noreturn]] void refuse(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

} // namespace

// The text returned has no subject: readPictureFile puts the file name in front of it.
QString pictureProblem(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return QStringLiteral("не является изображением PNG или JPEG");
    // The format is recognised from the leading bytes, so a damaged file can pass the test above;
    // only decoding the whole image reveals it.
    if (reader.read().isNull())
        return QStringLiteral("повреждён: изображение не читается");
    return {};
}

QByteArray readPictureFile(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.isFile())
        refuse(QStringLiteral("Файл «%1» не найден").arg(path));
    // The limit itself is allowed: 33554432 bytes pass, one more is refused with "32" in the
    // message.
    if (info.size() > maxPictureBytes)
        refuse(QStringLiteral("Файл «%1» слишком велик: изображение должно быть не больше %2 МБ")
                   .arg(name)
                   .arg(maxPictureBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(name, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (const QString problem = pictureProblem(bytes); !problem.isEmpty())
        refuse(QStringLiteral("Файл «%1» %2").arg(name, problem));
    return bytes;
}

std::optional<QByteArray> readPicture(db::Query& q, const Variant& owner, const QString& name) {
    const Variant hex = fds::openValue(
        q, QStringLiteral("select p.Pic from dbo.VarPic p where p.RowGuid = (%1)").arg(firstRow),
        {owner, Variant(name)});
    // No row and a row with a null Pic both count as no picture.
    if (q.rowCount() == 0 || hex.isNull())
        return std::nullopt;
    // bytea arrives in the server's hex form "\x...".
    return QByteArray::fromHex(hex.toString().mid(2).toLatin1());
}

// A row found by firstRow is updated and appears in changed, which stops the insert; without one,
// changed is empty and the insert adds the row.
void storePicture(db::Query& q, const Variant& owner, const QString& name, const QByteArray& bytes) {
    // Replace or add in one statement, so the owner never holds two pictures of the name by accident.
    fds::execStatement(
        q,
        QStringLiteral("with changed as (update dbo.VarPic set Pic = $3::bytea where RowGuid = "
                       "(%1) returning 1) insert into dbo.VarPic (MasterID, FieldName, Pic) "
                       "select $1::uuid, $2::text, $3::bytea where not exists (select 1 from "
                       "changed)")
            .arg(firstRow),
        {owner, Variant(name), Variant(QString::fromLatin1("\\x" + bytes.toHex()))});
}

// If the name has further rows, the next one becomes the first and is what readPicture returns
// from then on.
void deletePicture(db::Query& q, const Variant& owner, const QString& name) {
    fds::execStatement(q, QStringLiteral("delete from dbo.VarPic where RowGuid = (%1)").arg(firstRow),
                       {owner, Variant(name)});
}

} // namespace zelm::pic
