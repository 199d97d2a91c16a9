// Pic loaded as the cards load it: files chosen in the dialog's file chooser, the VarPic rows read back.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

using DlgPicFn = void(db::Dataset*, Variant, Variant, VarSrm*);

class PicTest : public test::FDataSetTest {
protected:
    // Looks the export up once for all tests; a missing export or temporary folder is fatal here,
    // so the test bodies can use dlgPic and dir without checking.
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        dlgPic = module.function<DlgPicFn>("DlgPic");
        ASSERT_NE(dlgPic, nullptr);
        ASSERT_TRUE(dir.isValid());
    }

    // A picture file of the given format; its bytes.
    QByteArray picture(const QString& name, const char* format, QColor colour) {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Writes the bytes unchanged under any name, which lets a test pair an extension with content
    // that does not match. The file is closed, and so fully written, when f goes out of scope.
    QString file(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QByteArray storedPicture(const QString& owner, const QString& name) {
        const QString hex = value("select Pic from dbo.VarPic where MasterID = $1 and FieldName = $2",
                                  {Variant(owner), Variant(name)})
                                .toString();
        // Drops the leading "\x" of the server's hex form before decoding. A missing row ends up
        // as an empty array.
        return QByteArray::fromHex(hex.mid(2).toLatin1());
    }
    // Counts the owner's rows under all names, so a row added by mistake shows up whatever its
    // name.
    long pictureRows(const QString& owner) {
        return count("select count(*) from dbo.VarPic where MasterID = $1", {Variant(owner)});
    }

    // Opens the dialog; on the dialog, act runs; on the file chooser, the next file in files is chosen
    // (an empty name cancels the chooser).
    void run(const QString& owner, const QString& name, const std::function<void(QWidget*)>& act) {
        // Entered a second time while the first call is still running: act clicks Btn_Load, the
        // file chooser opens inside that click, and the hook is called again for it.
        ScopedModalHook hook([&](QWidget* form) {
            if (auto* chooser = qobject_cast<QFileDialog*>(form)) {
                const QString next = files.isEmpty() ? QString() : files.takeFirst();
                if (next.isEmpty()) {
                    chooser->reject();
                } else {
                    chooser->selectFile(dir.filePath(next));
                    // Called through QDialog because accept() is protected in QFileDialog.
                    static_cast<QDialog*>(chooser)->accept();
                }
                // The chooser must not reach act, which expects the picture dialog and its
                // buttons.
                return;
            }
            act(form);
            // Ends the modal run, so dlgPic returns and the caller can check the rows.
            form->close();
        });
        dlgPic(&ds, Variant(owner), Variant(name), &srm);
    }
    static void click(QWidget* form, const char* button) {
        QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
    }

    Module module{QStringLiteral("Pic.dll")};
    DlgPicFn* dlgPic = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    // File names for the chooser, taken from the front, one for each click on Btn_Load. Names left
    // over would be used by the next run.
    QStringList files;
};

} // namespace

// Three runs on the same owner and name, each opening on the picture the one before it stored:
// load a PNG, replace it with a JPEG, delete it. The B_LOGO row is there throughout to show that
// other names are not touched.
TEST_F(PicTest, LoadsReplacesAndDeletesThePictureOfTheName) {
    const QString group = object("GROUPGOODS", "7");
    // A space and letters outside ASCII in the name check the path all the way from the chooser to
    // the file read.
    const QByteArray png = picture("şekil ňž.png", "PNG", Qt::red);
    const QByteArray jpeg = picture("surat.jpg", "JPEG", Qt::blue);
    // Another picture of the owner under another name is left alone.
    exec("insert into dbo.VarPic (MasterID, FieldName, Pic) values ($1, 'B_LOGO', '\\x00')",
         {Variant(group)});

    QString before;
    bool shownAfterLoad = false;
    files = {"şekil ňž.png"};
    run(group, "1", [&](QWidget* form) {
        before = form->findChild<QLabel*>("C_Pic")->text();
        EXPECT_FALSE(form->findChild<QPushButton*>("Btn_Delete")->isEnabled());
        click(form, "Btn_Load");
        // The click returns only after the chooser has closed and the file is stored, so the label
        // can be checked at once.
        shownAfterLoad = !form->findChild<QLabel*>("C_Pic")->pixmap().isNull();
    });
    EXPECT_EQ(before, "Нет изображения");
    EXPECT_TRUE(shownAfterLoad);
    EXPECT_EQ(storedPicture(group, "1"), png);

    // Opened again it shows the stored picture; a JPEG takes its place in the same row.
    bool shownOnOpen = false;
    files = {"surat.jpg"};
    run(group, "1", [&](QWidget* form) {
        shownOnOpen = !form->findChild<QLabel*>("C_Pic")->pixmap().isNull();
        click(form, "Btn_Load");
    });
    EXPECT_TRUE(shownOnOpen);
    EXPECT_EQ(storedPicture(group, "1"), jpeg);
    // Still two rows, "1" and B_LOGO: the JPEG was written over the PNG and not added beside it.
    EXPECT_EQ(pictureRows(group), 2);

    // Deleting asks first; No keeps the picture, Yes removes it.
    dialogs.answers << Answer::No << Answer::Yes;
    // The first click is answered No, so the picture and the enabled button remain and the second
    // click can ask again.
    run(group, "1", [&](QWidget* form) {
        click(form, "Btn_Delete");
        click(form, "Btn_Delete");
        EXPECT_EQ(form->findChild<QLabel*>("C_Pic")->text(), "Нет изображения");
    });
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].title, "Окно потверждение");
    EXPECT_EQ(pictureRows(group), 1);
    // The single zero byte inserted at the start is still there.
    EXPECT_EQ(storedPicture(group, "B_LOGO"), QByteArray(1, '\0'));
}

