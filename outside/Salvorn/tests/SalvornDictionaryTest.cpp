// Dictionaries written to files and taken back: whole classes, groups and single objects.
#include "SalvornFixture.h"

using namespace zelm;
using namespace zelm::test;

namespace {

// Each test starts from three objects of class TESTDICT: first carries a property in each Var
// table filled here except VarRvl, second has first as its parent, and third refers to group
// through VarRvl. Row positions and totals in the tests rest on exactly this set.
class SalvornDictionary : public SalvornTest {
protected:
    void SetUp() override {
        SalvornTest::SetUp();
        const QString cls = object("CLASS", "TESTDICT", "Тестовый справочник");
        // GROUPER ties TESTDICT to the class TESTGRP. Its object G-1 can then be exported by its
        // own code, and it yields only the objects whose GROUP points to it, here third.
        exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'GROUPER', 'TESTGRP')",
             {Variant(cls)});
        group = object("TESTGRP", "G-1", "Группа");
        first = object("TESTDICT", "1", title);
        second = object("TESTDICT", "2", "Второй", first);
        third = object("TESTDICT", "3", "Третий");
        // 12.5, and 1.5 below, are exact in binary, so both the text in the file and the double
        // read back can be compared for equality.
        exec("update dbo.Object set Price = 12.5, BarCode = '4600001', ValidTo = '2030-12-31' where RowGuid "
             "= $1",
             {Variant(first)});
        exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'COMMENT', $2)",
             {Variant(first), Variant(comment)});
        exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1, 'COUNT', 7)", {Variant(first)});
        exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1, 'ACTIVE', true)",
             {Variant(first)});
        exec("insert into dbo.VarFvl (MasterID, FieldName, FVL) values ($1, 'RATE', 1.5)", {Variant(first)});
        exec("insert into dbo.VarDvl (MasterID, FieldName, DVL) values ($1, 'BORN', '2001-02-03')",
             {Variant(first)});
        exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1, 'GROUP', $2)",
             {Variant(third), Variant(group)});
    }
    // Counts TESTDICT alone, so the class object and the group are left out and the result after
    // SetUp is 3.
    long objects() { return count("select count(*) from dbo.Object where ClassID = 'TESTDICT'"); }
    // The hook has to be a named variable: it must live while qivImp runs, because the file dialog
    // opens and is answered inside that call.
    void importFile(const QString& file) {
        auto hook = answerFileDialog(file);
        qivImp(&ds, Variant::null(), &srm);
    }

    // Guillemets, a semicolon, an apostrophe and letters outside ASCII have to survive both the
    // SQL parameters and the UTF-8 file.
    const QString title = QStringLiteral("Çaý «Ak»; O'Brien ňžşýäöü");
    // The text already holds an entity. Written correctly, its ampersand is escaped again and
    // &amp; comes back as &amp;. Written raw, it would come back as a bare ampersand and <b> would
    // be read as an element.
    const QString comment = QStringLiteral("x;y 'z' <b>&amp;</b>");
    QString group, first, second, third;
};

} // namespace

