// Attribute values: readers, writers, typed access, pictures, the request counter and posting helpers.
#include "FDataSetFixture.h"
#include "runtime/F_DataSet.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace zelm::test {
namespace {

// Checks the helpers that store and read attribute values of an object, kept in dbo tables such as
// VarIvl and VarMvl by owner and field name. SetUp creates an owner and a second object to refer
// to; tests write through the helpers on Q_Var and compare both what the readers answer and what
// stored() finds in the table, so that a writer and a reader sharing one mistake do not hide it.
// Calls through dead show which inputs are answered without a statement. The last test drives a
// dataset and answers its dialogs from a queue.
class ValuesTest : public FDataSetTest {
protected:
    void SetUp() override {
        // The base class goes first, because object() relies on what the fixture has prepared.
        FDataSetTest::SetUp();
        owner = object("TESTVAL", "1", "Владелец");
        target = object("STOCK", "S7", "Склад семь");
    }
    // The stored value of the owner's row as text, or "none" when there is no row.
    QString stored(const char* table, const char* column, const QString& name, const QString& id = {}) {
        // An aggregate without grouping returns one row even when nothing matches, so a missing
        // row shows as count 0. Table and column are inserted into the text because names cannot
        // be passed as parameters; the owner and field name can.
        db::Query q(conn, QStringLiteral("select count(*), max(%2::text) from dbo.%1 "
                                         "where MasterID = $1::uuid and FieldName = $2")
                              .arg(QLatin1String(table), QLatin1String(column)));
        // The owner is the default; another identifier is given where the value belongs to a
        // different object.
        q.setParams({Variant(id.isEmpty() ? owner : id), Variant(name)});
        if (!q.open())
            return QStringLiteral("error");
        const int rows = q.value(0).toInt();
        if (rows == 0)
            return QStringLiteral("none");
        // Duplicates are reported as a number of rows, so a writer that inserted where it should
        // update is caught. A row holding null is told apart from no row.
        return rows > 1      ? QStringLiteral("%1 rows").arg(rows)
               : q.isNull(1) ? QStringLiteral("null")
                             : q.value(1).toString();
    }

