// The attribute editors on a card's dataset: what they show, and that they write when an edit is
// committed, not while the user is still typing.
#include "controls/mDvl.h"
#include "controls/mLvl.h"
#include "controls/mRvl.h"
#include "controls/mTvl.h"
#include "outside/common/TypeText.h"
#include "platform/db/Dataset.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTest>
#include <gtest/gtest.h>

namespace zelm::test {
namespace {

// Gives the tests two owners of one class, two objects to refer to, and a card dataset that the
// editors are bound to. The codes "1" and "12" are chosen so that one is the beginning of the
// other.
class AttributeEditors : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        object("CLASS", "TESTATT", "Владельцы");
        first = object("TESTATT", "1", "Первый");
        second = object("TESTATT", "2", "Второй");
        object("CLASS", "TESTREF", "Ссылки");
        ref1 = object("TESTREF", "1", "Один");
        ref12 = object("TESTREF", "12", "Двенадцать");
        // The order by Code puts the card on first, and card.next() then moves it to second.
        card.setSql("select RowGuid from dbo.Object where ClassID = 'TESTATT' order by Code");
        ASSERT_TRUE(card.open());
    }
    QString stored(const char* table, const QString& owner, const char* name) {
        // The value column is named after the table's last three letters: VarRvl gives Rvl. The
        // name is unquoted in the SQL, so its case does not matter.
        const QString column = QString::fromLatin1(table).right(3);
        const Variant v =
            value(QStringLiteral("select %1::text from dbo.%2 where MasterID = $1::uuid and FieldName = $2")
                      .arg(column, QString::fromLatin1(table)),
                  {Variant(owner), Variant(name)});
        // A marker in place of null keeps a missing value distinct from an empty text.
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    // Sends the identifier through the server, so it is spelled the same way as the column text
    // that stored() returns.
    QString uuidText(const QString& id) { return value("select $1::uuid::text", {Variant(id)}).toString(); }
    // Uses real key events, because setText would count as an assignment by the program and be
    // written at once. An empty text leaves the box blank with the edit still pending.
    static void type(QLineEdit& e, const QString& text) {
        e.selectAll();
        QTest::keyClick(&e, Qt::Key_Delete);
        typeText(&e, text);
    }

    db::Dataset card{&conn};
    QString first, second, ref1, ref12;
    ScriptedDialogs dialogs;
};

TEST_F(AttributeEditors, ReferenceIsWrittenWhenTheEditIsCommittedNotPerKeystroke) {
    // The row has to exist before bind, which loads the value.
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'REF', $2::uuid)",
         {Variant(first), Variant(ref1)});
    TmRvl edit;
    edit.mVarName = "REF";
    edit.mType = 0;
    edit.mDomain = "TESTREF";
    edit.DataSet = &Q_Var;
    edit.bind(&card, "RowGuid");
    // A reference is shown as the code of its object, not as its identifier.
    EXPECT_EQ(edit.text(), "1");

    type(edit, "12");
    // Writing per keystroke would show here: the Delete key would have dropped the reference and
    // the finished "12" would have stored ref12.
    EXPECT_EQ(stored("VarRvl", first, "REF"), uuidText(ref1)); // still typing: nothing written
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(stored("VarRvl", first, "REF"), uuidText(ref12));

    // A code no object has keeps the stored reference, and the user is told.
    type(edit, "99");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(stored("VarRvl", first, "REF"), uuidText(ref12));
    // The box returns to the last stored code, not to a blank.
    EXPECT_EQ(edit.text(), "12");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Нет объекта с кодом «99»: значение не изменено");

    // The picker's choice, assigned by the card, is written at once.
    edit.setText("1");
    // No key was pressed: setText alone went through programChanged to Savevar.
    EXPECT_EQ(stored("VarRvl", first, "REF"), uuidText(ref1));
    EXPECT_EQ(edit.GetRvl().toString(), Variant(ref1).toString());

    type(edit, "");
    QTest::keyClick(&edit, Qt::Key_Return);
    // Committing an empty box removes the reference.
    EXPECT_EQ(stored("VarRvl", first, "REF"), "<none>");
}

TEST_F(AttributeEditors, KindsOneToFourStoreAndEmptyDeletes) {
    struct Case {
        int kind;
        const char* table;
        QString typed, stored;
    };
    // Texts with quotes, percent signs and comment marks must come back unchanged. For kind 3 a
    // decimal comma is stored as a point, and a lone minus sign as 0.
    const Case cases[] = {
        {1, "VarMvl", "Ýörite «Ашхабад» 100%_", "Ýörite «Ашхабад» 100%_"},
        {2, "VarIvl", "42", "42"},
        {3, "VarFvl", "12,5", "12.5"},
        {3, "VarFvl", "-", "0"},
        {4, "VarTvl", "O'Brien; --", "O'Brien; --"},
    };
    for (const Case& c : cases) {
        TmTvl edit;
        edit.mVarName = "ATT";
        edit.mType = c.kind;
        edit.DataSet = &Q_Var;
        edit.bind(&card, "RowGuid");
        // Each case starts without a row, since the one before deleted its own at the end; the two
        // VarFvl cases share a table and a name and depend on that.
        type(edit, c.typed);
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(stored(c.table, first, "ATT"), c.stored) << c.kind;
        // Reads the row again, so the next check sees the stored form, such as "12.5" after typing
        // "12,5".
        edit.RefreshVar();
        EXPECT_EQ(edit.text(), c.stored == "0" && c.kind == 3 ? "0" : c.stored) << c.kind;
        type(edit, "");
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(stored(c.table, first, "ATT"), "<none>") << c.kind;
    }
}

