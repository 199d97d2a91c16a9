/*
 * Checks reading and writing of INI values, the language lookup and the registry-style writes that
 * end up in QSettings. The INI tests pass the file's path to every call, so what one call writes
 * has to be found on disk by the next. Reads fall back to the caller's default when the file,
 * section or key is missing or the value doesn't parse, while refused writes throw FileError.
 * Dates also depend on the program locale, which LocaleGuard changes for one block at a time.
 */
#include "runtime/ZelmLibIni.h"
#include "runtime/ZelmLibFiles.h"
#include "tests/support/LocaleGuard.h"

#include "platform/IniFile.h"

#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// The file is closed when f is destroyed on return, so the content is on disk before the caller
// reads it.
QString writeFile(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath("Zelm.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

using test::LocaleGuard;

} // namespace

TEST(ZelmLibIni, ReadsWithDefaults) {
    QTemporaryDir dir;
    // Var_Balans appears twice in different case, with one key in each part. The reads below ask
    // for each key under the other part's spelling, so they pass just when names ignore case and
    // repeated sections act as one.
    const QString ini = writeFile(dir, "[LANG]\nLangID=442\n[Var_Balans]\nReportPath=1\nKeyboard=0000041F\n"
                                       "[VAR_BALANS]\nQUILLANE=2\n[MSPage]\nDETAIL=abc\nGROUPWIDH=12abc\n"
                                       "[Monitoring]\nGridHeight=250\n");
    EXPECT_EQ(IniReadString(ini, "lang", "langid", "419"), QStringLiteral("442"));
    EXPECT_TRUE(IniReadBool(ini, "VAR_BALANS", "reportpath", false));
    EXPECT_TRUE(IniReadBool(ini, "Var_Balans", "QUILLANE", false)); // any non-zero number
    EXPECT_FALSE(IniReadBool(ini, "MSPage", "DETAIL", false));      // a word gives the default
    EXPECT_TRUE(IniReadBool(ini, "MSPage", "DETAIL", true));
    EXPECT_FALSE(IniReadBool(ini, "MSPage", "DETAIL_5", false));
    // A number followed by letters is not cut down to 12; the whole value is rejected and the
    // default 90 comes back.
    EXPECT_EQ(IniReadInteger(ini, "MSPage", "GROUPWIDH", 90), 90);
    EXPECT_EQ(IniReadInteger(ini, "Monitoring", "GridHeight", 300), 250);
    EXPECT_EQ(IniReadInteger(ini, "SIZE", "MsGroupWidth", -1), -1);
    EXPECT_EQ(IniReadString(dir.filePath("none.ini"), "LANG", "LangID", "419"), QStringLiteral("419"));
    EXPECT_EQ(IniReadDate(ini, "MSPage", "DETAIL", QDate(2000, 1, 1)), QDate(2000, 1, 1));
}

TEST(ZelmLibIni, WritesAreSeenByTheNextRead) {
    QTemporaryDir dir;
    // The leading comment line is there to show, at the end of the test, that writing keeps lines
    // that are not keys.
    const QString ini = writeFile(dir, "; kept\n[LANG]\nLangID=419\n");
    EXPECT_TRUE(IniWriteBool(ini, "MSPage", "DETAIL", true));
    EXPECT_TRUE(IniWriteInteger(ini, "MSPage", "GROUPWIDH", 120));
    // The value holds a semicolon, quotes and an equals sign, all of which mean something in INI
    // syntax, besides letters outside Latin-1. It has to come back unchanged, and so do the
    // Cyrillic section and key names.
    EXPECT_TRUE(IniWriteString(ini, "Общее", "Заголовок", QStringLiteral("Aşgabat; 'ž' = ň")));
    EXPECT_TRUE(IniReadBool(ini, "mspage", "detail", false));
    EXPECT_EQ(IniReadInteger(ini, "MSPAGE", "GroupWidh", 90), 120);
    EXPECT_EQ(IniReadString(ini, "Общее", "Заголовок", ""), QStringLiteral("Aşgabat; 'ž' = ň"));
    EXPECT_TRUE(IniWriteBool(ini, "MSPage", "DETAIL", false));
    EXPECT_FALSE(IniReadBool(ini, "MSPage", "DETAIL", true));

    // Another program changes the file: nothing is cached.
    IniFile(ini).writeString("LANG", "LangID", "442");
    EXPECT_EQ(IniReadString(ini, "LANG", "LangID", "419"), QStringLiteral("442"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("; kept\n"));
}

TEST(ZelmLibIni, DatesInTheLocalesForm) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("dates.ini");
    {
        LocaleGuard locale(QLocale(QLocale::Russian, QLocale::Russia));
        // The date is stored as text in the current locale's form, so writing and reading have to
        // happen under the same locale. Here 5 January 2021 becomes 05.01.2021.
        IniWriteDate(ini, "Period", "From", QDate(2021, 1, 5));
        EXPECT_EQ(IniReadString(ini, "Period", "From", ""), QStringLiteral("05.01.2021"));
        EXPECT_EQ(IniReadDate(ini, "Period", "From", QDate()), QDate(2021, 1, 5));
    }
    {
        // A locale whose short form has a two-digit year still keeps the century.
        LocaleGuard locale(QLocale(QLocale::English, QLocale::UnitedStates));
        IniWriteDate(ini, "Period", "To", QDate(1999, 12, 31));
        EXPECT_EQ(IniReadString(ini, "Period", "To", ""), QStringLiteral("12/31/1999"));
        EXPECT_EQ(IniReadDate(ini, "Period", "To", QDate()), QDate(1999, 12, 31));
    }
}

TEST(ZelmLibIni, RefusedWritesRaise) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("no such folder/Zelm.ini");
    // The parent folder does not exist and a write does not create it, so the call throws. Reading
    // the same path below still returns the default quietly.
    EXPECT_THROW(IniWriteString(ini, "LANG", "LangID", "442"), FileError);
    EXPECT_THROW(IniWriteBool(dir.path(), "LANG", "X", true), FileError); // a folder, not a file
    EXPECT_EQ(IniReadString(ini, "LANG", "LangID", "419"), QStringLiteral("419"));
}

