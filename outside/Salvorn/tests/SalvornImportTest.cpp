// Document files taken in: the document with its rows as it was written, or, for a file that cannot be
// taken, nothing of it and the reason.
#include "SalvornFixture.h"

#include <QUuid>

using namespace zelm;
using namespace zelm::test;

namespace {

using DocImpFn = void(db::Dataset*, WindowHandle, Variant, Variant, VarSrm*);

// Adds DocImp to the functions of the fixture and one document whose two rows refer to a goods
// object, so that a file can be spoiled by its kind, its goods or its columns.
class SalvornImport : public SalvornTest {
protected:
    void SetUp() override {
        SalvornTest::SetUp();
        docImp = module.function<DocImpFn>("DocImp");
        ASSERT_TRUE(docImp);
        kind = object("VDC", "T330", "Продажа");
        goods = object("GOODS", "G-IMP", "Товар");
        doc = value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, DocSum, BaseName, Client) "
                    "values ($1, 330, '2024-03-05 10:15:00', '2024-03-01', 12.5, '01', 'Ý ş ç') returning "
                    "Rowguid",
                    {Variant(kind)})
                  .toString();
        for (int ord : {1, 2})
            exec("insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, CountAction, Price, SumAction) "
                 "values ($1, $2, $3, 2, 1.25, 2.5)",
                 {Variant(doc), Variant(ord), Variant(goods)});
    }
    // The file DocExp writes for the document into the scratch folder.
    QString exported(const QString& id) {
        // One empty receiver gives the name without a prefix, which is why the path can be worked
        // out here instead of listing the folder.
        QStringList bases{QString()};
        const std::u16string folder = (dir.path() + "/").toStdU16String();
        EXPECT_EQ(docExp(&ds, 0, &bases, Variant(id), folder.c_str(), &srm), 0);
        return path("DOC_" + QUuid::fromString(id).toString(QUuid::WithoutBraces).toUpper() + ".xml");
    }
    void importFile(const QString& file) {
        auto answer = answerFileDialog(file);
        docImp(&ds, 0, Variant(QString()), Variant(QString()), &srm);
    }
    // Puts the header and rows into one text, so a single comparison covers the whole document.
    // Rows are sorted by Ord, as their stored order is not guaranteed. concat_ws skips Nulls, so
    // the unset DocNum leaves no gap in the text.
    QString snapshot(const QString& id) {
        return value("select concat_ws('|', (select concat_ws(';', VDCID, TypeDoc, DocNum, DocDate, DocSum, "
                     "Client, "
                     "Closed) from dbo.DocHeader where Rowguid = $1::uuid), (select "
                     "string_agg(concat_ws(';', Ord, "
                     "Cor_2_ID, CountAction, Price, SumAction), ',' order by Ord) from dbo.DocAction "
                     "where MasterID = $1::uuid))",
                     {Variant(id)})
            .toString();
    }
    void deleteDoc(const QString& id) { exec("select dbo.Doc_Delete($1::uuid, null)", {Variant(id)}); }

    DocImpFn* docImp = nullptr;
    QString kind, goods, doc;
};

} // namespace

TEST_F(SalvornImport, DeletedDocumentComesBackWithItsRows) {
    const QString before = snapshot(doc);
    const QString file = exported(doc);
    deleteDoc(doc);
    // Makes sure that the rows went with the document; otherwise the comparison at the end could
    // pass on rows that were left behind.
    EXPECT_EQ(count("select count(*) from dbo.DocAction where MasterID = $1::uuid", {Variant(doc)}), 0);

    importFile(file);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Прием документов завершен. Принято документов: 1");
    EXPECT_EQ(snapshot(doc), before);
}

