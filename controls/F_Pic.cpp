/*
 * Loads an icon's picture from the database and draws it, scaled, into a button's glyph.
 * LoadBtnIcon recognises the image type by its leading bytes, lets BtnIconSize work out the size,
 * and paints onto a transparent image. Failures are silent and leave the button without a new
 * picture.
 */
#include "F_Pic.h"

#include "runtime/ZelmLibValues.h"

#include <QPainter>
#include <cmath>

namespace zelm {

namespace {

enum Signature { Bitmap = 0, Icon = 1, Jpeg = 6, Png = 10 };

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v) {
    return int(std::nearbyint(v));
}

} // namespace

// In a 120 x 40 button with glyphSize 50, a 32 x 32 picture becomes 20 x 20 and a 64 x 32 one 60 x
// 30; with jpegBesideLeft the height leads and the latter becomes 40 x 20.
QSize BtnIconSize(QSize picture, QSize button, int glyphSize, bool jpegBesideLeft) {
    const int w = picture.width();
    const int h = picture.height();
    const double share = glyphSize / 100.0;
    if (w <= 0 || h <= 0)
        return {};
    if (w == h) {
        const int side = roundEven(share * button.height());
        return QSize(side, side);
    }
    if (w < h || jpegBesideLeft) {
        const int gh = roundEven(share * button.height());
        return QSize(roundEven(double(w) * gh / h), gh);
    }
    const int gw = roundEven(share * button.width());
    return QSize(gw, roundEven(double(h) * gw / w));
}

void LoadBtnIcon(db::Query& query, TmBtn* button, const QString& iconCode, int glyphSize) {
    if (!button)
        return;
    button->GlyphSize = glyphSize;
    QByteArray bytes;
    try {
        // The picture card keeps the icon's picture under the name "0"; that row comes first.
        query.setSql(QStringLiteral("select p.Pic from dbo.VarPic p where p.MasterID = dbo.ObjectID($1, $2) "
                                    "order by p.FieldName <> '0', p.FieldName, p.Ord"));
        query.setParams({Variant(QStringLiteral("ICON")), Variant(iconCode)});
        if (!query.open() || query.rowCount() == 0)
            return;
        const QString hex = query.value(0).toString();
        query.close();
        // The first two characters are the prefix of the hexadecimal text, not data.
        bytes = QByteArray::fromHex(hex.mid(2).toLatin1());
    } catch (const db::DbException&) {
        return;
    }
    if (bytes.isEmpty())
        return;

    // Up to here a failure keeps the old glyph; from here on it leaves a transparent one of the
    // same size.
    if (!button->Glyph.isNull()) {
        QImage wiped(button->Glyph.size(), QImage::Format_ARGB32);
        wiped.fill(Qt::transparent);
        button->Glyph = wiped;
    }
    // This merely schedules the repaint, so the glyph set at the end is the one drawn.
    button->update();
    const char* format = nullptr;
    const int kind = SignatureIndex(bytes);
    switch (kind) {
    case Jpeg:
        format = "JPG";
        break;
    case Png:
        format = "PNG";
        break;
    case Icon:
        format = "ICO";
        break;
    case Bitmap:
        format = "BMP";
        break;
    default:
        return;
    }
    QImage picture;
    if (!picture.loadFromData(bytes, format))
        return;
    const QSize size = BtnIconSize(picture.size(), button->size(), glyphSize,
                                   kind == Jpeg && button->Layout == TButtonLayout::blGlyphLeft);
    QImage glyph(size, QImage::Format_ARGB32);
    if (glyph.isNull())
        return;
    glyph.fill(Qt::transparent);
    {
        QPainter p(&glyph);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(glyph.rect(), picture);
    }
    button->Glyph = glyph;
}

} // namespace zelm
