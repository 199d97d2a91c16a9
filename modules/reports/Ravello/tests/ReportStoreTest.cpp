// The template store: which attribute names a section's template, refused names, table before file,
// storing and deleting rows.
#include "modules/reports/Ravello/ReportStore.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/tests/FDataSetFixture.h"

#include <QDir>
#include <QFile>
#include <QUuid>

using namespace zelm;
using namespace zelm::ravello;

namespace {

// Each test works on the database of FDataSetTest, but on a real folder that other programs also
// use. Files written through writeFile are therefore listed in written and removed again at the
// end.
class ReportStoreTest : public test::FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        QDir().mkpath(ReportFolder());
    }
    void TearDown() override {
        // QFile::remove only returns false for a file that is already gone, so a test may delete
        // its own file early.
        for (const QString& path : written)
            QFile::remove(path);
        FDataSetTest::TearDown();
    }
    // A name of this test alone, so parallel test programs share the Report folder harmlessly.
    static QString uniqueName(const QString& stem) {
        // Id128 gives 32 hex digits without braces or dashes, and the first 12 are kept. The added
        // part holds no dot or slash, so it can't turn a good stem into a refused name.
        return stem + u'_' + QUuid::createUuid().toString(QUuid::Id128).left(12);
    }
    // ASSERT_TRUE leaves only this helper, not the test that called it. A failed write is reported
    // and its path is not listed for removal, while the calling test runs on.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QString error;
        const QString path = TemplateOf(name).Path;
        ASSERT_TRUE(WriteTemplateFile(path, bytes, error)) << error.toStdString();
        written << path;
    }
    QStringList written;
};

// Every section gets all three attributes, each with a value telling its own name, so the
// resulting template name shows which attribute was read.
TEST_F(ReportStoreTest, SectionClassPicksTheAttributeThatNamesTheTemplate) {
    struct Case {
        const char* classId;
        const char* expected;
    } cases[] = {{"BALANSREPORT", "from REPORTNAME"}, {"MEMORIAL", "from REPORT"}, {"GOODS", "from ITEMID"}};
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives the sections the ids RS1, RS2 and RS3, so no case sees the attributes
        // of another.
        const QString section = object(QString::fromLatin1(c.classId), QStringLiteral("RS%1").arg(++n));
        WriteMvl(Q_Var, Variant(section), Variant("REPORTNAME"), Variant("from REPORTNAME"));
        WriteMvl(Q_Var, Variant(section), Variant("REPORT"), Variant("from REPORT"));
        WriteMvl(Q_Var, Variant(section), Variant("ITEMID"), Variant("from ITEMID"));
        const TemplateRef ref = SectionTemplate(Q_Var, Variant(section));
        EXPECT_EQ(ref.Name, QString::fromUtf8(c.expected)) << c.classId;
        EXPECT_EQ(ref.key(), ref.Name + QStringLiteral(".fr3"));
        EXPECT_EQ(ref.Path, ReportFolder() + u'/' + ref.Name + QStringLiteral(".fr3"));
    }
    // An unknown, empty class falls back to ITEMID, the same attribute GOODS uses.
    EXPECT_EQ(TemplateNameField(QString()), QStringLiteral("ITEMID"));

    // No name: the key ".fr3", no path, and the "missing" message.
    const QString bare = object(QStringLiteral("BALANSREPORT"), QStringLiteral("RS-EMPTY"));
    // The section exists but none of its attributes was written, so the name is empty and only the
    // extension is left in the key.
    const TemplateRef empty = SectionTemplate(Q_Var, Variant(bare));
    EXPECT_EQ(empty.key(), QStringLiteral(".fr3"));
    EXPECT_TRUE(empty.Path.isEmpty());
    const LoadedTemplate loaded = ReadTemplate(Q_Var, empty);
    EXPECT_EQ(loaded.Source, TemplateSource::None);
    EXPECT_EQ(loaded.Error, templateMissingText);
}

