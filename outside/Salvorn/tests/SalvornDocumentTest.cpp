// Documents written into exchange files for other databases or into a folder.
#include "SalvornFixture.h"

#include <QUuid>

using namespace zelm;
using namespace zelm::test;

namespace {

// Sets up one document with two DocAction rows and one Wendrix row, and two receivers that differ
// in how their folder is found.
class SalvornDocument : public SalvornTest {
protected:
    void SetUp() override {
        SalvornTest::SetUp();
        ASSERT_TRUE(shop2Dir.isValid() && outDir.isValid());
        kind = object("VDC", "T330", "Продажа");
        doc = value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, DocSum, Client, BaseName) "
                    "values ($1, 330, '2024-03-05 10:15:00', '2024-03-01', 12.5, $2, '01') returning Rowguid",
                    {Variant(kind), Variant(client)})
                  .toString();
        for (int ord : {1, 2})
            exec("insert into dbo.DocAction (MasterID, Ord, CountAction, Price, SumAction) values ($1, $2, "
                 "2, 1.25, 2.5)",
                 {Variant(doc), Variant(ord)});
        exec("insert into dbo.Wendrix (MasterID, DocNum, DocDate) values ($1, 7, '2024-03-04')",
             {Variant(doc)});
        // SHOP2 has a folder of its own, stored with a trailing slash. SHOP3 has none and falls
        // back to DIROUT, stored without one, so both spellings of a folder are covered.
        const QString shop2 = object("DATABASES", "SHOP2");
        object("DATABASES", "SHOP3");
        exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'DIRDATABASE', $2)",
             {Variant(shop2), Variant(shop2Dir.path() + "/")});
        exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.VarID(), 'DIROUT', $1)",
             {Variant(outDir.path())});
    }
    // A folder left out is a null QString and reaches DocExp as nullptr, which makes it look up
    // the receivers' folders. The wide string must stay a local variable, since c_str() points
    // into it during the call.
    int exportDoc(QStringList* bases, const Variant& id, const QString& folder = {}) {
        const std::u16string wide = folder.toStdU16String();
        return docExp(&ds, 0, bases, id, folder.isNull() ? nullptr : wide.c_str(), &srm);
    }
    // File names carry the identifier in upper case without braces, while the header and rows keep
    // the braces.
    QString plain(const QString& id) const {
        return QUuid::fromString(id).toString(QUuid::WithoutBraces).toUpper();
    }
    static QStringList files(const QTemporaryDir& d) { return QDir(d.path()).entryList(QDir::Files); }

    const QString client = QStringLiteral("Gülşat «Aý»; O'Brien");
    QTemporaryDir shop2Dir, outDir;
    QString kind, doc;
};

} // namespace

TEST_F(SalvornDocument, DocumentWithItsRowsIntoAFolder) {
    // One empty name is not the same as an empty list: it yields a single file with no receiver
    // prefix and an empty RECEIVER, whereas an empty list writes nothing.
    QStringList bases{QString()};
    EXPECT_EQ(exportDoc(&bases, Variant(doc), dir.path() + "/"), 0);
    const QString name = "DOC_" + plain(doc) + ".xml";
    ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{name});

    const FileContent content = readFile(path(name));
    EXPECT_EQ(content.header.value("FILETYPE"), "2");
    EXPECT_EQ(content.header.value("DOCTABLE"), "DOCHEADER");
    EXPECT_EQ(content.header.value("TYPEDOC"), "330");
    EXPECT_EQ(content.header.value("VDCID"), kind);
    EXPECT_EQ(content.header.value("DOCID"), doc);
    EXPECT_EQ(content.header.value("DOCBASE"), "01");
    EXPECT_EQ(content.header.value("SENDER"), "01");
    EXPECT_EQ(content.header.value("RECEIVER"), "");
    EXPECT_EQ(content.header.value("FILENAME"), name);
    const QList<FileRow> header = content.rowsOf("DOCHEADER");
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header[0].attributes.value("CLIENT"), client);
    EXPECT_EQ(header[0].attributes.value("DOCSUM"), "12.5");
    // A column with a time is written in ISO form with milliseconds; the Wendrix date below is
    // written as a bare date.
    EXPECT_EQ(header[0].attributes.value("DOCDATE"), "2024-03-05T10:15:00.000");
    EXPECT_EQ(header[0].attributes.value("CLOSED"), "false");
    EXPECT_FALSE(header[0].attributes.contains("AGENTID")) << "a Null column has no attribute";
    EXPECT_EQ(content.rowsOf("DOCACTION").size(), 2);
    EXPECT_EQ(content.rowsOf("DOCACTION")[0].attributes.value("PRICE"), "1.25");
    EXPECT_EQ(content.rowsOf("WENDRIX").size(), 1);
    EXPECT_EQ(content.rowsOf("WENDRIX")[0].attributes.value("DOCDATE"), "2024-03-04");
    // The document has no payments, and a table without rows leaves no element in the file.
    EXPECT_TRUE(content.rowsOf("DOCPAY").isEmpty());
}

