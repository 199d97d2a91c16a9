// The lists of the user and database cards against the server: order, tree, membership, rights texts,
// copies, and the password of a branch database that only administrators may read.

#include "../UserAccess.h"
#include "../BaseLists.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/PlainUser.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::qiv;

namespace {

// Fixture for the list functions, called directly without a card. Tests add their own objects and
// look only at those codes, so whatever else the database holds does not affect the result.
class CardLists : public test::FDataSetTest {
protected:
    // The codes of the entries among those given, in the order read.
    static QStringList codesAmong(const std::vector<Entry>& entries, const QStringList& codes) {
        // The order comes from the entries, not from the codes asked for: entries 2, 5, 10 with
        // codes 10 and 2 give 2, 10.
        QStringList seen;
        for (const Entry& e : entries)
            if (codes.contains(e.code))
                seen << e.code;
        return seen;
    }
    // A copy of the entry with that code; an empty entry when there is none.
    static Entry find(const std::vector<Entry>& entries, const QString& code) {
        for (const Entry& e : entries)
            if (e.code == code)
                return e;
        // The failure is recorded but the test goes on with an empty entry, whose member.value(0)
        // reads as false.
        ADD_FAILURE() << "no entry " << code.toStdString();
        return {};
    }
    QString admin() { return value("select dbo.login_user()::text").toString(); }
};

} // namespace

TEST_F(CardLists, NumbersInOrderUntilOneCodeIsNoNumber) {
    const AccessList* departments = AccessListByTitle(QStringLiteral("Отделы"));
    ASSERT_TRUE(departments);
    const QString user = admin();
    const QStringList mine{"10", "2", "9x"};
    object("DEPARTMENT", "10");
    object("DEPARTMENT", "2");
    // As numbers 2 comes before 10; as text it would be the other way round, so this tells the two
    // orders apart.
    EXPECT_EQ(codesAmong(ReadAccessEntries(Q_Var, *departments, Variant(user)), mine),
              (QStringList{"2", "10"}));
    // One code that is not a number turns the whole list to text order, where "10" sorts before
    // "2". The entries are read again, as each call reflects the database at that moment.
    object("DEPARTMENT", "9x");
    EXPECT_EQ(codesAmong(ReadAccessEntries(Q_Var, *departments, Variant(user)), mine),
              (QStringList{"10", "2", "9x"}));
}

TEST_F(CardLists, TheListsShownAndWhatTheyHold) {
    const QString user = admin();
    // The terminal list is shown only when a computer exists, so all of them go first and one is
    // added further down.
    exec("delete from dbo.Object where ClassID = 'COMPUTERS'");
    QStringList shown;
    for (const AccessList* list : ShownAccessLists(Q_Var))
        shown << QString::fromUtf8(list->title);
    EXPECT_TRUE(shown.contains("Роли") && shown.contains("Справочники") && shown.contains("Отчеты"));
    EXPECT_FALSE(shown.contains("Терминал")) << "no terminal exists";
    object("COMPUTERS", "T1");
    shown.clear();
    for (const AccessList* list : ShownAccessLists(Q_Var))
        shown << QString::fromUtf8(list->title);
    EXPECT_TRUE(shown.contains("Терминал"));
    EXPECT_LT(shown.indexOf("Роли"), shown.indexOf("Терминал"));

    // Document kinds: only those with ACTIVEDOC; dictionaries: not those the class options keep out.
    const QString on = object("VDC", "zz_on");
    // This kind gets no ACTIVEDOC row and must therefore be missing from the list.
    object("VDC", "zz_off");
    exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, 'ACTIVEDOC', true)",
         {Variant(on)});
    const auto kinds = ReadAccessEntries(Q_Var, *AccessListByTitle("Документы"), Variant(user));
    EXPECT_EQ(codesAmong(kinds, {"zz_on", "zz_off"}), QStringList{"zz_on"});
    const QString hidden = object("CLASS", "ZZHIDDEN");
    object("CLASS", "ZZSHOWN");
    // The row under CLASSDLGFORM is the only difference between the two classes, so it alone
    // accounts for the first being left out.
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('CLASSDLGFORM', $1::uuid, '03')",
         {Variant(hidden)});
    const auto classes = ReadAccessEntries(Q_Var, *AccessListByTitle("Справочники"), Variant(user));
    EXPECT_EQ(codesAmong(classes, {"ZZHIDDEN", "ZZSHOWN"}), QStringList{"ZZSHOWN"});

    // A group and its member as a tree.
    const QString group = object("STOCK", "900");
    object("STOCK", "901", "Склад", Variant(group));
    QTreeWidget tree;
    // The callback puts the code into column 1, and the search below looks there.
    tree.setColumnCount(2);
    const auto nodes =
        PlaceEntries(&tree, ReadAccessEntries(Q_Var, *AccessListByTitle("Склады"), Variant(user)),
                     [](QTreeWidgetItem* node, const Entry& e) { node->setText(1, e.code); });
    // The search has to be recursive, since the member sits below its group and not at the top
    // level.
    const auto found = tree.findItems("901", Qt::MatchExactly | Qt::MatchRecursive, 1);
    ASSERT_EQ(found.size(), 1);
    ASSERT_TRUE(found[0]->parent());
    EXPECT_EQ(found[0]->parent()->text(1), "900");
    // One node for each entry: placing groups and members neither drops an entry nor adds a node.
    EXPECT_EQ(qsizetype(nodes.size()),
              qsizetype(ReadAccessEntries(Q_Var, *AccessListByTitle("Склады"), Variant(user)).size()));
}