// The file is first checked with the fixture's own reader, then the database is damaged and the
// same file has to repair it. An error made alike by the module's writer and reader would
// therefore still show in the first half.
TEST_F(SalvornDictionary, ClassWrittenAndTakenBack) {
    const QString file = path("dict.xml");
    {
        auto hook = answerFileDialog(file);
        // The code is given in lower case while the class is TESTDICT, so this also holds the
        // export to finding a dictionary regardless of case.
        qivExp(&ds, Variant("testdict"), &srm);
    }
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Экспорт справочника завершен. Записано объектов: 3");

    const FileContent content = readFile(file);
    EXPECT_EQ(content.header.value("FILETYPE"), "20");
    EXPECT_EQ(content.header.value("SENDER"), "01");
    const QList<FileRow> rows = content.rowsOf("OBJECT");
    // ASSERT rather than EXPECT, because the lines below index the list and must not run on a
    // shorter one. They also rely on the order: first at 0, its child second at 1.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].attributes.value("ROWGUID"), first);
    EXPECT_EQ(rows[0].attributes.value("TITLE"), title);
    EXPECT_EQ(rows[0].attributes.value("PRICE"), "12.5");
    EXPECT_EQ(rows[0].attributes.value("VALIDFROM"), "1991-10-27");
    EXPECT_EQ(rows[0].attributes.value("VALIDTO"), "2030-12-31");
    EXPECT_FALSE(rows[0].attributes.contains("PARENTID")) << "a Null column has no attribute";
    EXPECT_EQ(rows[1].attributes.value("PARENTID"), first);
    // value(0) returns an empty FileRow when the table has no rows, so a missing property fails
    // the comparison instead of indexing past the end.
    EXPECT_EQ(content.rowsOf("VARMVL").value(0).attributes.value("MVL"), comment);
    EXPECT_EQ(content.rowsOf("VARDVL").value(0).attributes.value("DVL"), "2001-02-03");
    EXPECT_EQ(content.rowsOf("VARFVL").value(0).attributes.value("FVL"), "1.5");
    EXPECT_EQ(content.rowsOf("VARLVL").value(0).attributes.value("LVL"), "true");

    // The database loses two objects and a title; the file brings them back under their identifiers.
    exec("delete from dbo.Object where RowGuid = $1", {Variant(second)});
    exec("delete from dbo.Object where RowGuid = $1", {Variant(third)});
    // first stays in the database with a wrong title, so the import has to update an existing row
    // as well as insert the two missing ones.
    exec("update dbo.Object set Title = 'changed' where RowGuid = $1", {Variant(first)});
    exec("delete from dbo.VarMvl where MasterID = $1", {Variant(first)});
    importFile(file);
    // The list was not cleared after the export, so the import's message is the second one, at
    // index 1.
    ASSERT_EQ(dialogs.messages.size(), 2);
    // All three objects are counted, although only two were missing: the updated one counts as
    // accepted too.
    EXPECT_EQ(dialogs.messages[1].text, "Прием справочника завершен. Принято объектов: 3");
    EXPECT_EQ(objects(), 3);
    EXPECT_EQ(value("select Title from dbo.Object where RowGuid = $1", {Variant(first)}).toString(), title);
    // The parent link holds only if the objects return under their old identifiers; a newly
    // generated one would break it.
    EXPECT_EQ(value("select ParentID from dbo.Object where RowGuid = $1", {Variant(second)}).toString(),
              first);
    EXPECT_EQ(value("select dbo.GetMvl($1, 'COMMENT')", {Variant(first)}).toString(), comment);
    EXPECT_EQ(value("select dbo.GetRvl($1, 'GROUP')", {Variant(third)}).toString(), group);
    EXPECT_EQ(value("select Price from dbo.Object where RowGuid = $1", {Variant(first)}).toDouble(), 12.5);
}

TEST_F(SalvornDictionary, GroupWrittenAloneCancelAndReplaceAsked) {
    const QString file = path("group.xml");
    {
        auto hook = answerFileDialog(file);
        // G-1 is the code of a group, not of a class, so the file gets only the member of that
        // group: third, whose code is 3.
        qivExp(&ds, Variant("g-1"), &srm);
    }
    const QList<FileRow> rows = readFile(file).rowsOf("OBJECT");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].attributes.value("CODE"), "3");

    // Cancelling the file choice writes nothing; an existing file is replaced only on Yes.
    {
        // An empty path makes the hook reject the dialog, which stands for the user cancelling.
        auto hook = answerFileDialog(QString());
        qivExp(&ds, Variant("TESTDICT"), &srm);
    }
    // The answer has to be queued before the export, since the question about the existing file is
    // asked inside the call.
    dialogs.answers.enqueue(Answer::No);
    {
        auto hook = answerFileDialog(file);
        qivExp(&ds, Variant("TESTDICT"), &srm);
    }
    // One row shows that the group's file is still there; a replaced file would hold the three
    // objects of TESTDICT.
    EXPECT_EQ(readFile(file).rowsOf("OBJECT").size(), 1);
    // One dialog for the group, one cancelled and one that named the existing file.
    EXPECT_EQ(fileDialogs, 3);
    // The first message reports the finished group export and the second is the replace question.
    // Neither the cancelled nor the refused export adds a report of its own.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].buttons, MessageButtons::YesNo);

    // A code that names no dictionary asks for no file.
    qivExp(&ds, Variant("NO SUCH"), &srm);
    EXPECT_EQ(dialogs.messages.last().text, "Справочник «NO SUCH» не найден");
    EXPECT_EQ(fileDialogs, 3);
}