// Tries all the files in one open dialog, so a refused file must also leave the dialog usable for
// the next one.
TEST_F(PicTest, FilesAreJudgedByTheirContent) {
    const QString person = object("PERSON", "15");
    const QByteArray png = picture("kept.png", "PNG", Qt::green);
    QImage bmp(8, 8, QImage::Format_RGB32);
    bmp.fill(Qt::white);
    // An intact image whose name matches its content; it is refused only because BMP is not an
    // accepted format.
    bmp.save(dir.filePath("drawing.bmp"), "BMP");
    file("notes.png", "это не картинка, а текст");
    // The first 12 bytes include the 8-byte PNG signature, so the format is recognised and the
    // filler after it makes decoding fail. That leads to the "damaged" message and not the "no PNG
    // or JPEG" one.
    file("broken.jpg", png.left(12) + QByteArray(40, 'x')); // a JPEG name on a damaged PNG
    file("photo.dat", png);                                 // a PNG under another extension

    struct Case {
        const char* file;
        const char* message; // empty: accepted
    };
    const Case cases[] = {
        {"notes.png", "Файл «notes.png» не является изображением PNG или JPEG"},
        {"drawing.bmp", "Файл «drawing.bmp» не является изображением PNG или JPEG"},
        {"broken.jpg", "Файл «broken.jpg» повреждён: изображение не читается"},
        {"photo.dat", ""},
        {"", ""}, // the chooser cancelled: nothing happens
    };
    // Queued in the order of the table, so click number i below gets the file of case i.
    for (const Case& c : cases)
        files << QString::fromUtf8(c.file);
    run(person, "1", [&](QWidget* form) {
        for (size_t i = 0; i < std::size(cases); ++i)
            click(form, "Btn_Load");
    });
    QStringList expected;
    for (const Case& c : cases)
        if (*c.message)
            expected << QString::fromUtf8(c.message);
    QStringList shown;
    for (const MessageRequest& m : dialogs.messages)
        shown << m.text;
    // Comparing the whole list also proves that photo.dat and the cancelled chooser gave no
    // message: five clicks, three texts.
    EXPECT_EQ(shown, expected);
    // Only photo.dat was accepted, and cancelling after it left its bytes in place.
    EXPECT_EQ(storedPicture(person, "1"), png);
    EXPECT_EQ(pictureRows(person), 1);
}

// Opens the dialog directly and not through run, because no form may appear at all.
TEST_F(PicTest, MissingOwnerOrNameGivesAMessageAndNoDialog) {
    bool shown = false;
    ScopedModalHook hook([&](QWidget* form) {
        shown = true;
        form->close();
    });
    dlgPic(&ds, Variant::null(), Variant("1"), &srm);
    // The owner here is a well-formed GUID, so the check of the owner passes and the one of the
    // name is reached.
    dlgPic(&ds, Variant("{00000000-0000-0000-0000-000000000001}"), Variant(), &srm);
    EXPECT_FALSE(shown);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "Не указан объект, которому принадлежит изображение");
    EXPECT_EQ(dialogs.messages[1].text, "Не указано имя изображения");
}
