/*
 * Checks IniFile against real files in a temporary folder, from raw bytes on disk through the
 * typed readers and back. Each test builds its own ini text, opens it by path and asks for values
 * in a different letter case than the file uses. The write test then opens the same path with a
 * second object and also reads the raw text, which shows that changes reach the disk and leave
 * neighbouring lines alone.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zelm::IniFile;

namespace {
// The QFile closes as it goes out of scope, so the content is on disk before the caller opens the
// returned path.
QString write(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("Zelm.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}
} // namespace

TEST(IniFile, SectionsAndKeysIgnoreCase) {
    QTemporaryDir dir;
    IniFile ini(write(dir, "; settings\r\n[LANG]\r\nLangID=795\r\n[Var_Balans]\r\nReportPath=1\r\n"));
    EXPECT_EQ(ini.readString("lang", "langid"), QStringLiteral("795"));
    EXPECT_EQ(ini.readInteger("Lang", "LangId", 419), 795);
    EXPECT_TRUE(ini.readBool("VAR_BALANS", "REPORTPATH"));
    EXPECT_FALSE(ini.readBool("VAR_BALANS", "QUILLANE"));
    EXPECT_EQ(ini.readInteger("LANG", "Missing", 419), 419);
    // Key names come back spelled as in the file, although the section was asked for in another
    // case.
    EXPECT_EQ(ini.readSection("var_balans"), QStringList{"ReportPath"});
}

TEST(IniFile, WritesKeepOtherLinesAndReachTheDisk) {
    QTemporaryDir dir;
    const QString path = write(dir, "; keep me\n[LANG]\nLangID=419\n\n[SIZE]\nW=10\n");
    {
        IniFile ini(path);
        ASSERT_TRUE(ini.writeString("lang", "LangID", "795"));
        ASSERT_TRUE(ini.writeInteger("LANG", "Extra", 5));
        ASSERT_TRUE(ini.writeString("Новый", "Ключ", "Значение"));
        ASSERT_TRUE(ini.deleteKey("SIZE", "W"));
    }
    // A second object has no memory of the first one's writes, so what it returns was read from
    // the file.
    IniFile again(path);
    EXPECT_EQ(again.readString("LANG", "LangID"), QStringLiteral("795"));
    EXPECT_EQ(again.readInteger("LANG", "Extra"), 5);
    EXPECT_EQ(again.readString("новый", "ключ"), QStringLiteral("Значение"));
    EXPECT_FALSE(again.valueExists("SIZE", "W"));
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(f.readAll());
    // The new key Extra lands directly after LangID, before the blank line that ends the section.
    EXPECT_TRUE(text.startsWith("; keep me\n[LANG]\nLangID=795\nExtra=5\n")) << text.toStdString();
}

TEST(IniFile, MissingFileReadsDefaultsAndFailedWriteIsReported) {
    QTemporaryDir dir;
    // The folder "absent" does not exist, so reading falls back to the default and writing cannot
    // create the file.
    IniFile ini(dir.filePath("absent/Zelm.ini"));
    EXPECT_EQ(ini.readString("LANG", "LangID", "419"), QStringLiteral("419"));
    EXPECT_FALSE(ini.writeString("LANG", "LangID", "795"));
    EXPECT_FALSE(ini.lastError().isEmpty());
}

TEST(IniFile, ReadsOlderCyrillicCodePage) {
    QTemporaryDir dir;
    // "Окно" in windows-1251
    IniFile ini(write(dir, "[A]\nT=\xCE\xEA\xED\xEE\n"));
    EXPECT_EQ(ini.readString("A", "T"), QStringLiteral("Окно"));
}
