// Objects: codes per class, the parent's code kept beside ParentID, and no circular parent chains.
#include "DbSession.h"

namespace zelm::dbtest {
namespace {

using ObjectTest = DbSession;

TEST_F(ObjectTest, CodesAreUniquePerClassWithoutRegardToCase) {
    object("GOODS", "Ab-1");
    EXPECT_REFUSED(run("insert into dbo.Object (ClassID, Code) values ('goods', 'aB-1')"), "23505");
    EXPECT_TRUE(run("insert into dbo.Object (ClassID, Code) values ('STOCK', 'AB-1')").ok);
    EXPECT_TRUE(run("insert into dbo.Object (ClassID, Code) values ('GOODS', 'Ab-2')").ok);
    // Look-ups by class and code ignore case as well, with untyped parameters as the programs send them.
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = $1 and Code = $2", {"Goods", "AB-1"}),
              1);
}

TEST_F(ObjectTest, ParentCodeFollowsTheParentUnlessTheWriterGaveOne) {
    const std::string group = object("GOODS", "G1");
    const std::string other = object("GOODS", "G2");
    const auto parentCode = [&](const std::string& id) {
        return value("select ParentCode from dbo.Object where RowGuid = $1", {id});
    };

    const std::string a = object("GOODS", "A", group);
    EXPECT_EQ(parentCode(a), "G1");
    const std::string b =
        *value("insert into dbo.Object (ClassID, Code, ParentID, ParentCode) values ('GOODS', 'B', $1, '') "
               "returning RowGuid",
               {group});
    EXPECT_EQ(parentCode(b), "G1");
    const std::string c = *value(
        "insert into dbo.Object (ClassID, Code, ParentID, ParentCode) values ('GOODS', 'C', $1, 'OWN') "
        "returning RowGuid",
        {group});
    EXPECT_EQ(parentCode(c), "OWN");

    // A move that names only the new parent takes its code; a move to the top clears it.
    value("update dbo.Object set ParentID = $2 where RowGuid = $1", {a, other});
    EXPECT_EQ(parentCode(a), "G2");
    value("update dbo.Object set ParentID = null where RowGuid = $1", {a});
    EXPECT_EQ(parentCode(a), std::nullopt);
    value("update dbo.Object set ParentID = $2, ParentCode = 'MINE' where RowGuid = $1", {b, other});
    EXPECT_EQ(parentCode(b), "MINE");
    value("update dbo.Object set Title = 'x', ParentCode = null where RowGuid = $1", {b});
    EXPECT_EQ(parentCode(b), "G2");
}

TEST_F(ObjectTest, NewCodeOfAParentReachesItsChildrenOnly) {
    const std::string group = object("GOODS", "g1");
    const std::string other = object("GOODS", "G2");
    const std::string a = object("GOODS", "A", group);
    const std::string c = *value(
        "insert into dbo.Object (ClassID, Code, ParentID, ParentCode) values ('GOODS', 'C', $1, 'OWN') "
        "returning RowGuid",
        {group});
    const std::string d = object("GOODS", "D", other);

    value("update dbo.Object set Code = 'G1' where RowGuid = $1", {group}); // letter case alone counts
    EXPECT_EQ(value("select ParentCode from dbo.Object where RowGuid = $1", {a}), "G1");
    EXPECT_EQ(value("select ParentCode from dbo.Object where RowGuid = $1", {c}), "G1");
    value("update dbo.Object set Code = 'G100' where RowGuid = $1", {group});
    EXPECT_EQ(value("select ParentCode from dbo.Object where RowGuid = $1", {a}), "G100");
    EXPECT_EQ(value("select ParentCode from dbo.Object where RowGuid = $1", {d}), "G2");
}

TEST_F(ObjectTest, AParentChainNeverClosesIntoACircle) {
    // root > a > b > c, and x beside them.
    const std::string root = object("GROUP", "ROOT");
    const std::string a = object("GROUP", "A", root);
    const std::string b = object("GROUP", "B", a);
    const std::string c = object("GROUP", "C", b);
    const std::string x = object("GROUP", "X");

    struct Move {
        std::string node, parent;
        bool refused;
    };
    const Move moves[] = {
        {root, root, true}, {root, a, true}, {root, c, true}, {a, c, true},
        {b, b, true},       {c, x, false},   {a, x, false},   {c, root, false},
    };
    for (const Move& m : moves) {
        const Result r = run("update dbo.Object set ParentID = $2 where RowGuid = $1", {m.node, m.parent});
        if (m.refused) {
            EXPECT_REFUSED(r, "ZL011");
            EXPECT_NE(r.message.find("замкнутый круг"), std::string::npos) << r.message;
        } else {
            EXPECT_TRUE(r.ok) << r.message;
        }
    }
    // After the moves: root > c, x > a > b. Moving x under b would close x > a > b > x.
    EXPECT_REFUSED(run("update dbo.Object set ParentID = $2 where RowGuid = $1", {x, b}), "ZL011");

    // A row inserted as its own parent, and a parent inserted after a child that names it.
    EXPECT_REFUSED(run("insert into dbo.Object (RowGuid, ClassID, Code, ParentID) "
                       "values ('6b1b0000-0000-4000-8000-000000000001', 'GROUP', 'SELF', "
                       "'6b1b0000-0000-4000-8000-000000000001')"),
                   "ZL011");
    const std::string later = "6b1b0000-0000-4000-8000-000000000002";
    const std::string child = object("GROUP", "EARLY", later);
    EXPECT_REFUSED(
        run("insert into dbo.Object (RowGuid, ClassID, Code, ParentID) values ($1, 'GROUP', 'LATE', $2)",
            {later, child}),
        "ZL011");
}

} // namespace
} // namespace zelm::dbtest