TEST_F(CardLists, MembershipRightsAndCopies) {
    const QString user = object("USERS", "zelm_al_user");
    const QString other = object("USERS", "zelm_al_other");
    const QString kind = object("VDC", "zz_kind");
    exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, 'ACTIVEDOC', true)",
         {Variant(kind)});
    const AccessList& docs = *AccessListByTitle("Документы");

    const Entry fresh = find(ReadAccessEntries(Q_Var, docs, Variant(user)), "zz_kind");
    EXPECT_FALSE(fresh.member.value(0));
    // Five rights are numbered 0 to 4, and with an empty text none of them is denied.
    for (int n = 0; n < 5; ++n)
        EXPECT_TRUE(RightAllowed(fresh.rights, n)) << "no rights text allows everything";

    // Set twice on purpose: repeating it must neither fail nor add a second row, which the count
    // of 1 below confirms.
    SetAccessMember(Q_Var, Variant(user), docs, Variant(kind), true);
    SetAccessMember(Q_Var, Variant(user), docs, Variant(kind), true);
    // The text marks what is denied, so the boxes are inverted: false, true, true, true, false
    // becomes "10001".
    SetRights(Q_Var, Variant(user), Variant(kind), RightsText({false, true, true, true, false}));
    const Entry set = find(ReadAccessEntries(Q_Var, docs, Variant(user)), "zz_kind");
    EXPECT_TRUE(set.member.value(0));
    EXPECT_EQ(set.rights, "10001");
    EXPECT_EQ(count("select count(*) from dbo.Object_Msk where MasterID = 'VDCUSER' and CodeID = $1::uuid",
                    {Variant(user)}),
              1);

    // Copies replace the lists named, never the rights texts; an empty list empties.
    CopyAccessLists(Q_Var, Variant(other), Variant(user), {&docs});
    // The target comes before the source in the call: the other user now has the row taken from
    // the first.
    EXPECT_EQ(count("select count(*) from dbo.Object_Msk where MasterID = 'VDCUSER' and CodeID = $1::uuid",
                    {Variant(other)}),
              1);
    EXPECT_TRUE(value("select dbo.GetMvl($1::uuid, $2)", {Variant(other), Variant(kind)}).isNull());
    ClearAccessList(Q_Var, Variant(user), docs);
    EXPECT_FALSE(find(ReadAccessEntries(Q_Var, docs, Variant(user)), "zz_kind").member.value(0));
    // Clearing the list ends the membership but keeps the rights text, so it is still there if the
    // kind is added again.
    EXPECT_EQ(find(ReadAccessEntries(Q_Var, docs, Variant(user)), "zz_kind").rights, "10001");
    // The source is now empty, so the copy has to remove the row that the earlier copy gave to the
    // other user: the count falls from 1 to 0.
    CopyAccessLists(Q_Var, Variant(other), Variant(user), {&docs});
    EXPECT_EQ(count("select count(*) from dbo.Object_Msk where MasterID = 'VDCUSER' and CodeID = $1::uuid",
                    {Variant(other)}),
              0);
    // The kind is already gone from the list; taking it out again must pass quietly.
    SetAccessMember(Q_Var, Variant(user), docs, Variant(kind), false);

    // A plain user changes nobody's lists, his own included.
    test::becomePlainUser(conn);
    // Read after the switch, so this is the plain user's own identifier. Whatever needed
    // administrator rights had to be done before it.
    const Variant self = value("select dbo.login_user()");
    {
        // PostgreSQL fails every further statement in a transaction after an error, so each
        // refused call gets a transaction of its own that ends with the block.
        db::Transaction refused(conn);
        EXPECT_THROW(SetAccessMember(Q_Var, self, docs, Variant(kind), true), db::DbException);
    }
    {
        db::Transaction refused(conn);
        EXPECT_THROW(SetRights(Q_Var, self, Variant(kind), "00000"), db::DbException);
    }
}