TEST(ZelmLibIni, LanguageWithoutAnIniFile) {
    // ReadLangID and GetLangID take no path, so a Zelm.ini in the program folder could change the
    // answer; the default 419 can be expected just when there is none.
    if (QFile::exists(IniFile::programIni()))
        GTEST_SKIP() << "the program folder has a Zelm.ini";
    EXPECT_EQ(ReadLangID(), QStringLiteral("419"));
    EXPECT_EQ(GetLangID(), QStringLiteral("419"));
}

TEST(ZelmLibIni, RegistryValuesGoToTheUsersSettings) {
    QTemporaryDir dir;
    // The paths are redirected before the first write, because setPath affects only QSettings
    // objects created afterwards. Both formats are set so that the test stays out of the user's
    // own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    RegWriteString("Software\\Zelm", "Vesk", "HostName", "/run/zelm");
    RegWriteString("Software\\Zelm", "Tamber", "DataBase", QStringLiteral("Aşgabat"));
    // The Software\Zelm prefix is matched without regard to case and dropped; what follows becomes
    // a group, so this value lands under Extra/Solvi/Login.
    RegWriteString("software\\zelm\\Extra", "Solvi", "Login", "ahmet");
    {
        QSettings settings("Zelm", "Zelm");
        EXPECT_TRUE(settings.fileName().startsWith(dir.path())) << settings.fileName().toStdString();
        EXPECT_EQ(settings.value("Vesk/HostName").toString(), QStringLiteral("/run/zelm"));
        EXPECT_EQ(settings.value("Tamber/DataBase").toString(), QStringLiteral("Aşgabat"));
        EXPECT_EQ(settings.value("Extra/Solvi/Login").toString(), QStringLiteral("ahmet"));
    }
    // Keys outside Software\Zelm are refused: one stops short of it, one names another program and
    // one has another root.
    for (const char* other : {"Software", "Software\\Other", "System\\Zelm"})
        EXPECT_THROW(RegWriteString(other, "Vesk", "HostName", "x"), FileError) << other;
    // setPath holds for the whole process, so later tests would otherwise write into a folder that
    // has been deleted.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
}