// Most cases put a valid object ahead of the fault. An import that stored rows while still reading
// would leave the object NEW behind, and the counts at the end of the loop would show it.
TEST_F(SalvornDictionary, BadFilesWriteNothing) {
    // Zelm is left open here on purpose; each case adds its own TABLES and, unless it is the
    // truncated one, the closing tag.
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Zelm><FILEID>{X}</FILEID><FILETYPE>20</FILETYPE>";
    // The text ends in "/>", so chopped(2) reopens the tag for one more attribute: TITLE="Täze"
    // followed by EXTRA="1"/> gives a row with an unknown column.
    const QByteArray good = "<OBJECT ROWGUID=\"{11111111-2222-3333-4444-555555555555}\" CLASSID=\"TESTDICT\" "
                            "CODE=\"NEW\" TITLE=\"Täze\"/>";
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    // "another kind" carries FILETYPE 2, which document files use. "code taken" writes the class
    // as testdict with code 1, which collides with first only if case is ignored. "value of no
    // object" and "parent nowhere" point to identifiers found neither in the file nor in the
    // database.
    const Case cases[] = {
        {"not xml", "plain text; not a file", "не является файлом справочника"},
        {"cut short", head + "<TABLES>" + good, "не является файлом справочника"},
        {"another root", "<?xml version=\"1.0\"?><Other/>", "не является файлом справочника"},
        {"nested row", head + "<TABLES>" + good + "<OBJECT ROWGUID=\"{A}\"><X/></OBJECT></TABLES></Zelm>",
         "не является файлом справочника"},
        {"another kind", "<Zelm><FILETYPE>2</FILETYPE><TABLES>" + good + "</TABLES></Zelm>",
         "не файл справочника"},
        {"unknown table", head + "<TABLES>" + good + "<DOCHEADER ROWGUID=\"{A}\"/></TABLES></Zelm>",
         "неизвестная таблица"},
        {"unknown column", head + "<TABLES>" + good.chopped(2) + " EXTRA=\"1\"/></TABLES></Zelm>",
         "неизвестный столбец"},
        {"bad identifier",
         head + "<TABLES>" + good +
             "<OBJECT ROWGUID=\"x'; drop\" CLASSID=\"TESTDICT\" CODE=\"N2\"/></TABLES></Zelm>",
         "неверное значение"},
        {"bad date", head + "<TABLES>" + good.chopped(2) + " VALIDTO=\"31.02.2024\"/></TABLES></Zelm>",
         "неверное значение"},
        {"value of no object",
         head + "<TABLES>" + good +
             "<VARMVL MASTERID=\"{99999999-2222-3333-4444-555555555555}\" FIELDNAME=\"C\" "
             "MVL=\"x\"/></TABLES></Zelm>",
         "без объекта"},
        {"no objects", head + "<TABLES/></Zelm>", "в файле нет объектов"},
        {"code taken",
         head + "<TABLES>" + good +
             "<OBJECT ROWGUID=\"{21111111-2222-3333-4444-555555555555}\" CLASSID=\"testdict\" "
             "CODE=\"1\"/></TABLES></Zelm>",
         "уже есть объект"},
        {"parent nowhere",
         head + "<TABLES>" + good.chopped(2) +
             " PARENTID=\"{31111111-2222-3333-4444-555555555555}\"/></TABLES></Zelm>",
         "нет родителя"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString file = path(QStringLiteral("bad%1.xml").arg(++n));
        writeBytes(file, c.bytes);
        // Cleared for each case so that index 0 is the message of this import.
        dialogs.messages.clear();
        importFile(file);
        ASSERT_EQ(dialogs.messages.size(), 1) << c.what;
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error) << c.what;
        // The message is only a fragment of the expected text, in UTF-8 bytes, hence the
        // conversion and the search instead of equality.
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(c.message)))
            << c.what << ": " << dialogs.messages[0].text.toStdString();
        // The database is not reset between cases, so a row left by one case would make the
        // following ones fail as well.
        EXPECT_EQ(objects(), 3) << c.what;
        EXPECT_EQ(count("select count(*) from dbo.Object where Code = 'NEW'"), 0) << c.what;
    }
}