TEST_F(SalvornImport, FilesThatCannotBeTakenWriteNothing) {
    // The export has to come before the deletion, because it needs the document in the database.
    const QString file = exported(doc);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray good = in.readAll();
    in.close();
    // A fresh identifier that names nothing in the database, in the same form as those in the file
    // so that it can replace them.
    const QString other = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    QByteArray unknownKind = good, unknownGoods = good, unknownColumn = good;
    // replace changes each occurrence, so the kind is foreign in the header and in the document's
    // row alike, and the goods in both DocAction rows.
    unknownKind.replace(kind.toUtf8(), other.toUtf8());
    unknownGoods.replace(goods.toUtf8(), other.toUtf8());
    // The equals sign limits the replacement to the attribute's name.
    unknownColumn.replace("COUNTACTION=", "NOSUCHCOLUMN=");
    const struct {
        const char* what;
        QByteArray bytes;
        bool deleteFirst;
        const char* reason;
    } cases[] = {
        {"already here", good, false, "документ уже есть в базе"},
        {"truncated", good.left(good.size() / 2), true, "файл повреждён или не дописан"},
        {"not a document", "<?xml version=\"1.0\"?><Zelm><FILETYPE>20</FILETYPE><TABLES/></Zelm>", true,
         "это не файл документа"},
        {"unknown kind", unknownKind, true, "вида документа"},
        {"unknown goods", unknownGoods, true, "документ ссылается на объекты, которых нет в этой базе"},
        {"unknown column", unknownColumn, true, "нет столбца «NOSUCHCOLUMN»"},
    };
    deleteDoc(doc);
    // The document is put back under its old identifier but without rows. The import then finds it
    // already here, and the check for no DocAction rows holds for this case as for the others.
    exec("insert into dbo.DocHeader (Rowguid, VDCID, TypeDoc, DocDate, Date_Up) values ($1::uuid, $2, 330, "
         "'2024-03-05', '2024-03-01')",
         {Variant(doc), Variant(kind)});
    for (const auto& c : cases) {
        // The first case needs the document present. The next one deletes it, and for the rest the
        // count is already 0, so dbo.Doc_Delete is not called for a document that is gone.
        if (c.deleteFirst &&
            count("select count(*) from dbo.DocHeader where Rowguid = $1::uuid", {Variant(doc)}))
            deleteDoc(doc);
        const QString name = path(QStringLiteral("case.xml"));
        writeBytes(name, c.bytes);
        // Each import must give exactly one message, which holds both the total of 0 and the
        // reason.
        dialogs.messages.clear();
        importFile(name);
        ASSERT_EQ(dialogs.messages.size(), 1) << c.what;
        EXPECT_TRUE(dialogs.messages[0].text.startsWith("Прием документов завершен. Принято документов: 0"))
            << c.what;
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << dialogs.messages[0].text.toStdString();
        // In the cases with unknown goods or an unknown column the header itself is good, so rows
        // found here would mean that the file was taken in part.
        EXPECT_EQ(count("select count(*) from dbo.DocAction where MasterID = $1::uuid", {Variant(doc)}), 0)
            << c.what;
    }
}

// Export and import use the same database. The document still exists when the change file is
// written, and reading that file back is what deletes it.
TEST_F(SalvornImport, ADeletionPassedOnDeletesTheDocumentHereWithItsCopy) {
    QStringList bases{QString()};
    const std::u16string folder = (dir.path() + "/").toStdU16String();
    // The change 9 with the kind gives a change file instead of a full copy, named with _9 at the
    // end.
    ASSERT_EQ(docExp(&ds, 0, &bases, Variant(doc + ",9," + kind), folder.c_str(), &srm), 0);
    const QString file =
        path("DOC_" + QUuid::fromString(doc).toString(QUuid::WithoutBraces).toUpper() + "_9.xml");
    ASSERT_TRUE(QFile::exists(file));
    importFile(file);
    // A deletion counts as one accepted document in the report.
    EXPECT_EQ(dialogs.messages.value(0).text, "Прием документов завершен. Принято документов: 1");
    EXPECT_EQ(count("select count(*) from dbo.DocHeader where Rowguid = $1::uuid", {Variant(doc)}), 0);
    // The copy kept in Events must hold a DOCACTION element. That shows that it was made while the
    // rows still existed, not after the deletion.
    EXPECT_EQ(count("select count(*) from dbo.Events where ObjID = $1::uuid and Type = 105 and DocXml like "
                    "'%<DOCACTION %'",
                    {Variant(doc)}),
              1);
    // Passed on again: the document is not here any more.
    dialogs.messages.clear();
    importFile(file);
    EXPECT_TRUE(dialogs.messages.value(0).text.contains("нет в этой базе"))
        << dialogs.messages.value(0).text.toStdString();
}
