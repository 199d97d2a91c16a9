// Deleting objects: their own rows go with them; a delete that would leave a reference behind is refused.
#include "DbSession.h"

namespace zelm::dbtest {
namespace {

// The eight tables giveAttributes puts one row each into, so an owner that went through it counts
// as 8 in attributes(). A kind added here needs an insert there as well, and the expected 8s
// change with it.
const char* const valueTables[] = {"VarIvl", "VarMvl", "VarRvl", "VarLvl",
                                   "VarFvl", "VarDvl", "VarTvl", "VarPic"};

class ObjectDeleteTest : public DbSession {
protected:
    // One attribute of every kind, owned by id.
    void giveAttributes(const std::string& id) {
        value("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1, 'I', 1)", {id});
        value("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'M', 'm')", {id});
        // This reference points back at its own owner. Deleting the object has to succeed all the
        // same, so the reference check must leave out rows the object itself owns.
        value("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1, 'SELF', $1)", {id});
        value("insert into dbo.VarLvl (MasterID, FieldName) values ($1, 'L')", {id});
        value("insert into dbo.VarFvl (MasterID, FieldName, FVL) values ($1, 'F', 1.5)", {id});
        value("insert into dbo.VarDvl (MasterID, FieldName, DVL) values ($1, 'D', '2024-01-31')", {id});
        value("insert into dbo.VarTvl (MasterID, FieldName, TVL) values ($1, 'T', 't')", {id});
        value("insert into dbo.VarPic (MasterID, FieldName, Pic) values ($1, '1', '\\x00')", {id});
    }
    long attributes(const std::string& id) {
        long n = 0;
        // A table name cannot be a bound parameter, so it is joined into the text; the owner's id
        // stays a parameter.
        for (const char* table : valueTables)
            n += count(std::string("select count(*) from dbo.") + table + " where MasterID = $1", {id});
        return n;
    }
    // Hands back the whole Result, since a refusal is judged by its code and message. A delete
    // that matches no row is also ok, so the tests check the rows afterwards.
    Result remove(const std::string& id) { return run("delete from dbo.Object where RowGuid = $1", {id}); }
    bool exists(const std::string& id) {
        return count("select count(*) from dbo.Object where RowGuid = $1", {id}) == 1;
    }
};

// Both users get the same attributes and the same stock in a list, but one is deleted: the counts
// for the other show that the delete keeps to its own rows.
TEST_F(ObjectDeleteTest, TheObjectTakesItsAttributesAndListsWithIt) {
    const std::string user = object("USERS", "ivanov");
    const std::string kept = object("USERS", "petrov");
    const std::string stock = object("STOCK", "S1");
    giveAttributes(user);
    giveAttributes(kept);
    // The user's own list names the user itself and a stock; its row carries a comment.
    const std::string row = *value(
        "insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('STOCKUSER', $1, $2) returning RowGuid",
        {user, stock});
    value("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('USERS', $1, $1)", {user});
    // The comment belongs to the list row, not to the user, so attributes(user) does not see it.
    // It can go only if deleting the list row takes that row's attributes too.
    value("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'COMMENT', 'c')", {row});
    value("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('STOCKUSER', $1, $2)", {kept, stock});

    ASSERT_TRUE(remove(user).ok);
    EXPECT_EQ(attributes(user), 0);
    EXPECT_EQ(count("select count(*) from dbo.Object_Msk where CodeID = $1", {user}), 0);
    EXPECT_EQ(count("select count(*) from dbo.VarMvl where MasterID = $1", {row}), 0);
    EXPECT_EQ(attributes(kept), 8);
    EXPECT_EQ(count("select count(*) from dbo.Object_Msk where CodeID = $1", {kept}), 1);
    EXPECT_TRUE(exists(stock));
}

TEST_F(ObjectDeleteTest, IsRefusedWhileSomethingElseRefersToTheObject) {
    struct Case {
        const char* refer; // $1 the object, $2 another object
        const char* reason;
    };
    // The loop binds two values, so each statement has to use both $1 and $2. The first needs $2
    // just for a code: with n = 1 the other object is U1 and the child becomes CHILD-U1.
    const Case cases[] = {
        {"insert into dbo.Object (ClassID, Code, ParentID) select 'GOODS', 'CHILD-' || Code, $1 "
         "from dbo.Object where RowGuid = $2",
         "ему подчинён объект «CHILD-"},
        {"insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($2, 'GROUP', $1)",
         "атрибут GROUP объекта «"},
        // A document row is no object: the owner id is a made-up one.
        {"insert into dbo.VarRvl (MasterID, FieldName, RVL) values (md5($2::text)::uuid, 'CONTRAGENT', $1)",
         "атрибут CONTRAGENT записи {"},
        {"insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('GOODSUSER', $2, $1)",
         "входит в список GOODSUSER объекта «"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Fresh codes for each case, G1 and U1, then G2 and U2: the objects of earlier cases are
        // still there, and codes are unique within a class.
        const std::string code = "G" + std::to_string(++n);
        const std::string id = object("GROUPGOODS", code);
        const std::string other = object("USERS", "U" + std::to_string(n));
        giveAttributes(id);
        ASSERT_TRUE(run(c.refer, {id, other}).ok);

        const Result r = remove(id);
        EXPECT_REFUSED(r, "ZL010");
        EXPECT_NE(r.message.find("«" + code + "»"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
        EXPECT_TRUE(exists(id));
        // The referring rows belong to other objects, so the count is still 8 unless the refused
        // delete had already removed some of the attributes.
        EXPECT_EQ(attributes(id), 8);
    }
}

TEST_F(ObjectDeleteTest, ObjectsDeletedTogetherDoNotHoldOneAnotherBack) {
    // A group with members that refer to it and list it: the whole class goes in one statement.
    const std::string group = object("GROUPGOODS", "G");
    for (const char* code : {"A", "B"}) {
        const std::string member = object("GROUPGOODS", code, group);
        value("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1, 'GROUP', $2)", {member, group});
        value("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('LIST', $1, $2)",
              {member, group});
        // A1 under A and B1 under B add a second level, so A and B are themselves parents when the
        // statement removes G, A, B, A1 and B1.
        object("GROUPGOODS", std::string(code) + "1", member);
    }
    const Result r = run("delete from dbo.Object where ClassID = 'GROUPGOODS'");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(count("select count(*) from dbo.Object_Msk where MskID = $1", {group}), 0);
    EXPECT_EQ(count("select count(*) from dbo.VarRvl where RVL = $1", {group}), 0);
}

TEST_F(ObjectDeleteTest, TablesAddedLaterExtendTheCheck) {
    const std::string id = object("CONTRAGENT", "K1");
    // Puts another body in place of the function the delete check asks: a text is the reason to
    // refuse, and null, which the case gives for other ids, means no reference. The id is joined
    // in because a function body takes no bound parameters.
    value("create or replace function dbo.ObjectReferences(p_id uuid) returns text language sql stable as $$ "
          "select case when p_id = '" +
          id + "' then 'на него ссылается документ' end $$");
    const Result r = remove(id);
    EXPECT_REFUSED(r, "ZL010");
    EXPECT_NE(r.message.find("на него ссылается документ"), std::string::npos) << r.message;
}

} // namespace
} // namespace zelm::dbtest