TEST_F(SalvornDocument, EachReceiverGetsItsFileInItsFolder) {
    QStringList bases{"SHOP2", "SHOP3"};
    EXPECT_EQ(exportDoc(&bases, Variant(doc)), 0);
    const QString stem = "DOC_" + plain(doc) + ".xml";
    ASSERT_EQ(files(shop2Dir), QStringList{"SHOP2_" + stem});
    ASSERT_EQ(files(outDir), QStringList{"SHOP3_" + stem}); // no folder of its own: the settings' DIROUT
    const FileContent toShop2 = readFile(shop2Dir.filePath("SHOP2_" + stem));
    const FileContent toShop3 = readFile(outDir.filePath("SHOP3_" + stem));
    EXPECT_EQ(toShop2.header.value("RECEIVER"), "SHOP2");
    EXPECT_EQ(toShop3.header.value("RECEIVER"), "SHOP3");
    // The same document goes to both receivers, yet each file has its own FILEID.
    EXPECT_NE(toShop2.header.value("FILEID"), toShop3.header.value("FILEID"));
}

TEST_F(SalvornDocument, ChangeOfADocumentThatIsGone) {
    // Braces and upper case match the form in which DOCID is written, so the texts can be compared
    // directly.
    const QString gone = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    QStringList bases{"SHOP2"};
    // The id argument may hold three parts: identifier, change number and kind. The kind has to be
    // passed along because the document is no longer there to be asked. The change 9 becomes the
    // _9 in the file name, and the file has FILETYPE 3 and no rows.
    EXPECT_EQ(exportDoc(&bases, Variant(gone + "," + "9," + kind)), 0);
    const QString name = "SHOP2_DOC_" + plain(gone) + "_9.xml";
    ASSERT_EQ(files(shop2Dir), QStringList{name});
    const FileContent content = readFile(shop2Dir.filePath(name));
    EXPECT_EQ(content.header.value("FILETYPE"), "3");
    EXPECT_EQ(content.header.value("DOCID"), gone);
    EXPECT_EQ(content.header.value("CHANGE"), "9");
    EXPECT_EQ(content.header.value("VDCID"), kind);
    EXPECT_TRUE(content.rows.isEmpty());
}

TEST_F(SalvornDocument, FailuresAreAnsweredAndWriteNothing) {
    QStringList both{"SHOP2", "NOFOLDER"};
    // Without DIROUT the receiver NOFOLDER has nowhere to go, while SHOP2 still has its own
    // folder.
    exec("delete from dbo.VarMvl where MasterID = dbo.VarID() and FieldName = 'DIROUT'");
    struct Case {
        const char* what;
        QStringList* bases;
        Variant id;
        QString folder;
        int answer;
    };
    QStringList one{"SHOP2"};
    QStringList none;
    // Answer 1 means unusable arguments, 2 a document that does not exist, 4 a folder that is
    // unknown or absent. An empty list is no failure: there is nothing to do and the answer is 0.
    const Case cases[] = {
        {"no list", nullptr, Variant(doc), {}, 1},
        {"not an identifier", &one, Variant("x'; drop table dbo.DocHeader; --"), {}, 1},
        {"bad change text", &one, Variant(doc + ",x,"), {}, 1},
        {"no such document", &one, Variant("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), {}, 2},
        {"a receiver without a folder", &both, Variant(doc), {}, 4},
        {"a folder that is not there", &one, Variant(doc), dir.filePath("missing/"), 4},
        {"nobody to send to", &none, Variant(doc), {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportDoc(c.bases, c.id, c.folder), c.answer) << c.what;
    // In the case with two receivers SHOP2 comes first and could have been written. Its empty
    // folder shows that a failure at a later receiver leaves no file for an earlier one.
    EXPECT_TRUE(files(shop2Dir).isEmpty()) << "the first receiver got nothing either";
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A receiver code cannot lead the file out of the folder.
    QStringList evil{"../evil"};
    EXPECT_EQ(exportDoc(&evil, Variant(doc), dir.path()), 0);
    // Each of the three characters in "../" becomes an underscore, so "../evil" turns into
    // "___evil". The folder is passed here without a trailing slash and the file still lands
    // inside it.
    EXPECT_EQ(files(dir), QStringList{"___evil_DOC_" + plain(doc) + ".xml"});
}