    QString owner;
    // The object that reference attributes point to, with code S7. Like owner it is in braces,
    // which the database's own text form of a uuid lacks.
    QString target;
};

TEST_F(ValuesTest, EmptyOwnersAnswerWithoutAStatement) {
    const Variant none = Variant::null();
    const Variant blank(QString{});
    // The text 0 also stands for no owner: ReadDvl, WriteRvl, WriteFvl and WriteDvl must stop at
    // it.
    const Variant zero("0");
    struct Case {
        const char* what;
        std::function<bool()> neutral;
    };
    // Most writers here have no result to check, so the comma yields true and the test rests on
    // their not throwing. Type 8 gets a real owner and is still answered without a statement:
    // reading gives Null, writing gives true.
    const Case cases[] = {
        {"ReadIvl", [&] { return ReadIvl(dead, none, "X") == Variant(0); }},
        {"ReadIvlC", [&] { return ReadIvlC(dead, "GOODS", blank, "X") == Variant(0); }},
        {"ReadMvl", [&] { return ReadMvl(dead, blank, "X").isEmpty(); }},
        {"ReadMvlC", [&] { return ReadMvlC(dead, none, "1", "X").isEmpty(); }},
        {"ReadRvl", [&] { return ReadRvl(dead, Variant(), "X").isNull(); }},
        {"ReadRvlC", [&] { return ReadRvlC(dead, "GOODS", none, "X").isNull(); }},
        {"ReadRvlCode", [&] { return ReadRvlCode(dead, blank, "X").isEmpty(); }},
        {"ReadRvlCodeC", [&] { return ReadRvlCodeC(dead, none, "1", "X").isEmpty(); }},
        {"ReadRvlTitle",
         [&] { return ReadRvlTitle(dead, 1, "6F9619FF-8B86-D011-B42D-00C04FC964FF", "X").isEmpty(); }},
        {"ReadLvl", [&] { return !ReadLvl(dead, none, "X"); }},
        {"ReadFvl", [&] { return ReadFvl(dead, blank, "X") == 0; }},
        {"ReadDvl", [&] { return ReadDvl(dead, zero, "X").isNull(); }},
        {"ReadVarTyped", [&] { return ReadVarTyped(dead, none, "X").isNull(); }},
        {"ReadVarByType 7", [&] { return ReadVarByType(dead, 7, none, "Code").isNull(); }},
        {"ReadVarByType 8", [&] { return ReadVarByType(dead, 8, owner, "X").isNull(); }},
        {"WriteIvl", [&] { return WriteIvl(dead, blank, "X", 1), true; }},
        {"WriteMvl owner", [&] { return WriteMvl(dead, none, "X", "a"), true; }},
        {"WriteMvl name", [&] { return WriteMvl(dead, owner, blank, "a"), true; }},
        {"WriteLvl", [&] { return WriteLvl(dead, none, "X", true), true; }},
        {"WriteRvl", [&] { return WriteRvl(dead, zero, "X", target), true; }},
        {"WriteRvl name", [&] { return WriteRvl(dead, owner, none, target), true; }},
        {"WriteFvl", [&] { return WriteFvl(dead, zero, "X", 1.5), true; }},
        {"WriteDvl", [&] { return WriteDvl(dead, zero, "X", Variant::fromDate(QDate(2024, 1, 1))), true; }},
        {"WriteVarByType 8", [&] { return WriteVarByType(dead, 8, owner, "X", "a"); }},
        {"SavePicFile", [&] { return SavePicFile(dead, "/nonexistent/a.png", none), true; }},
    };
    for (const Case& c : cases) {
        bool neutral = false;
        EXPECT_NO_THROW(neutral = c.neutral()) << c.what;
        EXPECT_TRUE(neutral) << c.what;
    }
}

TEST_F(ValuesTest, WritersWriteTheRowAndReadersReadIt) {
    // Zero is stored as a real row, unlike false, which for WriteLvl means no row.
    WriteIvl(Q_Var, owner, "Count", 0);
    EXPECT_EQ(stored("VarIvl", "IVL", "COUNT"), "0");
    EXPECT_EQ(ReadIvl(Q_Var, owner, "count"), Variant(0));
    // The same name in another letter case must update the existing row; a second one would make
    // stored() answer with a row count.
    WriteIvl(Q_Var, owner, "COUNT", -42);
    EXPECT_EQ(stored("VarIvl", "IVL", "Count"), "-42");
    EXPECT_EQ(ReadIvl(Q_Var, owner, "count").toInt(), -42);
    // The C variant finds the owner by class and code in place of its identifier.
    EXPECT_EQ(ReadIvlC(Q_Var, "testval", "1", "count").toInt(), -42);

    WriteMvl(Q_Var, owner, "NOTE", "Примечание");
    WriteMvl(Q_Var, owner, "note", "Belgi");
    EXPECT_EQ(stored("VarMvl", "MVL", "NOTE"), "Belgi");
    EXPECT_EQ(ReadMvl(Q_Var, owner, "Note"), "Belgi");
    EXPECT_EQ(ReadMvlC(Q_Var, "TESTVAL", "1", "NOTE"), "Belgi");
    // Writing empty text removes the row instead of storing an empty value.
    WriteMvl(Q_Var, owner, "NOTE", Variant(QString()));
    EXPECT_EQ(stored("VarMvl", "MVL", "NOTE"), "none");
    // Repeated with the row already gone, this must pass quietly, and the reader then answers
    // empty text.
    WriteMvl(Q_Var, owner, "NOTE", Variant::null());
    EXPECT_EQ(ReadMvl(Q_Var, owner, "NOTE"), "");

    WriteRvl(Q_Var, owner, "STOCK", target);
    // PostgreSQL prints a uuid in lower case without braces, so the 36 characters after the
    // opening brace are compared. ReadRvl puts the braces back.
    EXPECT_EQ(stored("VarRvl", "RVL", "STOCK"), target.mid(1, 36).toLower());
    EXPECT_EQ(ReadRvl(Q_Var, owner, "stock").toString(), target);
    EXPECT_EQ(ReadRvlC(Q_Var, "TESTVAL", "1", "STOCK").toString(), target);
    // These helpers follow the reference and answer the code or title of the object it points to,
    // not of the owner.
    EXPECT_EQ(ReadRvlCode(Q_Var, owner, "STOCK"), "S7");
    EXPECT_EQ(ReadRvlCodeC(Q_Var, "TESTVAL", "1", "STOCK"), "S7");
    EXPECT_EQ(ReadRvlTitle(Q_Var, Variant(), owner, "STOCK"), "Склад семь");
    // An empty reference removes the row. ReadRvl then gives Null, while ReadRvlCode gives empty
    // text.
    WriteRvl(Q_Var, owner, "STOCK", Variant());
    EXPECT_EQ(stored("VarRvl", "RVL", "STOCK"), "none");
    EXPECT_TRUE(ReadRvl(Q_Var, owner, "STOCK").isNull());
    EXPECT_EQ(ReadRvlCode(Q_Var, owner, "STOCK"), "");

    // A flag exists as a row holding true or not at all: false creates nothing here, and further
    // down it deletes the row that true had made.
    WriteLvl(Q_Var, owner, "ACTIVE", false);
    EXPECT_EQ(stored("VarLvl", "LVL", "ACTIVE"), "none");
    WriteLvl(Q_Var, owner, "ACTIVE", true);
    WriteLvl(Q_Var, owner, "active", true);
    EXPECT_EQ(stored("VarLvl", "LVL", "ACTIVE"), "true");
    EXPECT_TRUE(ReadLvl(Q_Var, owner, "Active"));
    WriteLvl(Q_Var, owner, "ACTIVE", false);
    EXPECT_EQ(stored("VarLvl", "LVL", "ACTIVE"), "none");
    EXPECT_FALSE(ReadLvl(Q_Var, owner, "ACTIVE"));

    WriteFvl(Q_Var, owner, "RATE", 2.5);
    EXPECT_EQ(stored("VarFvl", "FVL", "RATE"), "2.5");
    EXPECT_EQ(ReadFvl(Q_Var, owner, "rate"), 2.5);
    EXPECT_EQ(ReadFvl(Q_Var, owner, "NORATE"), 0);

    // The half past twelve must be dropped, since only the date is stored.
    const QDateTime noon(QDate(2024, 2, 29), QTime(12, 30));
    WriteDvl(Q_Var, owner, "BIRTHDAY", Variant::fromDateTime(noon));
    EXPECT_EQ(stored("VarDvl", "DVL", "BIRTHDAY"), "2024-02-29");
    EXPECT_EQ(ReadDvl(Q_Var, owner, "birthday").toDate(), QDate(2024, 2, 29));
    // Dates differ from texts and references here: writing Null keeps the row and stores null in
    // it. ReadDvl answers Null for that row and for a missing one alike.
    WriteDvl(Q_Var, owner, "BIRTHDAY", Variant::null());
    EXPECT_EQ(stored("VarDvl", "DVL", "BIRTHDAY"), "null");
    EXPECT_TRUE(ReadDvl(Q_Var, owner, "BIRTHDAY").isNull());
    EXPECT_TRUE(ReadDvl(Q_Var, owner, "NODATE").isNull());
}

TEST_F(ValuesTest, ReadersOfAMissingOwnerOrRowAnswerTheirNeutralValue) {
    const Variant nobody("{00000000-0000-4000-8000-000000000000}");
    // Covers an identifier that no object has and an owner that exists but lacks the attribute;
    // both must give the same answers.
    for (const Variant& id : {nobody, Variant(owner)}) {
        EXPECT_EQ(ReadIvl(Q_Var, id, "NONE"), Variant(0));
        EXPECT_EQ(ReadMvl(Q_Var, id, "NONE"), "");
        EXPECT_TRUE(ReadRvl(Q_Var, id, "NONE").isNull());
        EXPECT_EQ(ReadRvlTitle(Q_Var, 1, id, "NONE"), "");
        EXPECT_FALSE(ReadLvl(Q_Var, id, "NONE"));
        EXPECT_TRUE(ReadDvl(Q_Var, id, "NONE").isNull());
    }
    // By class and code the miss can come from an unknown class or, below, an unknown code, and
    // the answers are the same as for a missing attribute.
    EXPECT_EQ(ReadIvlC(Q_Var, "NOCLASS", "1", "X"), Variant(0));
    EXPECT_EQ(ReadMvlC(Q_Var, "TESTVAL", "404", "X"), "");
    EXPECT_TRUE(ReadRvlC(Q_Var, "TESTVAL", "404", "X").isNull());
    EXPECT_EQ(ReadRvlCodeC(Q_Var, "TESTVAL", "404", "X"), "");
}

TEST_F(ValuesTest, AwkwardTextsPassUnchanged) {
    int n = 0;
    for (const QString& text : awkwardTexts) {
        // The awkward text serves as part of the field name too. The numbered prefix keeps the
        // names distinct.
        const QString name = QStringLiteral("F%1 ").arg(++n) + text;
        WriteMvl(Q_Var, owner, name, text);
        EXPECT_EQ(ReadMvl(Q_Var, owner, name), text);
        // An empty string could not be in this list: WriteMvl would remove its row and stored()
        // would answer none.
        EXPECT_EQ(stored("VarMvl", "MVL", name), text);
        EXPECT_EQ(ReadMvlC(Q_Var, "TESTVAL", "1", name), text);
        WriteIvl(Q_Var, owner, name, n);
        EXPECT_EQ(ReadIvl(Q_Var, owner, name).toInt(), n);
    }
    // One row for each text shows that no two of the names were taken for the same field.
    EXPECT_EQ(count("select count(*) from dbo.VarMvl where MasterID = $1::uuid", {Variant(owner)}), n);
}

TEST_F(ValuesTest, TypedReadsFollowTheRegisteredKind) {
    struct Field {
        const char* name;
        const char* kind;
    };
    // ReadVarTyped looks up the kind registered for the owner's class, so the fields must be
    // registered before the reads below.
    for (const Field& f :
         {Field{"I", "2"}, Field{"I26", "26"}, Field{"L", "3"}, Field{"D", "4"}, Field{"R", "5"},
          Field{"R28", "28"}, Field{"F", "6"}, Field{"T", "16"}, Field{"M", "1"}})
        ASSERT_TRUE(AddObjectField(Q_Var, "TESTVAL", f.name, "", f.kind, "", "", ""));
    WriteIvl(Q_Var, owner, "I", 7);
    WriteIvl(Q_Var, owner, "I26", 26);
    WriteLvl(Q_Var, owner, "L", true);
    WriteDvl(Q_Var, owner, "D", Variant::fromDate(QDate(2023, 12, 31)));
    WriteRvl(Q_Var, owner, "R", target);
    WriteRvl(Q_Var, owner, "R28", target);
    WriteFvl(Q_Var, owner, "F", 0.25);
    // Kind 16 is answered with empty text even though a row of this name exists.
    WriteMvl(Q_Var, owner, "T", "not read");
    WriteMvl(Q_Var, owner, "M", "текст");
    // Has a row but no registration, so the typed read must answer Null and ignore the stored
    // text.
    WriteMvl(Q_Var, owner, "UNREGISTERED", "есть строка");

    struct Case {
        const char* name;
        Variant expected;
    };
    // Kinds 2 and 26 both read whole numbers, 5 and 28 both read references. The lower-case i
    // shows that registered names are matched without regard to letter case.
    const Case cases[] = {
        {"i", Variant(7)},       {"I26", Variant(26)},
        {"L", Variant(true)},    {"D", Variant::fromDate(QDate(2023, 12, 31))},
        {"R", Variant(target)},  {"R28", Variant(target)},
        {"F", Variant(0.25)},    {"T", Variant(QString())},
        {"M", Variant("текст")}, {"UNREGISTERED", Variant::null()},
    };
    for (const Case& c : cases) {
        const Variant got = ReadVarTyped(Q_Var, owner, c.name);
        // The kind is compared as well as the value, so that a number or flag returned as text
        // could not slip through if the two compared equal.
        EXPECT_TRUE(got == c.expected && got.kind() == c.expected.kind())
            << c.name << ": " << got.toString().toStdString() << " kind " << int(got.kind());
    }
    // A registered kind without a row answers Null, the long text kind the empty text all the same.
    const QString other = object("TESTVAL", "2");
    EXPECT_TRUE(ReadVarTyped(Q_Var, other, "I").isNull());
    EXPECT_TRUE(ReadVarTyped(Q_Var, other, "L").isNull());
    EXPECT_EQ(ReadVarTyped(Q_Var, other, "T").kind(), Variant::Kind::Text);
}

TEST_F(ValuesTest, ReadsAndWritesByTypeNumber) {
    WriteMvl(Q_Var, owner, "M", "текст");
    WriteIvl(Q_Var, owner, "I", 5);
    WriteLvl(Q_Var, owner, "L", true);
    WriteDvl(Q_Var, owner, "D", Variant::fromDate(QDate(2020, 5, 9)));
    WriteRvl(Q_Var, owner, "R", target);
    WriteFvl(Q_Var, owner, "F", 1.5);
    struct Case {
        int type;
        const char* name;
        Variant expected;
    };
    // Type 7 reads a column of the object's own row, 9 and 10 the title and code of the object
    // referred to. Type 16 reads the stored text here, unlike ReadVarTyped. Types 8 and 0 answer
    // Null although the attribute has a row.
    const Case cases[] = {
        {1, "M", Variant("текст")},
        {16, "M", Variant("текст")},
        {2, "I", Variant(5)},
        {3, "L", Variant(true)},
        {4, "D", Variant::fromDate(QDate(2020, 5, 9))},
        {5, "R", Variant(target)},
        {6, "F", Variant(1.5)},
        {7, "Code", Variant("1")},
        {7, "TITLE", Variant("Владелец")},
        {9, "R", Variant("Склад семь")},
        {10, "R", Variant("S7")},
        {8, "M", Variant::null()},
        {0, "M", Variant::null()},
    };
    for (const Case& c : cases) {
        const Variant got = ReadVarByType(Q_Var, c.type, owner, c.name);
        EXPECT_TRUE(got == c.expected) << c.type << " " << c.name << ": " << got.toString().toStdString();
    }
    // A column name is a name, never a piece of the statement.
    db::Transaction inner(conn);
    try {
        // The quote inside the name must remain part of it. The server then looks for one oddly
        // named column and reports 42703, an undefined column.
        ReadVarByType(Q_Var, 7, owner, "Code\" from dbo.Object; --");
        ADD_FAILURE() << "no error";
    } catch (const db::DbException& e) {
        EXPECT_EQ(e.error().sqlstate, "42703") << e.error().text().toStdString();
    }
}

TEST_F(ValuesTest, WritesByTypeNumberReachTheirTables) {
    struct Case {
        int type;
        Variant value;
        const char* table;
        const char* column;
        const char* stored;
    };
    // Values arrive in other forms than their tables hold: the text 34 becomes a number, 1 becomes
    // true, and a text becomes a date. Type 7 writes to VarMvl, so reading with type 7, which
    // takes the object's own column, does not give it back.
    const Case cases[] = {
        {1, Variant("один"), "VarMvl", "MVL", "один"},
        {7, Variant(12), "VarMvl", "MVL", "12"},
        {2, Variant("34"), "VarIvl", "IVL", "34"},
        {3, Variant(1), "VarLvl", "LVL", "true"},
        {4, Variant("2021-03-08"), "VarDvl", "DVL", "2021-03-08"},
        {5, Variant(target), "VarRvl", "RVL", ""},
        {6, Variant("2.75"), "VarFvl", "FVL", "2.75"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("T%1").arg(++n);
        EXPECT_TRUE(WriteVarByType(Q_Var, c.type, owner, name, c.value));
        // The empty expectation of the reference case is a marker: the identifier is known only at
        // run time, so the expected text is built here from target.
        const QString expected = *c.stored ? QString::fromUtf8(c.stored) : target.mid(1, 36).toLower();
        EXPECT_EQ(stored(c.table, c.column, name), expected) << c.type;
    }
    // Types 9 and 16 are accepted with true but store nothing, which the count over the six tables
    // confirms. True therefore does not mean that a value was written.
    EXPECT_TRUE(WriteVarByType(Q_Var, 9, owner, "T9", "x"));
    EXPECT_TRUE(WriteVarByType(Q_Var, 16, owner, "T16", "x"));
    for (const char* table : {"VarMvl", "VarIvl", "VarLvl", "VarDvl", "VarRvl", "VarFvl"})
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from dbo.%1 where MasterID = $1::uuid and FieldName in "
                                 "('T9', 'T16')")
                      .arg(QLatin1String(table)),
                  {Variant(owner)}),
            0);
}

