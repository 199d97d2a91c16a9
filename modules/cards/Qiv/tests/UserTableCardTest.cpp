// The user table card: the definition rows follow the columns of the table's function, which runs
// read-only and only from the schema kept for user tables.
#include "CardGrid.h"
#include "QivFixture.h"

using namespace zelm;
using namespace zelm::test;

namespace {

// Fixture whose helpers rebuild the probe function under usertables and read the definition rows
// back from dbo.VarQiv. A test links the two by creating an object whose code is the function's
// name and opening the card Qiv_A_TABLE on it.
class UserTableCard : public QivTest {
protected:
    // The function is dropped first because PostgreSQL will not replace a function whose returned
    // columns differ, and one test changes them halfway. Both texts go through a single arg call,
    // so a percent sign in the first is not taken for a placeholder of the second.
    void function(const QString& columns, const QString& select) {
        exec(QStringLiteral("drop function if exists usertables.probe(integer, integer)"));
        exec(QStringLiteral(
                 "create function usertables.probe(p_from integer, p_to integer) returns table (%1) "
                 "language sql stable as $$ %2 $$")
                 .arg(columns, select));
    }
    // "Ord:Title:Caption:TypeRow" of the definition rows.
    QStringList rows(const QString& id) {
        // Title is the second sort key because two rows may share an Ord. concat_ws skips nulls,
        // so a row with a null Caption would come out with one part fewer.
        db::Query q(conn,
                    "select concat_ws(':', Ord, Title, Caption, TypeRow) from dbo.VarQiv where MasterID = "
                    "$1::uuid order by Ord, Title");
        q.setParams({Variant(id)});
        EXPECT_TRUE(q.open());
        QStringList out;
        for (bool more = q.first(); more; more = q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(UserTableCard, TheColumnsOfTheFunctionBecomeRowsThatKeepWhatTheUserGaveThem) {
    function(R"("A" integer, "B" text, "C" date)", "select 1, 'x'::text, dbo.inttodate(p_from)");
    const QString id = object("TMPPIVOT", "probe", "Проба");
    RecDll rec = record(id, "TMPPIVOT");
    QStringList types;
    QString caption = open("Qiv_A_TABLE", rec, [&](QWidget* form) {
        TmGrid* grid = cardGrid(form);
        for (int row = 0; row < 3; ++row)
            types << grid->displayText(row, grid->columnByField("TypeName"));
        QTreeView* v = gridView(form);
        // Model row 1 is column B. Its caption is typed and posted before the current cell moves
        // to Flg_1 of row 0, so the two edits reach different rows.
        v->setCurrentIndex(v->model()->index(1, 0));
        typeCell(form, "Caption", "Имя");
        click(form, "Btn_Pst_Qiv");
        v->setCurrentIndex(v->model()->index(0, gridColumn(grid, "Flg_1")));
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Space);
        click(form, "Btn_Pst_Qiv");
    });
    EXPECT_EQ(caption, "Пользовательские таблицы");
    EXPECT_EQ(types, QStringList({"целое", "строка", "дата"}));
    // A caption starts as the column's own title, so only B differs. The types integer, text and
    // date are stored as 3, 24 and 9.
    EXPECT_EQ(rows(id), QStringList({"1:A:A:3", "2:B:Имя:24", "3:C:C:9"}));
    EXPECT_EQ(count("select count(*) from dbo.VarQiv where MasterID = $1::uuid and Flg_1", {Variant(id)}), 1);

    // The function now returns B (another type), D and b.
    function(R"("B" integer, "D" numeric, "b" text)", "select 1, 2.5, 'y'::text");
    open("Qiv_A_TABLE", rec, [](QWidget*) {});
    // B now comes first in the function but keeps Ord 2 and its typed caption; only its type goes
    // from 24 to 3. D and b are new and take their positions, 2 and 3. A and C stay although the
    // function no longer returns them. Names match by case, so b is not B, and the expected order
    // needs capitals to sort before small letters.
    EXPECT_EQ(rows(id), QStringList({"1:A:A:3", "2:B:Имя:3", "2:D:D:37", "3:C:C:9", "3:b:b:24"}));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
}

TEST_F(UserTableCard, OnlyAFunctionOfTheSchemaRunsAndItMayNotWrite) {
    const struct {
        const char* code;
        const char* why;
    } cases[] = {
        {"missing", "no such function"},
        {"pg_sleep", "a function outside the schema"},
        {"probe; drop table dbo.VarQiv", "a name that is not one"},
        {"writer", "a function that writes"},
    };
    // The function has the same arguments and a proper result, so its insert is what sets it apart
    // from a usable one.
    exec("create function usertables.writer(p_from integer, p_to integer) returns table (n integer) "
         "language plpgsql as $$ begin insert into dbo.VarMvl (MasterID, FieldName, MVL) values "
         "(gen_random_uuid(), 'PROBE', 'x'); return query select 1; end $$");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dialogs.messages.clear();
        const QString id = object("TMPPIVOT", c.code, "Проба");
        // The caption differs from the title, so a row rebuilt from scratch would show up in the
        // comparison below.
        exec("insert into dbo.VarQiv (MasterID, Ord, Title, Caption, TypeRow) values ($1::uuid, 1, 'A', "
             "'Свое', 3)",
             {Variant(id)});
        RecDll rec = record(id, "TMPPIVOT");
        open("Qiv_A_TABLE", rec, [](QWidget*) {});
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(rows(id), QStringList({"1:A:Свое:3"}));
    }
    // These run after all the cases: no PROBE row was left by writer, and the table named in the
    // third code still exists. PostgreSQL stores the unquoted name in lower case.
    EXPECT_EQ(count("select count(*) from dbo.VarMvl where FieldName = 'PROBE'"), 0);
    EXPECT_EQ(count("select count(*) from pg_class where relname = 'varqiv'"), 1);
}

TEST_F(UserTableCard, ARowIsDeletedAfterYesAndAnEmptyGridAsksNothing) {
    const QString id = object("TMPPIVOT", "nothing_here", "Без функции");
    RecDll rec = record(id, "TMPPIVOT");
    open("Qiv_A_TABLE", rec, [&](QWidget* form) {
        dialogs.messages.clear(); // the function is missing
        click(form, "Btn_Del_Qiv");
    });
    EXPECT_TRUE(dialogs.messages.isEmpty());
    exec("insert into dbo.VarQiv (MasterID, Ord, Title, Caption, TypeRow) values ($1::uuid, 1, 'A', 'A', 25)",
         {Variant(id)});
    QString type;
    open("Qiv_A_TABLE", rec, [&](QWidget* form) {
        TmGrid* grid = cardGrid(form);
        type = grid->displayText(0, grid->columnByField("TypeName"));
        dialogs.messages.clear();
        // The answer is set before the click because the question comes up while the click is
        // handled.
        answers({Answer::Yes});
        click(form, "Btn_Del_Qiv");
    });
    // Type code 25 is shown as the bare number, where the first test's codes show a type name.
    EXPECT_EQ(type, "25");
    // ASSERT stops the test here, since the next line indexes the first message.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Вы уверен что хотите удалить строку?");
    // The streamed query runs only when the check fails, and then lists the rows that were left.
    EXPECT_EQ(count("select count(*) from dbo.VarQiv where MasterID = $1::uuid", {Variant(id)}), 0)
        << value("select string_agg(concat_ws('/', RowGuid, Ord, Title, Caption, TypeRow, Razdel, Flg_1), "
                 "';') from "
                 "dbo.VarQiv where MasterID = $1::uuid",
                 {Variant(id)})
               .toString()
               .toStdString();
}

} // namespace
