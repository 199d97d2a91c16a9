/*
 * Checks how an icon stored in the database becomes the glyph of a button. Pictures are painted in
 * memory, encoded in several formats and inserted as an ICON object with its picture row;
 * LoadBtnIcon then reads them by code and scales them to the button. The size rule is tested on
 * its own first, since the expected glyph sizes follow from it.
 */
#include "controls/F_Pic.h"
#include "platform/tests/db/DbTest.h"

#include <QBuffer>
#include <QPainter>

using namespace zelm;

namespace {

// Two colours, so that a stretched picture still shows which way up it is.
QByteArray picture(QSize size, const char* format) {
    QImage im(size, QImage::Format_RGB32);
    im.fill(Qt::red);
    // The painter is a temporary, so it finishes at the end of this statement and the image can be
    // saved afterwards.
    QPainter(&im).fillRect(0, 0, size.width(), size.height() / 4, Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(im.save(&buffer, format)) << format;
    return bytes;
}

class ButtonIcons : public db::test::DbTest {
protected:
    void store(const QString& code, const QByteArray& bytes) {
        // The object row must come first, because the picture row finds its master through
        // ObjectID with the same code.
        exec("insert into dbo.Object (ClassID, Code, Title) values ('ICON', $1::text, $1::text)",
             {Variant(code)});
        exec("insert into dbo.VarPic (MasterID, FieldName, Pic) values (dbo.ObjectID('ICON', $1), '0', "
             "$2::bytea)",
             {Variant(code), Variant(QString::fromLatin1("\\x" + bytes.toHex()))});
    }

    db::Query q{conn};
    TmBtn btn;
};

} // namespace

TEST(BtnIconSize, FollowsThePictureAndTheButton) {
    // 80 % of the height 22 is 17.6, rounded to 18. A wide picture is fitted to the width instead:
    // 80 % of 65 is 52, and half of that gives 26, more than the button's height. With the last
    // argument true the height rules again, giving 18 and twice that, 36.
    EXPECT_EQ(BtnIconSize({32, 32}, {65, 22}, 80, false), QSize(18, 18)); // 17.6
    EXPECT_EQ(BtnIconSize({64, 32}, {65, 22}, 80, false), QSize(52, 26));
    EXPECT_EQ(BtnIconSize({64, 32}, {65, 22}, 80, true), QSize(36, 18));
    EXPECT_EQ(BtnIconSize({16, 32}, {65, 22}, 80, false), QSize(9, 18));
    EXPECT_EQ(BtnIconSize({20, 20}, {40, 21}, 50, false), QSize(10, 10)); // 10.5 to the even value
    EXPECT_EQ(BtnIconSize({0, 20}, {40, 21}, 50, false), QSize());
}

TEST_F(ButtonIcons, PicturesOfEveryKindBecomeTheGlyph) {
    // The shipped database has an icon UP of its own.
    store("TESTUP", picture({32, 32}, "ICO"));
    store("WIDE", picture({64, 32}, "PNG"));
    store("PHOTO", picture({64, 32}, "JPG"));
    store("OLD", picture({32, 32}, "BMP"));

    // The code is found regardless of case: the row was stored as TESTUP.
    LoadBtnIcon(q, &btn, "testup", 80);
    EXPECT_EQ(btn.GlyphSize, 80);
    EXPECT_EQ(btn.Glyph.size(), QSize(18, 18));
    LoadBtnIcon(q, &btn, "WIDE", 80);
    EXPECT_EQ(btn.Glyph.size(), QSize(52, 26));
    LoadBtnIcon(q, &btn, "PHOTO", 80);
    EXPECT_EQ(btn.Glyph.size(), QSize(36, 18)); // a JPEG beside the caption on the left
    btn.Layout = TButtonLayout::blGlyphTop;
    LoadBtnIcon(q, &btn, "PHOTO", 80);
    EXPECT_EQ(btn.Glyph.size(), QSize(52, 26));
    LoadBtnIcon(q, &btn, "OLD", 50);
    EXPECT_EQ(btn.Glyph.size(), QSize(11, 11));

    // Shown on the button, stretched: blue on top, red below.
    LoadBtnIcon(q, &btn, "TESTUP", 80);
    // A green face cannot be mistaken for the blue or red of the picture.
    btn.Color = 0x00FF00;
    const QImage face = btn.grab().toImage();
    const QRect g = btn.Face().glyphRect;
    EXPECT_EQ(face.pixelColor(g.center().x(), g.top() + 1), QColor(Qt::blue));
    EXPECT_EQ(face.pixelColor(g.center().x(), g.bottom() - 1), QColor(Qt::red));
}

TEST_F(ButtonIcons, AnIconWithoutPictureLeavesTheGlyphAndABadPictureEmptiesIt) {
    QImage before(10, 10, QImage::Format_RGB32);
    before.fill(Qt::yellow);
    btn.Glyph = before;
    exec("insert into dbo.Object (ClassID, Code, Title) values ('ICON', 'BARE', 'no picture')");
    // An icon without a picture row, an unknown code and an empty code all leave the previous
    // glyph untouched.
    LoadBtnIcon(q, &btn, "BARE", 80);
    LoadBtnIcon(q, &btn, "NOSUCH", 80);
    LoadBtnIcon(q, &btn, "", 80);
    EXPECT_EQ(btn.Glyph, before);

    store("GIF", QByteArrayLiteral("GIF89a\x10\x00\x10\x00 a picture of a kind buttons do not take"));
    LoadBtnIcon(q, &btn, "GIF", 80);
    // A picture that is found but cannot be used makes the old glyph fully transparent and keeps
    // its size.
    ASSERT_EQ(btn.Glyph.size(), QSize(10, 10)); // wiped, not resized
    EXPECT_EQ(btn.Glyph.pixelColor(5, 5).alpha(), 0);

    btn.Glyph = before;
    QByteArray broken = picture({16, 16}, "PNG");
    // Twenty bytes keep the PNG signature but no complete image, so the format is recognised while
    // decoding fails.
    broken.truncate(20);
    store("BROKEN", broken);
    LoadBtnIcon(q, &btn, "BROKEN", 80);
    EXPECT_EQ(btn.Glyph.size(), QSize(10, 10));
    EXPECT_EQ(btn.Glyph.pixelColor(5, 5).alpha(), 0);
}