TEST_F(ValuesTest, PicturesAreStoredUnderTheFileName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file object ends with the lambda, which closes the file, so its content is on disk
    // before SavePicFile reads it.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return dir.filePath(name);
    };
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end after 8 of the 11 bytes.
    const QByteArray png("\x89PNG\r\n\x1a\n\x00\x01\xff", 11);
    SavePicFile(Q_Var, write("logo.png", png), owner);
    // The text form of a bytea value is a backslash, an x and the bytes in hex, so a byte lost
    // after the zero would show.
    EXPECT_EQ(stored("VarPic", "Pic", "logo.png"), "\\x" + png.toHex());
    // The same file name with new content must replace the picture and not add a second row.
    SavePicFile(Q_Var, write("logo.png", "second"), owner);
    EXPECT_EQ(stored("VarPic", "Pic", "logo.png"), "\\x" + QByteArray("second").toHex());
    // These three add no row: the ending is matched in lower case only, other endings are passed
    // over, and a missing file is ignored without an exception.
    SavePicFile(Q_Var, write("ICON.PNG", png), owner);
    SavePicFile(Q_Var, write("notes.txt", png), owner);
    SavePicFile(Q_Var, dir.filePath("missing.png"), owner);
    EXPECT_EQ(count("select count(*) from dbo.VarPic where MasterID = $1::uuid", {Variant(owner)}), 1);
}

