// Masks and account themes.
#include "FDataSetFixture.h"
#include "runtime/F_DataSet.h"

#include <functional>

namespace zelm::test {
namespace {

// Checks membership lists stored as rows of Object_Msk, and the account themes that build on them.
// member() ties a mask name and an owner to either a member object or a bare code, and the helpers
// read such rows back as a yes or no, a position, a count or a list of codes. Objects are created
// first because their RowGuids are the keys of these rows. A theme adds one link, ACCOUNT, to its
// LIST mask, so its tests need both kinds of data.
class MasksTest : public FDataSetTest {
protected:
    // A member row of the owner's mask; its RowGuid.
    QString member(const QString& mask, const QString& ownerId, const QString& memberId,
                   const Variant& ord = Variant::null(), const Variant& code = Variant::null()) {
        // CodeID holds the owner and MskID the member. An empty memberId is stored as null, since
        // an empty text cannot be cast to uuid, and such a row is then known only by its CodeMsk.
        return value(QStringLiteral("insert into dbo.Object_Msk (MasterID, CodeID, MskID, Ord, CodeMsk) "
                                    "values ($1, $2::uuid, $3::uuid, $4::integer, $5) returning RowGuid"),
                     {Variant(mask), Variant(ownerId),
                      memberId.isEmpty() ? Variant::null() : Variant(memberId), ord, code})
            .toString();
    }
};

TEST_F(MasksTest, EmptyKeysAnswerWithoutAStatement) {
    const Variant none = Variant::null();
    const Variant blank(QString{});
    // Created on the live connection and passed to the helpers as a usable key, so only the null
    // or blank argument beside it can explain a neutral answer.
    const QString id = object("USERS", "u1");
    struct Case {
        const char* what;
        std::function<bool()> neutral;
    };
    const Case cases[] = {
        {"CheckMskPart owner", [&] { return !CheckMskPart(dead, "ROLESUSER", none, "02"); }},
        {"CheckMskPart member", [&] { return !CheckMskPart(dead, "ROLESUSER", id, blank); }},
        {"CheckMskPartByCode", [&] { return !CheckMskPartByCode(dead, "ROLESUSER", "USERS", blank, "02"); }},
        {"GetMskPartRvl", [&] { return !GetMskPartRvl(dead, "STOCKUSER", id, none); }},
        {"GetMskID mask", [&] { return GetMskID(dead, blank, id, 1).isNull(); }},
        {"GetMskID owner", [&] { return GetMskID(dead, "LIST", none, 1).isNull(); }},
        {"GetMskCode", [&] { return GetMskCode(dead, "LIST", Variant(), 1).isEmpty(); }},
        {"GetMskCount", [&] { return GetMskCount(dead, "LIST", blank) == 0; }},
        {"GetMskComment", [&] { return GetMskComment(dead, "LIST", none, "1").isEmpty(); }},
        {"MskMembers", [&] { return MskMembers(dead, "LIST", none).isEmpty(); }},
        {"MskOwners", [&] { return MskOwners(dead, "LIST", blank).isEmpty(); }},
        {"GetTemaUnitID", [&] { return GetTemaUnitID(dead, QString()).isNull(); }},
        {"GetTemaMskID theme", [&] { return !GetTemaMskID(dead, none, id); }},
        {"GetTemaMskID account", [&] { return !GetTemaMskID(dead, "A_41", none); }},
        {"GetTemaListID", [&] { return GetTemaListID(dead, QString(), 1).isNull(); }},
        {"GetTemaGoods", [&] { return !GetTemaGoods(dead, none); }},
    };
    for (const Case& c : cases) {
        bool neutral = false;
        EXPECT_NO_THROW(neutral = c.neutral()) << c.what;
        EXPECT_TRUE(neutral) << c.what;
    }
}

TEST_F(MasksTest, MembershipByCodeAndByObject) {
    const QString user = object("USERS", "kassir");
    const QString role = object("ROLES", "T02");
    const QString stock = object("STOCK", "Ş1");
    member("ROLESUSER", user, role);
    member("STOCKUSER", user, stock);
    member("CLASSDLGFORM", user, {}, Variant::null(), "18");

    // The mask name, the owner's id and the member's code all match without regard to case. The
    // pair Ş1 and ş1 below needs this for letters outside ASCII too.
    EXPECT_TRUE(CheckMskPart(Q_Var, "ROLESUSER", user, "t02"));
    EXPECT_TRUE(CheckMskPart(Q_Var, "rolesuser", user.toLower(), "T02"));
    EXPECT_FALSE(CheckMskPart(Q_Var, "ROLESUSER", user, "T03"));
    EXPECT_FALSE(CheckMskPart(Q_Var, "VDCUSER", user, "T02"));
    EXPECT_TRUE(CheckMskPart(Q_Var, "STOCKUSER", user, "ş1"));
    // The number 18 has to match the text "18" of a row that has no member object.
    EXPECT_TRUE(CheckMskPart(Q_Var, "CLASSDLGFORM", user, 18));
    EXPECT_TRUE(CheckMskPartByCode(Q_Var, "ROLESUSER", "USERS", "KASSIR", "T02"));
    EXPECT_FALSE(CheckMskPartByCode(Q_Var, "ROLESUSER", "USERS", "nobody", "T02"));
    EXPECT_TRUE(GetMskPartRvl(Q_Var, "STOCKUSER", user, stock));
    EXPECT_FALSE(GetMskPartRvl(Q_Var, "ROLESUSER", user, stock));
    // Reads the mask the other way round: from a member to the codes of the owners that hold it.
    EXPECT_EQ(MskOwners(Q_Var, "ROLESUSER", role), "kassir");

    // Awkward member codes are only codes.
    for (const QString& text : awkwardTexts) {
        // One row is added per text and must then be found by exactly that text. With an x
        // appended it must not match, so neither a common beginning nor the % and _ in it may
        // count as a match.
        member("TESTMSK", user, {}, Variant::null(), text);
        EXPECT_TRUE(CheckMskPart(Q_Var, "TESTMSK", user, text)) << text.toStdString();
        EXPECT_FALSE(CheckMskPart(Q_Var, "TESTMSK", user, text + "x")) << text.toStdString();
    }
}

TEST_F(MasksTest, MembersInListOrder) {
    const QString account = object("ACCOUNT", "T41");
    const QString second = object("CLASS", "TESTSECOND");
    const QString first = object("CLASS", "TESTFIRST");
    // Entered with position 2 before the member with position 1, so that the order of insertion
    // and the order of the list differ.
    member("ACCOUNTAGENT", account, second, 2);
    const QString firstRow = member("ACCOUNTAGENT", account, first, 1);
    // The comment belongs to the membership row and not to the member object, hence the key
    // firstRow. The doubled quotes are SQL escapes and store single ones.
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'COMMENT', 'Первая; "
         "''аналитика''')",
         {Variant(firstRow)});

