// The picture card: the picture loaded from a file (through the open dialog), shown with its kind, written
// to a file, deleted; files that are no picture or too large refused; the code and name saved.
#include "QivFixture.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

using namespace zelm;
using namespace zelm::test;

namespace {

// Drives the exported Qiv_ICON card against the test database and checks what ends up in
// dbo.VarPic. Images are built in memory and written to a temporary directory, so the bytes on
// disk, in the database and in the saved file can be compared exactly. The act passed to open also
// runs for the file dialogs a click brings up, so it first offers the form to fileDialog and goes
// on to the card's steps when that answers false. A click returns once its nested dialog is done,
// and the next line can check the result.
QByteArray imageBytes(const char* format, QColor colour) {
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

class IconCard : public QivTest {
protected:
    // The tests rely on rows UP and SAVE of class ICON being in dbo.Object already; this fixture
    // does not insert them.
    QString icon(const QString& code) {
        return value("select RowGuid::text from dbo.Object where ClassID = 'ICON' and Code = $1",
                     {Variant(code)})
            .toString();
    }
    long pictures(const QString& id) {
        return count("select count(*) from dbo.VarPic where MasterID = $1::uuid and FieldName = '0'",
                     {Variant(id)});
    }
    // Pic arrives as PostgreSQL's hex text, so mid(2) drops the leading "\x" before decoding:
    // "\x424d" gives the two bytes 42 4D. An empty value gives an empty array, which a caller can
    // test for.
    QByteArray stored(const QString& id) {
        return QByteArray::fromHex(
            value("select Pic from dbo.VarPic where MasterID = $1::uuid and FieldName = '0'", {Variant(id)})
                .toString()
                .mid(2)
                .toLatin1());
    }
    // Acts on the file dialogs the card opens: the open dialog gets `load`, the save dialog `save`.
    static bool fileDialog(QWidget* form, const QString& load, const QString& save = {}) {
        // The cast is null for the card itself, and the false answer lets the same act tell the
        // card from its dialogs.
        auto* dialog = qobject_cast<QFileDialog*>(form);
        if (!dialog)
            return false;
        dialog->selectFile(dialog->acceptMode() == QFileDialog::AcceptOpen ? load : save);
        // accept is protected in QFileDialog but public in QDialog; being virtual, the call
        // through the base still runs QFileDialog's own version.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog reads the chosen name
        return true;
    }
    // Lives as long as one test's fixture, so files of different tests cannot collide and are
    // removed afterwards.
    QTemporaryDir dir;
};

TEST_F(IconCard, ThePictureIsLoadedFromTheDialogReplacedSavedToAFileAndDeleted) {
    const QString id = icon("UP");
    RecDll rec = record(id, "ICON", "UP");
    const QByteArray bmp = imageBytes("BMP", Qt::red);
    const QString bmpPath = writeFile(dir, "red.bmp", bmp);
    const QString outPath = dir.filePath("out.bmp");
    QString shownKind, savedKind;
    // Both start at the opposite of the expected value, so the checks fail if the act never
    // reaches the card.
    bool copyEnabledBefore = false, copyEnabledAfterDelete = true;
    const QString caption = open("Qiv_ICON", rec, [&](QWidget* form) {
        if (fileDialog(form, bmpPath, outPath))
            return;
        // The stored picture is a PNG, so BMP after the load proves that it was replaced.
        EXPECT_EQ(child<QComboBox>(form, "C_TypeFile")->currentText(), "PNG");
        copyEnabledBefore = child<QWidget>(form, "Btn_CopyBuffer")->isEnabled();
        click(form, "Btn_Foto");
        shownKind = child<QComboBox>(form, "C_TypeFile")->currentText();
        EXPECT_FALSE(child<QLabel>(form, "C_Pic")->pixmap().isNull());
        click(form, "Btn_CopyBuffer");
        // The answer must be queued before the click, because the question is answered while the
        // click is still running.
        answers({Answer::No});
        click(form, "Btn_DeleteFoto");
        savedKind = child<QComboBox>(form, "C_TypeFile")->currentText();
        answers({Answer::Yes});
        click(form, "Btn_DeleteFoto");
        // Joined with "or", so either button left enabled after the delete fails the test.
        copyEnabledAfterDelete = child<QWidget>(form, "Btn_CopyBuffer")->isEnabled() ||
                                 child<QWidget>(form, "Btn_DeleteFoto")->isEnabled();
    });
    EXPECT_EQ(caption, "Иконка");
    EXPECT_TRUE(copyEnabledBefore);
    EXPECT_EQ(shownKind, "BMP");
    EXPECT_EQ(savedKind, "BMP"); // "No" kept the picture
    QFile out(outPath);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Byte equality shows that the picture was stored and written out without being encoded again.
    EXPECT_EQ(out.readAll(), bmp);
    EXPECT_FALSE(copyEnabledAfterDelete);
    EXPECT_EQ(pictures(id), 0);
    // One question for "No" and one for "Yes"; loading and saving the file added no message.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].title, "Окно потверждение");
    EXPECT_EQ(dialogs.messages[0].text, "Вы уверены что хотите удалить фото?");
}

TEST_F(IconCard, AFileThatIsNoPictureOrTooLargeIsRefusedAndThePictureStays) {
    const QString id = icon("SAVE");
    const QByteArray before = stored(id);
    ASSERT_FALSE(before.isEmpty());
    QByteArray big = imageBytes("BMP", Qt::blue);
    // 3 * 1024 * 1024 = 3145728 zero bytes follow a valid BMP, so the file still begins as a
    // picture and the size is what gets it refused.
    big.append(QByteArray(3 * 1024 * 1024, '\0'));
    struct Case {
        QString file;
        QByteArray bytes;
        QString message;
    };
    // One case per reason: plain text under a .png name, a real PNG signature followed by 40
    // filler bytes, and the oversized BMP. Each expects its own message, so a refusal for the
    // wrong reason fails.
    const Case cases[] = {
        {"text.png", "just some text", "не является изображением JPG, BMP, PNG или ICO"},
        {"broken.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'), "повреждён"},
        {"big.bmp", big, "слишком велик"},
    };
    for (const Case& c : cases) {
        const QString path = writeFile(dir, c.file, c.bytes);
        RecDll rec = record(id, "ICON", "SAVE");
        dialogs.messages.clear();
        open("Qiv_ICON", rec, [&](QWidget* form) {
            if (!fileDialog(form, path))
                click(form, "Btn_Foto");
        });
        ASSERT_EQ(dialogs.messages.size(), 1) << c.file.toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains(c.message)) << dialogs.messages[0].text.toStdString();
        // Same bytes and still one row: the refused file neither replaced the picture nor added a
        // second one.
        EXPECT_EQ(stored(id), before);
        EXPECT_EQ(pictures(id), 1);
    }
}

TEST_F(IconCard, ANewPictureObjectIsSavedBeforeItsPictureAndReadsBack) {
    const QString id = "{0A1B2C3D-0000-4000-8000-0000000001C0}";
    const QByteArray png = imageBytes("PNG", Qt::green);
    const QString path = writeFile(dir, "green.png", png);
    RecDll rec = record(id, "ICON", "STAR");
    // The id has no row in dbo.Object yet, so the card has to create the object as well as the
    // picture.
    rec.New = true;
    open("Qiv_ICON", rec, [&](QWidget* form) {
        if (fileDialog(form, path))
            return;
        EXPECT_EQ(text(form, "C_Code"), "STAR");
        EXPECT_FALSE(child<QWidget>(form, "Btn_CopyBuffer")->isEnabled());
        retype(form, "C_Title", "Звезда");
        click(form, "Btn_Foto");
        EXPECT_EQ(child<QComboBox>(form, "C_TypeFile")->currentText(), "PNG");
    });
    // Btn_Save was not pressed, so the title has to reach the database through loading the picture
    // or closing the card.
    EXPECT_EQ(titleOf(id), "Звезда");
    EXPECT_EQ(stored(id), png);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Read back: the title changed and saved with the button, the picture shown.
    rec = record(id, "ICON", "STAR");
    open("Qiv_ICON", rec, [&](QWidget* form) {
        EXPECT_EQ(text(form, "C_Title"), "Звезда");
        EXPECT_EQ(child<QComboBox>(form, "C_TypeFile")->currentText(), "PNG");
        EXPECT_FALSE(child<QLabel>(form, "C_Pic")->pixmap().isNull());
        retype(form, "C_Title", "Звёздочка");
        click(form, "Btn_Save");
        // A disabled save button shows that the card holds no unsaved change once the title is
        // written.
        EXPECT_FALSE(child<QWidget>(form, "Btn_Save")->isEnabled());
    });
    EXPECT_EQ(titleOf(id), "Звёздочка");
}

} // namespace