TEST_F(ValuesTest, RequestNumbersRunUpAndWrap) {
    // The counter is an ordinary whole-number attribute, kept on the object that dbo.VarID() names
    // and not on the test's owner.
    const Variant settings = value("select dbo.VarID()");
    EXPECT_EQ(NextRepNum(Q_Var), 1);
    EXPECT_EQ(NextRepNum(Q_Var), 2);
    // The number handed out is the number stored, so the next call continues from it.
    EXPECT_EQ(stored("VarIvl", "IVL", "REPNUM", settings.toString()), "2");
    // Sets the counter just below its limit: 9999998 is still given, the next number would be
    // 9999999 and becomes 0, and counting goes on with 1.
    WriteIvl(Q_Var, settings, "REPNUM", 9999997);
    EXPECT_EQ(NextRepNum(Q_Var), 9999998);
    EXPECT_EQ(NextRepNum(Q_Var), 0);
    EXPECT_EQ(NextRepNum(Q_Var), 1);
    // A stored value already beyond the limit also restarts at 0.
    WriteIvl(Q_Var, settings, "REPNUM", 12345678);
    EXPECT_EQ(NextRepNum(Q_Var), 0);
}

TEST_F(ValuesTest, PostingHelpersOfDatasets) {
    ScriptedDialogs dialogs;
    // Occupies a code that the refused post further down will collide with.
    object("TESTVAL", "TAKEN");
    db::Dataset ds(&conn);
    ds.setSql(
        QStringLiteral("select RowGuid, ClassID, Code, Title from dbo.Object where RowGuid = $1::uuid"));
    ds.setParam(1, Variant(owner));
    // Names the table and key column for writing a changed row back.
    ds.setUpdateTable(QStringLiteral("Object"), {QStringLiteral("RowGuid")});

    // Closed: nothing to ask, nothing to post.
    EXPECT_TRUE(PostIfModified(&ds));
    // True means that nothing stands in the way of going on, which also holds for a closed
    // dataset.
    EXPECT_TRUE(PostIfEditing(&ds));
    EditIfNotEmpty(&ds);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    ASSERT_TRUE(ds.open());
    EditIfNotEmpty(&ds);
    EXPECT_EQ(ds.state(), db::DatasetState::Edit);
    ds.field("Title").setValue("Новое имя");
    // The answer must be queued before the call, because the question is asked inside it.
    dialogs.answers.enqueue(Answer::No);
    // Answering No also returns true, but the change is neither posted nor dropped: the dataset
    // stays in Edit, so the same question comes up again on the next call.
    EXPECT_TRUE(PostIfModified(&ds));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, "Окно подтверждения ");
    EXPECT_EQ(dialogs.messages[0].text,
              "     Запись была изменена, но не сохранена.    \n Хотите сохранить изменения?");
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ds.state(), db::DatasetState::Edit);
    dialogs.answers.enqueue(Answer::Yes);
    EXPECT_TRUE(PostIfModified(&ds));
    EXPECT_EQ(ds.state(), db::DatasetState::Browse);
    // Read by a separate statement, so that the new title is known to be in the table and not just
    // in the dataset.
    EXPECT_EQ(value("select Title from dbo.Object where RowGuid = $1::uuid", {Variant(owner)}).toString(),
              "Новое имя");

    // A refused post is shown and answered false.
    {
        // The refused update fails inside this scope, and the statements after it need a usable
        // connection.
        db::Transaction inner(conn);
        EditIfNotEmpty(&ds);
        // Differs from the TAKEN row in letter case alone, which is enough for a collision.
        ds.field("Code").setValue("taken");
        dialogs.answers.enqueue(Answer::Yes);
        EXPECT_FALSE(PostIfModified(&ds));
        // Two questions were recorded earlier; this call adds its own question and then the error
        // message, which makes four.
        ASSERT_EQ(dialogs.messages.size(), 4);
        EXPECT_EQ(dialogs.messages[2].title, "Окно подтверждения ");
        EXPECT_EQ(dialogs.messages[3].title, "Ошибка данных ");
        EXPECT_EQ(dialogs.messages[3].icon, MessageIcon::Error);
    }
    {
        db::Transaction inner(conn);
        // The refused post left the dataset in Edit with its change. PostIfEditing tries again
        // without asking, so just one message is added, under a different title than the one
        // PostIfModified uses for errors.
        EXPECT_FALSE(PostIfEditing(&ds));
        ASSERT_EQ(dialogs.messages.size(), 5);
        EXPECT_EQ(dialogs.messages[4].title, infoTitle);
        EXPECT_FALSE(dialogs.messages[4].text.isEmpty());
        // Drops the change that cannot be posted. Without this the dataset would still be editing,
        // and the last call would try the same post again.
        ds.cancel();
    }
    EXPECT_TRUE(PostIfEditing(&ds));
}

} // namespace
} // namespace zelm::test