// ItemExp opens no dialog: the path comes as an argument and the outcome as a number, 0 for
// success. The first call creates the file and later calls add to it.
TEST_F(SalvornDictionary, ObjectsAppendedOneByOne) {
    const QString file = path("DomainList.xml");
    EXPECT_EQ(itemExp(&ds, Variant(first), 10, Variant("SHOP2"), Variant(file), &srm), 0);
    EXPECT_EQ(itemExp(&ds, Variant(second), 10, Variant("SHOP2"), Variant(file), &srm), 0);
    EXPECT_EQ(itemExp(&ds, Variant(first), 10, Variant("SHOP2"), Variant(file), &srm),
              0); // replaced, not doubled
    FileContent content = readFile(file);
    EXPECT_EQ(content.header.value("RECEIVER"), "SHOP2");
    ASSERT_EQ(content.rowsOf("OBJECT").size(), 2);
    // The repeated export drops the old row of first and appends a new one at the end, so the
    // order is now second, first.
    EXPECT_EQ(content.rowsOf("OBJECT")[0].attributes.value("ROWGUID"), second);
    // Only first has a VarMvl property. Two rows here would mean that its old properties stayed
    // when its object row was replaced.
    EXPECT_EQ(content.rowsOf("VARMVL").size(), 1);

    // Failures leave the file as it was and are told by the answer alone.
    const QByteArray before = [&] {
        QFile f(file);
        // EXPECT, because the lambda returns a value and ASSERT can only be used where the
        // function returns void.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    const QString notDictionary = path("other.xml");
    writeBytes(notDictionary, "<Zelm><FILETYPE>2</FILETYPE><TABLES/></Zelm>");
    // Answer 1 stands for arguments that cannot be used: a number other than 10 here, then a text
    // that is no identifier, an empty path and no dataset.
    EXPECT_EQ(itemExp(&ds, Variant(first), 9, Variant(""), Variant(file), &srm), 1);
    EXPECT_EQ(itemExp(&ds, Variant("junk"), 10, Variant(""), Variant(file), &srm), 1);
    EXPECT_EQ(itemExp(&ds, Variant(first), 10, Variant(""), Variant(""), &srm), 1);
    EXPECT_EQ(itemExp(nullptr, Variant(first), 10, Variant(""), Variant(file), &srm), 1);
    // The identifier is well formed but belongs to no object, which is answered 2, apart from the
    // malformed one above.
    EXPECT_EQ(
        itemExp(&ds, Variant("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), 10, Variant(""), Variant(file), &srm),
        2);
    // Answer 3: the existing file is of another FILETYPE and is not added to.
    EXPECT_EQ(itemExp(&ds, Variant(first), 10, Variant(""), Variant(notDictionary), &srm), 3);
    // Answer 4: the folder does not exist, so the file cannot be written.
    EXPECT_EQ(itemExp(&ds, Variant(first), 10, Variant(""), Variant(path("no/such/folder/x.xml")), &srm), 4);
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The comparison is by bytes and covers the header too: the failing calls pass an empty
    // receiver, so a rewritten file would have lost SHOP2.
    EXPECT_EQ(after.readAll(), before);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // What ItemExp wrote is a dictionary file the import takes.
    exec("delete from dbo.Object where RowGuid = $1", {Variant(second)});
    // The file holds first and second. One is updated and the other inserted again, while third,
    // absent from the file, stays, which makes three.
    importFile(file);
    EXPECT_EQ(dialogs.messages.value(0).text, "Прием справочника завершен. Принято объектов: 2");
    EXPECT_EQ(objects(), 3);
}