    EXPECT_EQ(MskMembers(Q_Var, "ACCOUNTAGENT", account), "TESTFIRST,TESTSECOND");
    EXPECT_EQ(GetMskCount(Q_Var, "accountagent", account), 2);
    struct Case {
        Variant pos;
        QString id;
        const char* code;
    };
    // Positions start at 1 and may come as text. 0, null and a position past the end give no
    // member instead of an error.
    for (const Case& c : {Case{1, first, "TESTFIRST"}, Case{"2", second, "TESTSECOND"}, Case{3, {}, ""},
                          Case{0, {}, ""}, Case{Variant(), {}, ""}}) {
        EXPECT_EQ(GetMskID(Q_Var, "ACCOUNTAGENT", account, c.pos).toString(), c.id) << c.code;
        EXPECT_EQ(GetMskCode(Q_Var, "ACCOUNTAGENT", account, c.pos), c.code);
    }
    EXPECT_EQ(GetMskComment(Q_Var, "ACCOUNTAGENT", account, "testfirst"), "Первая; 'аналитика'");
    // The helper must close the shared query after reading, so that the next user of Q_Var does
    // not find it open.
    EXPECT_FALSE(Q_Var.isActive());
    EXPECT_EQ(GetMskComment(Q_Var, "ACCOUNTAGENT", account, "TESTSECOND"), "");

