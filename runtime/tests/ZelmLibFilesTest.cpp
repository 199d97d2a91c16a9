/*
 * Checks the size, time, copy and delete helpers against real files in a temporary folder that
 * goes away when each test ends. A test builds a small tree with write(), calls the helper, then
 * looks at the disk again, mostly through read(). Failures are reported in different ways: a size
 * is -1, a time is an invalid date, copying and deleting return false, and setting a time throws
 * FileError.
 */
#include "runtime/ZelmLibFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// Parent folders are made first, so a test can name a nested path directly. A failed ASSERT leaves
// this helper but not the calling test. The file is closed, and its data flushed, when f goes out
// of scope.
void write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The marker text keeps a file that can't be opened apart from an empty one.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ZelmLibFiles, SizesAndTimes) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Отчёт ş.txt");
    write(file, "12345");
    write(dir.filePath("empty"), "");
    EXPECT_EQ(FileSizeOf(file), 5);
    EXPECT_EQ(FileSizeOf(dir.filePath("empty")), 0);
    EXPECT_EQ(FileSizeOf(dir.filePath("missing")), -1);
    EXPECT_EQ(FileSizeOf(dir.path()), -1);

    const QDateTime when(QDate(2021, 1, 5), QTime(14, 30, 2));
    SetFileDateTime(file, when);
    EXPECT_EQ(GetFileDateTime(file), when);
    EXPECT_EQ(read(file), "12345"); // the content is not touched
    EXPECT_FALSE(GetFileDateTime(dir.filePath("missing")).isValid());
    EXPECT_FALSE(GetFileDateTime(dir.path()).isValid());

    try {
        SetFileDateTime(dir.filePath("missing"), when);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Не удалось открыть файл "))) << e.what();
    }
}

TEST(ZelmLibFiles, CopyingFoldersFilesAndPatterns) {
    QTemporaryDir dir;
    const QString src = dir.filePath("src");
    write(src + "/a.txt", "a");
    write(src + "/b.dat", "b");
    write(src + "/sub/c.txt", "c");
    const QDateTime old(QDate(2020, 6, 1), QTime(8, 0));
    // With a time in the past, the later check proves that copying carries the source's time over,
    // since a newly written file would have the current one.
    SetFileDateTime(src + "/a.txt", old);

    // Into an existing folder: the folder goes inside it.
    QDir().mkpath(dir.filePath("existing"));
    ASSERT_TRUE(CopyFolder(src, dir.filePath("existing")));
    EXPECT_EQ(read(dir.filePath("existing/src/sub/c.txt")), "c");
    EXPECT_EQ(GetFileDateTime(dir.filePath("existing/src/a.txt")), old);

    // To a new name: the copy is that folder.
    ASSERT_TRUE(CopyFolder(src, dir.filePath("copy")));
    EXPECT_EQ(read(dir.filePath("copy/b.dat")), "b");
    EXPECT_EQ(read(dir.filePath("copy/sub/c.txt")), "c");

    // A file replaces one of the same name without asking.
    write(dir.filePath("copy/a.txt"), "old");
    ASSERT_TRUE(CopyFolder(src + "/a.txt", dir.filePath("copy")));
    EXPECT_EQ(read(dir.filePath("copy/a.txt")), "a");
    ASSERT_TRUE(CopyFolder(src + "/b.dat", dir.filePath("renamed.dat")));
    EXPECT_EQ(read(dir.filePath("renamed.dat")), "b");

    // A pattern copies its matches, folders included, into the destination folder.
    ASSERT_TRUE(CopyFolder(src + "/*.txt", dir.filePath("texts")));
    EXPECT_EQ(QDir(dir.filePath("texts")).entryList(QDir::Files), QStringList{"a.txt"});
    // s* matches the folder sub but neither a.txt nor b.dat, so this covers a pattern whose match
    // is a folder.
    ASSERT_TRUE(CopyFolder(src + "/s*", dir.filePath("pattern")));
    EXPECT_EQ(read(dir.filePath("pattern/sub/c.txt")), "c");

    EXPECT_FALSE(CopyFolder(dir.filePath("missing"), dir.filePath("x")));
    EXPECT_FALSE(CopyFolder(src + "/*.none", dir.filePath("y")));
    EXPECT_FALSE(CopyFolder(src, src + "/sub")); // into itself
    EXPECT_FALSE(CopyFolder(src + "/a.txt", src + "/a.txt"));
    // A refused copy onto itself must also leave the source intact, which a copy that first
    // cleared its target would not.
    EXPECT_EQ(read(src + "/a.txt"), "a");
    EXPECT_FALSE(CopyFolder("", dir.filePath("z")));
}

TEST(ZelmLibFiles, DeletingGoesToTheTrash) {
    QTemporaryDir dir;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    // The trash lies under this data folder, so redirecting it keeps the test out of the user's
    // real trash and gives a known path to look in.
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    QDir().mkpath(dir.filePath("data"));
    write(dir.filePath("old/inner/x.txt"), "x");

    ASSERT_TRUE(DeleteFolder(dir.filePath("old")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("old")));
    EXPECT_EQ(read(dir.filePath("data/Trash/files/old/inner/x.txt")), "x"); // nothing is lost
    EXPECT_FALSE(DeleteFolder(dir.filePath("old")));
    EXPECT_FALSE(DeleteFolder(QString()));

    // A null array means the variable was not set at all, which differs from set but empty, so it
    // is removed again instead of being set to an empty text.
    if (savedData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
}