TEST_F(CardLists, TransferListsOfABranchDatabase) {
    const QString base = object("DATABASES", "zz_base");
    const QString kind = object("VDC", "zz_sent");
    exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, 'ACTIVEDOC', true)",
         {Variant(kind)});
    const QString stock = object("STOCK", "zz_stock");
    // The three boxes of a kind are independent masks.
    SetMaskMember(Q_Var, "VDC_SALDO", Variant(base), Variant(kind), true);
    // The flags stand in a fixed order: VDC_SALDO sets the second, VDC the first. Ticking one
    // leaves the other two as they were.
    EXPECT_EQ(find(ReadBaseEntries(Q_Var, BaseList::Documents, Variant(base)), "zz_sent").member,
              (QList<bool>{false, true, false}));
    SetMaskMember(Q_Var, "VDC", Variant(base), Variant(kind), true);
    SetMaskMember(Q_Var, "VDC_SALDO", Variant(base), Variant(kind), false);
    EXPECT_EQ(find(ReadBaseEntries(Q_Var, BaseList::Documents, Variant(base)), "zz_sent").member,
              (QList<bool>{true, false, false}));
    SetMaskMember(Q_Var, "STOCK", Variant(base), Variant(stock), true);
    // A warehouse has a single flag, unlike the three of a document kind.
    EXPECT_EQ(find(ReadBaseEntries(Q_Var, BaseList::Stocks, Variant(base)), "zz_stock").member,
              QList<bool>{true});
    // A kind without ACTIVEDOC is not listed even with a mask row.
    exec("delete from dbo.VarLvl where MasterID = $1::uuid", {Variant(kind)});
    // The VDC mask row set above is still there; losing ACTIVEDOC alone takes the kind off the
    // list.
    EXPECT_EQ(codesAmong(ReadBaseEntries(Q_Var, BaseList::Documents, Variant(base)), {"zz_sent"}),
              QStringList{});
}

TEST_F(CardLists, ABranchPasswordIsAnAdministratorsSecret) {
    const QString base = object("DATABASES", "zz_secret");
    EXPECT_FALSE(BasePasswordIsSet(Q_Var, Variant(base)));
    // The quote, semicolon and dashes would break a statement built by joining strings. Reading
    // back exactly the same text shows that the password travels as a value.
    SetBasePassword(Q_Var, Variant(base), QStringLiteral("x'; drop table dbo.Object; --"));
    EXPECT_TRUE(BasePasswordIsSet(Q_Var, Variant(base)));
    EXPECT_EQ(value("select dbo.Base_Psw($1::uuid)", {Variant(base)}).toString(),
              "x'; drop table dbo.Object; --");
    // The password must not land among the ordinary attributes of the object.
    EXPECT_EQ(count("select count(*) from dbo.VarMvl where MasterID = $1::uuid", {Variant(base)}), 0);
    {
        // An object of another class is refused even for an administrator.
        const QString stock = object("STOCK", "zz_not_a_base");
        db::Transaction refused(conn);
        EXPECT_THROW(SetBasePassword(Q_Var, Variant(stock), "x"), db::DbException);
    }

    test::becomePlainUser(conn);
    EXPECT_TRUE(BasePasswordIsSet(Q_Var, Variant(base))) << "whether there is one is no secret";
    // Both ways to the password are tried, the function and the table itself, since closing one
    // would not close the other.
    for (const char* sql :
         {"select dbo.Base_Psw($1::uuid)", "select Psw from dbo.BasePassword where RowGuid = $1::uuid"}) {
        db::Transaction inner(conn);
        db::Query q(conn, QString::fromLatin1(sql));
        q.setParams({Variant(base)});
        // A query reports refusal by returning false, while the list functions throw, hence the
        // two kinds of check.
        EXPECT_FALSE(q.open()) << sql;
    }
    db::Transaction refused(conn);
    // A null string is refused as well, so a plain user cannot blank the password either.
    EXPECT_THROW(SetBasePassword(Q_Var, Variant(base), QString()), db::DbException);
}

TEST(Rights, TextsAndBoxes) {
    // Only a '1' at position n denies. "01" with n = 2 lies past the end and "x1" with n = 0 meets
    // another character, so both are allowed; "00001" with n = 4 is denied.
    const struct {
        const char* text;
        int n;
        bool allowed;
    } cases[] = {{"", 0, true},   {"1", 0, false}, {"01", 1, false},
                 {"01", 2, true}, {"x1", 0, true}, {"00001", 4, false}};
    for (const auto& c : cases)
        EXPECT_EQ(RightAllowed(QString::fromLatin1(c.text), c.n), c.allowed) << c.text << " " << c.n;
    // The reverse direction: an allowed box gives '0', a denied one '1', and no boxes give an
    // empty text.
    EXPECT_EQ(RightsText({true, false, true}), "010");
    EXPECT_EQ(RightsText({}), "");
}