    // Positions stay contiguous when a member leaves the list.
    exec("delete from dbo.Object_Msk where RowGuid = $1::uuid", {Variant(firstRow)});
    // The remaining row still has Ord 2 but is now answered at position 1: a position is the rank
    // in the list, not the stored number.
    EXPECT_EQ(GetMskCode(Q_Var, "ACCOUNTAGENT", account, 1), "TESTSECOND");
    EXPECT_EQ(MskMembers(Q_Var, "ACCOUNTAGENT", account), "TESTSECOND");
    EXPECT_EQ(MskMembers(Q_Var, "ACCOUNTAGENT", object("ACCOUNT", "T50")), "");
    EXPECT_EQ(GetMskCount(Q_Var, "ACCOUNTAGENT", "{00000000-0000-4000-8000-000000000000}"), 0);
}

TEST_F(MasksTest, ReasonsOfADocumentKind) {
    // Kept with the payment reason as owner; a kind is answered the reasons whose lists hold it.
    const QString kind = object("VDC", "K1");
    const QString other = object("VDC", "K2");
    const QString r2 = object("PAYREASON", "R2");
    const QString r1 = object("PAYREASON", "R1");
    // Both reasons hold the kind at position 1, and R2 is entered first. That R1 is nevertheless
    // answered first below shows that neither Ord nor the order of entry decides.
    member("VDCREASON", r2, kind, 1);
    member("VDCREASON", r1, kind, 1);
    member("VDCREASON", r1, other, 2);
    // No row has the kind as its owner, so the 2 comes from the rows that have it as their member.
    EXPECT_EQ(GetMskCount(Q_Var, "VDCREASON", kind), 2);
    EXPECT_EQ(GetMskID(Q_Var, "VDCREASON", kind, 1).toString(), r1);
    EXPECT_EQ(GetMskCode(Q_Var, "VDCREASON", kind, 2), "R2");
    // Asked with a reason, the same mask is read in the usual direction and gives that reason's
    // kinds by position.
    EXPECT_EQ(GetMskCount(Q_Var, "VDCREASON", r1), 2);
    EXPECT_EQ(GetMskID(Q_Var, "VDCREASON", r1, 2).toString(), other);
}

TEST_F(MasksTest, AccountThemes) {
    const QString a41 = object("ACCOUNT", "T41");
    const QString a411 = object("ACCOUNT", "T41.1");
    const QString a412 = object("ACCOUNT", "T41.2");
    const QString a50 = object("ACCOUNT", "T50");
    const QString theme = object("ACCOUNTTEMA", "T_41");
    WriteRvl(Q_Var, theme, "ACCOUNT", a41);
    member("LIST", theme, a411, 1);
    member("LIST", theme, a412, 2);

    // The answer is the account linked to the theme, not the id of the theme.
    EXPECT_EQ(GetTemaUnitID(Q_Var, "t_41").toString(), a41);
    EXPECT_TRUE(GetTemaUnitID(Q_Var, "T_99").isNull());
    struct Case {
        QString account;
        bool in;
    };
    // The theme's own account counts as well as the listed ones, although T41 is not in the list.
    // With an unknown theme no account belongs.
    for (const Case& c : {Case{a41, true}, Case{a411, true}, Case{a412, true}, Case{a50, false}}) {
        EXPECT_EQ(GetTemaMskID(Q_Var, "T_41", c.account), c.in);
        EXPECT_FALSE(GetTemaMskID(Q_Var, "T_99", c.account));
    }
    // Only the list is numbered: T41.2 is second, and the theme's own account takes up no
    // position, so 3 finds nothing.
    EXPECT_EQ(GetTemaListID(Q_Var, "T_41", 2).toString(), a412);
    EXPECT_TRUE(GetTemaListID(Q_Var, "T_41", 3).isNull());
    EXPECT_TRUE(GetTemaListID(Q_Var, "T_99", 1).isNull());

    // Goods accounts are those of the theme A_41, its own account and its list.
    Variant goodsTheme = GetObjectID(Q_Var, "ACCOUNTTEMA", "A_41");
    // An existing A_41 is reused, because a second object with the same class and code would leave
    // open which of them the helper reads.
    if (goodsTheme.isNull())
        goodsTheme = Variant(object("ACCOUNTTEMA", "A_41"));
    // 999 is meant to come after members that an existing theme may already have. T50 was created
    // in this test, so no earlier list can contain it.
    member("LIST", goodsTheme.toString(), a411, 999);
    WriteRvl(Q_Var, goodsTheme, "ACCOUNT", a41);
    EXPECT_TRUE(GetTemaGoods(Q_Var, a41));
    EXPECT_TRUE(GetTemaGoods(Q_Var, a411));
    EXPECT_FALSE(GetTemaGoods(Q_Var, a50));
}

} // namespace
} // namespace zelm::test