TEST_F(AttributeEditors, TitleKindsNeverWrite) {
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'REF', $2::uuid)",
         {Variant(first), Variant(ref12)});
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'CODE', '1')",
         {Variant(first)});
    // Kind 6 follows the reference to the object and shows its title. Kind 7 takes the stored text
    // "1" as a code within mDomain and shows the title of that object.
    TmRvl title, byCode;
    title.mVarName = "REF";
    title.mType = 6;
    byCode.mVarName = "CODE";
    byCode.mType = 7;
    byCode.mDomain = "TESTREF";
    for (TmRvl* e : {&title, &byCode}) {
        e->DataSet = &Q_Var;
        e->bind(&card, "RowGuid");
    }
    EXPECT_EQ(title.text(), "Двенадцать");
    EXPECT_EQ(byCode.text(), "Один");
    // The typing does mark the editor as changed; it is the kind, above 5, that makes Savevar
    // return on Enter.
    type(byCode, "x");
    QTest::keyClick(&byCode, Qt::Key_Return);
    EXPECT_EQ(stored("VarMvl", first, "CODE"), "1");
}

// A second attribute name reads the value through the owner's reference of that name.
TEST_F(AttributeEditors, ReadsThroughAReference) {
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'LINK', $2::uuid)",
         {Variant(first), Variant(ref12)});
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'LINK', $2::uuid)",
         {Variant(ref12), Variant(ref1)});
    TmRvl edit;
    // No row has this name, so a value can come only by way of mAttribute.
    edit.mVarName = "IGNORED";
    edit.mAttribute = "LINK";
    edit.mType = 0;
    edit.DataSet = &Q_Var;
    edit.bind(&card, "RowGuid");
    EXPECT_EQ(edit.text(), "1"); // the code of what object 12 refers to
    // GetRvl stops one step sooner than the text: it gives what the owner's own LINK holds, object
    // 12.
    EXPECT_EQ(edit.GetRvl().toString(), Variant(ref12).toString());
}

TEST_F(AttributeEditors, MovingTheCardSavesThePendingEditUnderThePreviousOwner) {
    TmTvl edit;
    edit.mVarName = "NOTE";
    edit.mType = 1;
    edit.DataSet = &Q_Var;
    edit.bind(&card, "RowGuid");
    // Enter is not pressed, so the edit is still pending when the card moves.
    type(edit, "для первого");
    // The move must flush the edit while mMasterID is still the old owner; with the two steps
    // reversed the text would land on second.
    card.next();
    EXPECT_EQ(stored("VarMvl", first, "NOTE"), "для первого");
    EXPECT_EQ(stored("VarMvl", second, "NOTE"), "<none>");
    // The new owner has no NOTE, and the text typed for the first must not stay in the box.
    EXPECT_EQ(edit.text(), "");
}

TEST_F(AttributeEditors, DateTravelsAsANumberAndEmptyKeepsTheRow) {
    TmDvl edit;
    edit.mVarName = "DAY";
    edit.DataSet = &Q_Var;
    edit.bind(&card, "RowGuid");
    edit.setValue(QDate()); // no row, no date: nothing
    EXPECT_EQ(count("select count(*) from dbo.VarDvl where MasterID = $1::uuid", {Variant(first)}), 0);
    edit.setValue(QDate(2024, 12, 31));
    // The first ten characters are the date; a time part after it is not compared.
    EXPECT_EQ(stored("VarDvl", first, "DAY").left(10), "2024-12-31");
    // Clearing a stored date keeps the row with a null DVL, unlike the text and number kinds
    // above, where an empty edit deletes the row.
    edit.setValue(QDate());
    EXPECT_EQ(
        count("select count(*) from dbo.VarDvl where MasterID = $1::uuid and DVL is null", {Variant(first)}),
        1);
}

TEST_F(AttributeEditors, CheckBoxRowMeansTrue) {
    TmLvl box;
    box.mVarName = "FLAG";
    box.DataSet = &Q_Var;
    // The box is not bound yet, so this click changes the check mark but writes nothing. The point
    // near the left edge lands on the indicator.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    EXPECT_EQ(count("select count(*) from dbo.VarLvl where FieldName = 'FLAG'"), 0);
    box.bind(&card, "RowGuid");
    // Binding reads the flag, finds no row and removes the mark left by the early click.
    EXPECT_FALSE(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    EXPECT_EQ(stored("VarLvl", first, "FLAG"), "true");
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    // Unchecking deletes the row; no false value is stored.
    EXPECT_EQ(stored("VarLvl", first, "FLAG"), "<none>");
}

} // namespace
} // namespace zelm::test