TEST_F(ReportStoreTest, NamesWithAFolderAreRefusedAndReadNothing) {
    // Both kinds of slash are refused, and so is a double dot anywhere: "a..b" names no folder and
    // still fails.
    for (const char* name : {"../etc/passwd", "sub/report", "sub\\report", "..", "a..b", "/abs"}) {
        const TemplateRef ref = TemplateOf(QString::fromUtf8(name));
        EXPECT_TRUE(ref.Refused) << name;
        EXPECT_TRUE(ref.Path.isEmpty()) << name;
        // Even a stored row of that key is not read.
        ASSERT_TRUE(StoreTemplate(Q_Var, ref.key(), "<r/>", QDateTime::currentDateTime()));
        const LoadedTemplate loaded = ReadTemplate(Q_Var, ref);
        EXPECT_EQ(loaded.Source, TemplateSource::None) << name;
        // The message has to quote the name, so Name must stay filled in a refused reference
        // although Path is empty.
        EXPECT_TRUE(loaded.Error.contains(ref.Name)) << name;
    }
    // Single dots, spaces and Cyrillic letters are allowed; the rule is about leaving the folder,
    // not about a plain character set.
    for (const char* name : {"Отчет 1", " spaced ", "a.b", "DocReg_310"})
        EXPECT_FALSE(TemplateOf(QString::fromUtf8(name)).Refused) << name;
    // Outer spaces belong to the name. Trimming them would make the key miss a row stored as "
    // spaced .fr3".
    EXPECT_EQ(TemplateOf(QStringLiteral(" spaced ")).key(), QStringLiteral(" spaced .fr3"));
}

// The steps build on each other: nothing stored, then a file, then a row over that file, then the
// row replaced, then the row deleted. The file stays in place from the second step on, so the last
// step can fall back to it.
TEST_F(ReportStoreTest, StoredRowComesBeforeTheFileAndTheFileBeforeTheMessage) {
    const QString name = uniqueName(QStringLiteral("store"));
    const TemplateRef ref = TemplateOf(name);

    // The fresh unique name guarantees that neither a row nor a file exists yet.
    EXPECT_EQ(ReadTemplate(Q_Var, ref).Error, templateMissingText);

    writeFile(name, "file content");
    LoadedTemplate loaded = ReadTemplate(Q_Var, ref);
    EXPECT_EQ(loaded.Source, TemplateSource::File);
    EXPECT_EQ(loaded.Bytes, QByteArray("file content"));

    // Bytes as they are, NUL and high bytes included; the key compares without letter case.
    const QByteArray stored("row\0\xff\x01 content", 15);
    // The row goes in under the upper-case key and is read back below with the key as TemplateOf
    // built it.
    ASSERT_TRUE(StoreTemplate(Q_Var, ref.key().toUpper(), stored, QDateTime::currentDateTime()));
    loaded = ReadTemplate(Q_Var, ref);
    EXPECT_EQ(loaded.Source, TemplateSource::Table);
    // The length 15 covers the 14 bytes written out and the literal's closing NUL. Without an
    // explicit length the array would end at the first NUL and hold just "row", and this
    // comparison would prove little.
    EXPECT_EQ(loaded.Bytes, stored);

    // Storing again replaces the one row.
    const QByteArray bigger(4321, 'x');
    ASSERT_TRUE(StoreTemplate(Q_Var, ref.key(), bigger, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))));
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from dbo.VarMod where ModName = $1"), {Variant(ref.key())}), 1);
    // SizeM counts thousands of bytes, not units of 1024: 4321 bytes give 4.321, where 1024 would
    // give about 4.22.
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("select SizeM from dbo.VarMod where ModName = $1"), {Variant(ref.key())})
            .toDouble(),
        4.321);
    // Updated holds the time handed in by the caller, not the moment of storing, which is why a
    // fixed date can be compared as text.
    EXPECT_EQ(
        value(QStringLiteral("select Updated::text from dbo.VarMod where ModName = $1"), {Variant(ref.key())})
            .toString(),
        QStringLiteral("2026-03-04 05:06:07"));
    EXPECT_EQ(ReadTemplate(Q_Var, ref).Bytes, bigger);

    // Deleting touches the row alone; the file written earlier is found again by the next read.
    ASSERT_TRUE(DeleteStored(Q_Var, ref.key()));
    loaded = ReadTemplate(Q_Var, ref);
    EXPECT_EQ(loaded.Source, TemplateSource::File);
}

} // namespace
