// Rights on the server, tried in SQL as a plain login of the suite (not an administrator) on the small
// company of LedgerTest: without the rights each action is refused and changes nothing; with them it
// succeeds. Administration routines and the event journal; no session setting lifts the edit lock; a
// registered login connects with its password.
#include "LedgerTest.h"

#include <unistd.h>

namespace zelm::dbtest {
namespace {

// Roles are the cluster's: names of this program only.
std::string loginName(const char* suffix) {
    // Process 4242 with the suffix "u" gives zelm_rr_4242u. Lower-case letters, digits and
    // underscores let asPlain put the name into SQL without quotes and still match session_user
    // exactly.
    return "zelm_rr_" + std::to_string(getpid()) + suffix;
}

// Each test prepares its data and rights as the administrator, switches to the plain login and
// acts. Both identities share one connection and one transaction, so the plain login sees rows
// that were never committed.
class RightsRoutinesTest : public LedgerTest {
protected:
    void SetUp() override {
        // The company comes first: goodsDocument and id below work on the goods, stocks and kinds
        // it sets up.
        LedgerTest::SetUp();
        // Read while the session is still the administrator's. It is the id of a user object, not
        // a login name, and so can own rights texts and lists just as user does.
        admin = *value("select dbo.login_user()");
        value("select dbo.Login_Register($1, null)", {login});
        user = object("USERS", login);
        // D6 stays a draft, for the attempts to activate, edit or delete one. Attempts that need
        // an active document use D2, or D4 for cash.
        remember("D6", goodsDocument("D6", 310, "2024-01-25", "S", "W", {{"X", "X", 2, "60", 30}}));
        // The period lock is a rights role every database has.
        remember("k1001", *value("select dbo.ObjectID('ROLES', '1001')"));
    }

    // The rest of the test runs as the plain login (or as the administrator again), in the same transaction.
    void asPlain() { ASSERT_TRUE(run("set session authorization " + login).ok); }
    // Goes back to the login that opened the connection. PostgreSQL lets a session change its
    // identity like this only if that first login is a superuser.
    void asAdmin() { ASSERT_TRUE(run("reset session authorization").ok); }

    // In a rights text each character is one place: 1 refuses, 0 allows. For a document kind the
    // last of the five places is deletion. The kind is a remembered name, not an id, and the call
    // has to be made as the administrator, because the routine refuses a plain login with ZL082.
    void rights(const std::string& owner, const std::string& kind, const char* text) {
        value("select dbo.User_RightsSet($1, $2, $3)", {owner, id(kind), text});
    }

    // What the refusals must leave as it was: documents, their rows, postings, balances, events, rights
    // and access lists.
    std::string state() {
        // The text is compared before and after, so each list has a fixed order. The coalesce
        // calls matter: text joined to null is null, and string_agg skips nulls, so a row without
        // them could change unnoticed. The plain login runs this query too and needs read access
        // to these tables.
        return snapshot() + "\n" +
               value("select concat_ws(' ', (select count(*) from dbo.DocHeader), (select count(*) from "
                     "dbo.Doc01),"
                     " (select count(*) from dbo.DocAction), (select string_agg(UserName, ',' order by "
                     "Rowguid) "
                     "from dbo.DocHeader), (select count(*) || '/' || string_agg(coalesce(TextEvent, '') || "
                     "UserName, ',' order by Ord) from dbo.Events), (select string_agg(MasterID::text || "
                     "FieldName::text || "
                     "coalesce(MVL, ''), ',' order by MasterID, FieldName) from dbo.VarMvl), (select "
                     "string_agg(MasterID::text || CodeID::text || coalesce(CodeMsk::text, ''), ',' order by "
                     "RowGuid) from "
                     "dbo.Object_Msk), (select string_agg(RowGuid::text || Code::text, ',' order by RowGuid) "
                     "from dbo.Object "
                     "where ClassID = 'USERS'))")
                   .value_or("");
    }

    struct Attempt {
        const char* what;
        std::string sql;
        std::vector<Value> params;
        // The SQLSTATE expected of the refusal; it has nothing to do with the text from state().
        const char* state;
    };
    // Runs the attempts one after another under whichever login is current and compares the state
    // once at the end. They share a transaction, so run has to leave it usable after an error;
    // otherwise the next attempt would report 25P02 instead of its own code.
    void expectRefused(const std::vector<Attempt>& attempts) {
        const std::string before = state();
        for (const Attempt& a : attempts) {
            const Result r = run(a.sql, a.params);
            EXPECT_FALSE(r.ok) << a.what;
            // The exact code tells a refusal for the intended reason from a mistyped statement or
            // a broken constraint, which would also fail.
            EXPECT_EQ(r.sqlstate, a.state) << a.what << ": " << r.message;
        }
        EXPECT_EQ(state(), before);
    }

    std::string login = loginName("u");
    // Both are ids of objects of class USERS, while login above is the role's name.
    std::string admin;
    std::string user;
};

// Two kinds of refusal meet here. Writing to the tables, or deleting through the routine, is
// judged by the rights text and gives ZL080. Calling the activation routines directly gives 42501,
// PostgreSQL's own code for a missing privilege; a user activates by setting Closed.
TEST_F(RightsRoutinesTest, WithoutTheRightsDocumentActionsAreRefusedAndChangeNothing) {
    for (const char* kind : {"k310", "k330", "k13"})
        rights(user, kind, "11111");
    asPlain();
    expectRefused({
        {"create a goods document",
         "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) values ($1, 310, now(), now())",
         {id("k310")},
         "ZL080"},
        {"create a cash document",
         "insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) values ($1, 13, now(), now())",
         {id("k13")},
         "ZL080"},
        {"activate", "update dbo.DocHeader set Closed = true where Rowguid = $1", {id("D6")}, "ZL080"},
        {"deactivate", "update dbo.DocHeader set Closed = false where Rowguid = $1", {id("D2")}, "ZL080"},
        {"deactivate a cash document",
         "update dbo.Doc01 set Closed = false where Rowguid = $1",
         {id("D4")},
         "ZL080"},
        {"delete", "delete from dbo.DocHeader where Rowguid = $1", {id("D6")}, "ZL080"},
        {"delete through the routine", "select dbo.Doc_Delete($1, '<DOC/>')", {id("D6")}, "ZL080"},
        {"move to a kind it may not create",
         "update dbo.DocHeader set VDCID = $2 where Rowguid = $1",
         {id("D6"), id("k330")},
         "ZL080"},
        {"activate through the routine", "select dbo.Doc_Activate('docheader', $1)", {id("D6")}, "42501"},
        {"deactivate through the routine", "select dbo.Doc_Deactivate('docheader', $1)", {id("D2")}, "42501"},
    });
    // One refused place leaves the others: this text refuses deletion only.
    asAdmin();
    // Replaces the text 11111 set above. The first four places now allow, so the activation
    // refused before goes through, while the 1 in the fifth place still refuses the deletion.
    rights(user, "k310", "00001");
    asPlain();
    EXPECT_TRUE(run("update dbo.DocHeader set Closed = true where Rowguid = $1", {id("D6")}).ok);
    EXPECT_REFUSED(run("delete from dbo.DocHeader where Rowguid = $1", {id("D6")}), "ZL080");
}

TEST_F(RightsRoutinesTest, WithTheRightsAPlainLoginCreatesActivatesDeactivatesAndDeletes) {
    rights(user, "k310", "00000");
    asPlain();
    const std::string doc = goodsDocument("D7", 310, "2024-01-26", "S", "W", {{"X", "X", 1, "30", 30}});
    EXPECT_EQ(value("select UserName from dbo.DocHeader where Rowguid = $1", {doc}), login);
    ASSERT_TRUE(setClosed("D7", true).ok);
    // One receipt line makes one entry, and an entry is stored as two rows, one for each side,
    // hence 2.
    EXPECT_EQ(count("select count(*) from dbo.UnAct where SourceID = $1 and Origin = 1", {doc}), 2);
    ASSERT_TRUE(setClosed("D7", false).ok);
    EXPECT_EQ(count("select count(*) from dbo.UnAct where SourceID = $1", {doc}), 0);
    // Activated once more so that the deletion below meets an active document with postings to
    // take away.
    ASSERT_TRUE(setClosed("D7", true).ok);
    // An active document goes with its postings; its event keeps the copy the client gives.
    EXPECT_EQ(value("select dbo.Doc_Delete($1, '<DOC/>')", {doc}), "1");
    EXPECT_EQ(count("select count(*) from dbo.UnAct where SourceID = $1", {doc}), 0);
    // The event bears the plain login's name and the XML passed as the second argument, so the
    // caller stays known although the routine does the deleting.
    EXPECT_EQ(
        value("select UserName || ' ' || DocXml from dbo.Events where ObjID = $1 and Type = 105", {doc}),
        login + " <DOC/>");
    // A kind without a rights text allows everything, as the client reads it.
    EXPECT_TRUE(setClosed("D4", false).ok);
    // This test sets a text for k310 alone, so nothing restricts the cash document.
    EXPECT_TRUE(run("delete from dbo.Doc01 where Rowguid = $1", {id("D4")}).ok);
}

// No rights text is set for the user, so a refusal here can come only from the period lock. Its
// code, ZL081, keeps it apart from ZL080.
TEST_F(RightsRoutinesTest, ThePeriodLockKeepsTheUserToTodaysDocuments) {
    value("select dbo.User_MskSet($1, 'ROLESUSER', $2, true)", {user, id("k1001")});
    // A counterparty whose only document is an earlier draft: no posting names it.
    remember("R", object("CONTRAGENT", "R"));
    // Made before the switch, since the plain login could not create a document with this date. R
    // has no postings, so its move and merge can be refused only if drafts are checked as well; B
    // covers the case with postings.
    goodsDocument("D8", 310, "2024-01-26", "R", "W", {{"X", "X", 1, "30", 30}});
    asPlain();
    expectRefused({
        {"create an earlier document",
         "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) values ($1, 310, now() - interval '1 "
         "day', "
         "now() - interval '1 day')",
         {id("k310")},
         "ZL081"},
        {"change an earlier document",
         "update dbo.DocHeader set DocDate = DocDate - interval '1 day' where Rowguid = $1",
         {id("D6")},
         "ZL081"},
        {"deactivate", "update dbo.DocHeader set Closed = false where Rowguid = $1", {id("D2")}, "ZL081"},
        {"delete", "select dbo.Doc_Delete($1)", {id("D6")}, "ZL081"},
        {"add a row to an earlier document",
         "insert into dbo.DocAction (MasterID, Ord, CountAction, SumAction) values ($1, 9, 1, 1)",
         {id("D6")},
         "ZL081"},
        {"change a row of an earlier document",
         "update dbo.DocAction set SumAction = 1 where MasterID = $1",
         {id("D6")},
         "ZL081"},
        {"move a counterparty's earlier postings",
         "call dbo.HuxAction_Move($1, $2)",
         {id("B"), id("R")},
         "ZL081"},
        {"move a counterparty's earlier draft",
         "call dbo.HuxAction_Move($1, $2)",
         {id("R"), id("B")},
         "ZL081"},
        {"merge a counterparty with an earlier draft",
         "call dbo.Hux_Merge($1, $2)",
         {id("R"), id("B")},
         "ZL081"},
    });
    // The draft still names R: neither the move nor the merge had rewritten it when it was
    // refused.
    EXPECT_EQ(value("select AgentID from dbo.DocHeader where Rowguid = $1", {id("D8")}), id("R"));
    // The counterpart of the refusals: the same kinds of action on a document dated today. now()
    // keeps the transaction's start time, so both dates agree even if midnight passes during the
    // test.
    const std::string today =
        *value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) values ($1, 310, now(), now()) "
               "returning Rowguid",
               {id("k310")});
    EXPECT_TRUE(run("update dbo.DocHeader set DocSum = 5 where Rowguid = $1", {today}).ok);
    EXPECT_TRUE(
        run("insert into dbo.DocAction (MasterID, Ord, CountAction, SumAction) values ($1, 1, 1, 1)", {today})
            .ok);
    EXPECT_TRUE(run("select dbo.Doc_Delete($1)", {today}).ok);
}

TEST_F(RightsRoutinesTest, RightsAccessListsAndLoginsAreTheAdministratorsOnly) {
    rights(user, "k310", "11111");
    // The attempts below need rows to hit. An update or delete that matches nothing succeeds in
    // SQL, and would then count as a missing refusal.
    rights(admin, "k330", "00000");
    value("select dbo.User_MskSet($1, 'ROLESUSER', $2, true)",
          {user, *value("select dbo.ObjectID('ROLES', '02')")});
    asPlain();
    const std::string k310 = id("k310");
    // A rights text is an ordinary attribute whose FieldName is the kind's id in braces and
    // capitals: an id starting 6b1b is stored under a name starting {6B1B. PostgreSQL prints a
    // uuid in lower case, hence upper.
    const std::string field = *value("select '{' || upper($1::text) || '}'", {k310});
    const std::string role03 = *value("select dbo.ObjectID('ROLES', '03')");
    // The same changes are tried by writing to the tables and through the routines, and both ways
    // must end in ZL082. Giving the administrator's object this login as its Code would also break
    // the uniqueness of codes, which is 23505; expecting ZL082 means the rights check has to come
    // first.
    expectRefused({
        {"lift its own rights text",
         "update dbo.VarMvl set MVL = '00000' where MasterID = $1 and FieldName = $2",
         {user, field},
         "ZL082"},
        {"drop its own rights text",
         "delete from dbo.VarMvl where MasterID = $1 and FieldName = $2",
         {user, field},
         "ZL082"},
        {"write a rights text",
         "insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, $2, '0')",
         {user, "{00000000-0000-0000-0000-000000000001}"},
         "ZL082"},
        {"drop the administrator's rights",
         "delete from dbo.VarMvl where MasterID = $1 and FieldName like '{%'",
         {admin},
         "ZL082"},
        {"give itself a role menu",
         "insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('ROLESUSER', $1, $2)",
         {user, role03},
         "ZL082"},
        {"give itself every role menu",
         "update dbo.Object_Msk set CodeID = $1 where MasterID = 'ROLESUSER' and CodeID = $2",
         {user, admin},
         "ZL082"},
        {"take the administrator's roles", "delete from dbo.Object_Msk where CodeID = $1", {admin}, "ZL082"},
        {"take over the administrator's user object",
         "update dbo.Object set Code = $2 where RowGuid = $1",
         {admin, login},
         "ZL082"},
        {"add a user object",
         "insert into dbo.Object (ClassID, Code) values ('USERS', 'zelm_rr_other')",
         {},
         "ZL082"},
        {"remove a user object", "delete from dbo.Object where RowGuid = $1", {user}, "ZL082"},
        {"rights through the routine", "select dbo.User_RightsSet($1, $2, '00000')", {user, k310}, "ZL082"},
        {"list through the routine",
         "select dbo.User_MskSet($1, 'ROLESUSER', $2, true)",
         {user, role03},
         "ZL082"},
        {"empty a list", "select dbo.User_MskClear($1, 'ROLESUSER')", {admin}, "ZL082"},
        {"copy a list", "select dbo.User_MskCopy($1, $2, 'ROLESUSER')", {user, admin}, "ZL082"},
        {"copy all lists", "select dbo.User_AccessCopy($1, $2, array['ROLESUSER'])", {user, admin}, "ZL082"},
        {"register a login", "select dbo.Login_Register('zelm_rr_other', null)", {}, "ZL082"},
        {"set a password", "select dbo.Login_Password($1, null)", {login}, "ZL082"},
        {"become an administrator", "select dbo.Login_Admin($1, true)", {login}, "ZL082"},
        {"remove a login", "select dbo.Login_Remove($1)", {login}, "ZL082"},
    });
    // What is not a right stays the user's own: a list of another name, a plain attribute of the user.
    EXPECT_TRUE(run("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('FAVOURITES', $1, $2)",
                    {user, role03})
                    .ok);
    // A FieldName without the braces is no rights text, so the user may write it on the user's own
    // object.
    EXPECT_TRUE(
        run("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'LAYOUT', 'x')", {user}).ok);
    EXPECT_TRUE(run("update dbo.Object set Title = 'Иванов' where RowGuid = $1", {user}).ok);

    asAdmin();
    // Read back below under the name built in field, which shows that the routine and the direct
    // attempts above speak of the same row. A text shorter than five places is accepted; a
    // character such as x is not.
    value("select dbo.User_RightsSet($1, $2, '01')", {user, k310});
    EXPECT_EQ(value("select dbo.GetMvl($1, $2)", {user, field}), "01");
    EXPECT_REFUSED(run("select dbo.User_RightsSet($1, $2, '0x')", {user, k310}), "ZL082");
    value("select dbo.User_MskSet($1, 'ROLESUSER', $2, true)", {user, role03});
    // Repeated on purpose: setting an entry that is already there must not add a second. Role 02
    // from the start of the test and 03 make 2; the FAVOURITES row has another MasterID and is not
    // counted.
    value("select dbo.User_MskSet($1, 'ROLESUSER', $2, true)", {user, role03});
    EXPECT_EQ(
        count("select count(*) from dbo.Object_Msk where MasterID = 'ROLESUSER' and CodeID = $1", {user}), 2);
    // Gives the administrator's entry an attribute of its own, so the comparison after the copy
    // also shows whether comments travel with the entries.
    value("insert into dbo.VarMvl (MasterID, FieldName, MVL) select RowGuid, 'COMMENT', 'из меню' "
          "from dbo.Object_Msk where MasterID = 'ROLESUSER' and CodeID = $1 and CodeMsk = '02'",
          {admin});
    value("select dbo.User_AccessCopy($1, $2, array['ROLESUSER', 'STOCKUSER'])", {user, admin});
    EXPECT_EQ(
        value("select string_agg(CodeMsk || coalesce(dbo.GetMvl(RowGuid, 'COMMENT'), ''), ',' order by Ord) "
              "from dbo.Object_Msk where MasterID = 'ROLESUSER' and CodeID = $1",
              {user}),
        value("select string_agg(CodeMsk || coalesce(dbo.GetMvl(RowGuid, 'COMMENT'), ''), ',' order by Ord) "
              "from dbo.Object_Msk where MasterID = 'ROLESUSER' and CodeID = $1",
              {admin}));
    EXPECT_EQ(value("select dbo.GetMvl($1, $2)", {user, field}), "01") << "rights texts are not copied";
    value("select dbo.User_MskClear($1, 'ROLESUSER')", {user});
    EXPECT_EQ(
        count("select count(*) from dbo.Object_Msk where MasterID = 'ROLESUSER' and CodeID = $1", {user}), 0);
    EXPECT_REFUSED(run("select dbo.User_MskClear($1, 'NOSUCHLIST')", {user}), "ZL082");
    // These calls run as the administrator, so the right to call is not in question. ZL084 rejects
    // the request itself, such as a login removing or registering itself.
    EXPECT_REFUSED(run("select dbo.Login_Remove(session_user)"), "ZL084");
    EXPECT_REFUSED(run("select dbo.Login_Register('zelm_owner', null)"), "ZL084");
    EXPECT_REFUSED(run("select dbo.Login_Register(session_user, null)"), "ZL084");
    EXPECT_REFUSED(run("select dbo.Login_Register($1, 'secret')", {login}), "ZL084");
}

TEST_F(RightsRoutinesTest, TheEventJournalOnlyGrowsAndNamesWhoWrote) {
    // Written by the administrator before the switch, so for the plain login it is someone else's
    // event.
    const std::string event =
        *value("insert into dbo.Events (Type, TextEvent) values (110, 'реплика') returning Ord");
    asPlain();
    expectRefused({
        {"erase the journal", "delete from dbo.Events", {}, "ZL083"},
        {"erase an event", "delete from dbo.Events where Ord = $1", {event}, "ZL083"},
        {"rewrite an event", "update dbo.Events set TextEvent = 'другое' where Ord = $1", {event}, "ZL083"},
        {"put a copy into someone else's event",
         "update dbo.Events set DocXml = '<DOC/>' where Ord = $1",
         {event},
         "ZL083"},
    });
    // The insert succeeds, but the name and date it gives are replaced: the row comes back with
    // the plain login and a time within the last hour instead of 'someone' and the year 2000.
    EXPECT_EQ(
        value("insert into dbo.Events (Type, TextEvent, UserName, DateEvent) values (110, 'x', 'someone', "
              "'2000-01-01') returning UserName || ' ' || (DateEvent > now() - interval '1 hour')"),
        login + " true");
    // Nor does a document's writer change.
    EXPECT_TRUE(run("update dbo.DocHeader set UserName = 'someone' where Rowguid = $1", {id("D6")}).ok);
    // Unlike the journal, the document accepts the update without an error and simply keeps its
    // writer, so the column has to be read back.
    EXPECT_NE(value("select UserName from dbo.DocHeader where Rowguid = $1", {id("D6")}), "someone");
}

// Both logins go through the same attempts and must get the same ZL002: being an administrator
// does not open an active document or its postings either.
TEST_F(RightsRoutinesTest, NoSessionSettingLiftsTheEditLockOfActiveDocuments) {
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain login" : "administrator");
        if (plain)
            asPlain();
        else
            asAdmin();
        // This statement has to succeed, so that the refusals below are met with the setting
        // really on. The false makes it last for the session, not just the transaction.
        EXPECT_TRUE(run("select set_config('zelm.doc_write', 'on', false), dbo.doc_write_begin()").ok);
        expectRefused({
            {"change a posting",
             "update dbo.UnAct set Pul_D_A = Pul_D_A + 1 where SourceID = $1 and Side = 1",
             {id("D2")},
             "ZL002"},
            {"delete a posting", "delete from dbo.UnAct where SourceID = $1", {id("D2")}, "ZL002"},
            {"change an active document",
             "update dbo.DocHeader set DocSum = 1 where Rowguid = $1",
             {id("D2")},
             "ZL002"},
            {"add a row to an active document",
             "insert into dbo.DocAction (MasterID, Ord, CountAction, SumAction) values ($1, 9, 1, 1)",
             {id("D2")},
             "ZL002"},
            {"change a row of an active cash document",
             "update dbo.Doc02 set Sum_2 = 1 where MasterID = $1",
             {id("D4")},
             "ZL002"},
        });
        // Cleared by hand, so the second pass and the attempt after the loop do not start with a
        // value left over from here.
        run("select set_config('zelm.doc_write', '', false)");
    }
    asPlain();
    // The code is ZL002, not 42501: what stops the entry is the lock on the document, not a
    // missing privilege to call the routine.
    expectRefused(
        {{"post a document's entry by hand",
          "select dbo.Post_Entry($1, null, $2, 310, 1, '2024-01-10', $3, null, null, null, $4, null, null, "
          "null, 1, 0, null, 0, null, 1::smallint)",
          {id("D2"), id("k310"), id("a50"), id("a80")},
          "ZL002"}});
}

// Balances, their horizon and the document counters follow from postings and documents: a user reads them
// and changes them only through what the server does on the user's behalf.
TEST_F(RightsRoutinesTest, BalancesAndNumbersAreWrittenByTheServerOnly) {
    // LastMonth comes from a scalar subquery, so SaldoHorizon may hold one row at most. If either
    // part were null the whole text would be null, and there would be nothing to compare.
    const std::string horizonAndCounters = "select (select LastMonth::text from dbo.SaldoHorizon) || ' ' || "
                                           "(select string_agg(LastNum::text, ',' "
                                           "order by VdcID, Year) from dbo.DocCounter)";
    const std::string before = *value(horizonAndCounters);
    asPlain();
    // 42501 is PostgreSQL's own refusal: the plain login has no privilege to write these tables,
    // so even an update without a where clause fails as a whole.
    expectRefused({
        {"add a balance row",
         "insert into dbo.UnSaldo (Date_Up, UnitID, Pul_D_S) values ('2024-01-01', $1, 100)",
         {id("a50")},
         "42501"},
        {"change a balance", "update dbo.UnSaldo set Pul_D_E = Pul_D_E + 1", {}, "42501"},
        {"drop balances", "delete from dbo.UnSaldo", {}, "42501"},
        {"move the horizon", "update dbo.SaldoHorizon set LastMonth = '2000-01-01'", {}, "42501"},
        {"rewind a counter", "update dbo.DocCounter set LastNum = 0", {}, "42501"},
        {"drop the counters", "delete from dbo.DocCounter", {}, "42501"},
    });
    EXPECT_EQ(value(horizonAndCounters), before);

    // What the user does still keeps them: a numbered document, its activation, the maintenance routines.
    const std::string doc = goodsDocument("D8", 310, "2024-01-27", "S", "W", {{"X", "X", 1, "30", 30}});
    EXPECT_NE(value("select DocNum from dbo.DocHeader where Rowguid = $1", {doc}), "");
    ASSERT_TRUE(setClosed("D8", true).ok);
    for (const char* maintenance :
         {"select dbo.Saldo_Rebuild('2024-01-01')", "select dbo.Saldo_Move_Calc('2024-03-01')",
          "call dbo.DelZero_UnSaldo(null, null, null, null, null, 1)",
          "call dbo.Calc_Un_3_ID(null, null, null, null, '2024-01-01')"})
        EXPECT_TRUE(run(maintenance).ok) << maintenance;
    // The month passed to Saldo_Move_Calc, the second routine of the list; the two after it leave
    // the horizon there.
    EXPECT_EQ(value("select LastMonth::text from dbo.SaldoHorizon"), "2024-03-01");
    asAdmin();
    EXPECT_TRUE(run("select dbo.Saldo_Rebuild('2024-01-01')").ok);
    // The administrator's rebuild is the yardstick. The plain login's must give the same snapshot,
    // which it would not if it read or wrote fewer rows.
    const std::string rebuilt = snapshot();
    asPlain();
    EXPECT_TRUE(run("select dbo.Saldo_Rebuild('2024-01-01')").ok);
    EXPECT_EQ(snapshot(), rebuilt);
}

TEST_F(RightsRoutinesTest, DictionaryRightsRefuseCreatingEditingAndDeletingObjectsOfTheirClass) {
    // For a dictionary the rights hang on the CLASS object with its code. That is not a remembered
    // name, so User_RightsSet is called directly here instead of through rights().
    const std::string goods = *value("select dbo.ObjectID('CLASS', 'GOODS')");
    // STOCK is listed beside GOODS because one attempt moves a stock into the goods; the titles
    // are there to show a refused edit.
    const std::string objects =
        "select string_agg(ClassID || ' ' || Code || ' ' || coalesce(Title, ''), ',' order by "
        "ClassID, Code) from dbo.Object where ClassID in ('GOODS', 'STOCK')";
    const std::string before = *value(objects);
    const Attempt create{
        "create", "insert into dbo.Object (ClassID, Code) values ('GOODS', 'NEW')", {}, "ZL085"};
    const Attempt edit{
        "edit", "update dbo.Object set Title = 'другое' where RowGuid = $1", {id("X")}, "ZL085"};
    const Attempt remove{"delete", "delete from dbo.Object where RowGuid = $1", {id("X")}, "ZL085"};
    // Changing the class counts as creating in the dictionary entered: it is refused under 111 and
    // 100, where the first place is 1, and is not among the refusals of 010 and 001.
    const Attempt reclass{"move into the dictionary",
                          "update dbo.Object set ClassID = 'GOODS' where RowGuid = $1",
                          {id("W")},
                          "ZL085"};
    // The places are create, edit and delete. Under 010, for example, just the edit is expected to
    // fail.
    const struct {
        const char* text;
        std::vector<Attempt> refused;
    } cases[] = {
        {"111", {create, edit, remove, reclass}},
        {"100", {create, reclass}},
        {"010", {edit}},
        {"001", {remove}},
    };
    // The cases can share X and W because a refused attempt leaves them as they were. Each text
    // replaces the one before, so 001 is still in force after the loop and the title can then be
    // changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        asAdmin();
        value("select dbo.User_RightsSet($1, $2, $3)", {user, goods, c.text});
        asPlain();
        expectRefused(c.refused);
        EXPECT_EQ(value(objects), before);
    }
    // What the text allows goes through; other dictionaries are not concerned.
    EXPECT_TRUE(run("update dbo.Object set Title = 'другое' where RowGuid = $1", {id("X")}).ok);
    EXPECT_TRUE(run("insert into dbo.Object (ClassID, Code) values ('STOCK', 'NEW')").ok);
    asAdmin();
    value("select dbo.User_RightsSet($1, $2, '111')", {user, goods});
    // Administrators decide for themselves.
    EXPECT_TRUE(run("insert into dbo.Object (ClassID, Code) values ('GOODS', 'NEW')").ok);
    EXPECT_TRUE(run("delete from dbo.Object where ClassID = 'GOODS' and Code = 'NEW'").ok);
}

// Merging deletes the counterparty merged: it needs the right to delete in the counterparties'
// dictionary, though the merge itself runs as the owner.
TEST_F(RightsRoutinesTest, MergingACounterpartyNeedsTheRightToDeleteCounterparties) {
    const std::string dictionary = *value("select dbo.ObjectID('CLASS', 'CONTRAGENT')");
    remember("B2", object("CONTRAGENT", "B2"));
    value("select dbo.User_RightsSet($1, $2, '001')", {user, dictionary});
    asPlain();
    expectRefused({{"merge", "call dbo.Hux_Merge($1, $2)", {id("B"), id("B2")}, "ZL085"}});
    EXPECT_EQ(count("select count(*) from dbo.Object where RowGuid = $1", {id("B")}), 1);
    asAdmin();
    // The reverse of 001: creating and editing are refused and deleting is allowed. The merge
    // passes, so it asks for no other right in this dictionary.
    value("select dbo.User_RightsSet($1, $2, '110')", {user, dictionary});
    asPlain();
    EXPECT_TRUE(run("call dbo.Hux_Merge($1, $2)", {id("B"), id("B2")}).ok);
    EXPECT_EQ(count("select count(*) from dbo.Object where RowGuid = $1", {id("B")}), 0);
    // D3 named B before the merge. The counterparty's code kept in the document has to change
    // along with the reference.
    EXPECT_EQ(value("select Agent from dbo.DocHeader where Rowguid = $1", {id("D3")}), "B2");
}

// Outside the test's transaction: a login exists for real only once committed.
class LoginConnection {
public:
    // A refused login does not throw: libpq still returns a connection object, which holds the
    // error. Ask ok() before sending any SQL.
    explicit LoginConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {}
    // Needed after a failed connection too, since libpq allocates the object either way. This
    // class owns the pointer, and a copy would finish it twice, so pass instances by unique_ptr.
    ~LoginConnection() { PQfinish(conn_); }
    bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }
    PGconn* get() const { return conn_; }
    // The first value, or the SQLSTATE of the refusal after "!".
    std::string value(const std::string& sql, const std::vector<std::string>& params = {}) {
        std::vector<const char*> values;
        for (const std::string& p : params)
            values.push_back(p.c_str());
        // No transaction is opened, so each call commits by itself. That is what makes a login
        // registered through one connection usable from another.
        PGresult* r =
            PQexecParams(conn_, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        std::string out;
        // A routine that returns nothing still gives one row with an empty value, so "" stands for
        // success. A failure without a code from the server gives a bare "!".
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            out = PQntuples(r) ? PQgetvalue(r, 0, 0) : "";
        else
            out = std::string("!") + (PQresultErrorField(r, PG_DIAG_SQLSTATE) ?: "");
        // out already has its own copy of the text; the pointers from PQgetvalue end with the
        // result.
        PQclear(r);
        return out;
    }
    // Computes the SCRAM verifier on the client, so the statement sent to the server carries no
    // password. On failure libpq returns null and this gives an empty string.
    std::string verifier(const std::string& login, const std::string& password) {
        char* v = PQencryptPasswordConn(conn_, password.c_str(), login.c_str(), "scram-sha-256");
        std::string out = v ? v : "";
        PQfreemem(v);
        return out;
    }

private:
    PGconn* conn_;
};

// Uses no fixture, because another connection cannot see a login that is not committed. Nothing is
// rolled back here, so the login has to be removed by the test's own Login_Remove.
TEST(RightsLogins, ARegisteredLoginConnectsWithItsPasswordUntilRemoved) {
    const std::string login = loginName("p");
    LoginConnection owner("");
    ASSERT_TRUE(owner.ok()) << PQerrorMessage(owner.get());
    // Puts the password into the connection string unquoted, which suits a plain word like second.
    // One with spaces or quotes needs the form used for the first password below.
    const auto connectAs = [&](const std::string& password) {
        return std::make_unique<LoginConnection>("user=" + login + " password=" + password);
    };
    const std::string first = "Пароль 1 'с кавычкой'";
    EXPECT_EQ(owner.value("select dbo.Login_Register($1, $2)", {login, owner.verifier(login, first)}), "");
    EXPECT_EQ(owner.value("select registered || ' ' || admin from dbo.Login_State($1)", {login}),
              "true false");
    // Nothing the server shows of the call holds the password or its verifier.
    EXPECT_EQ(owner.value("select count(*) from pg_stat_activity where pid <> pg_backend_pid() "
                          "and (query like '%' || $1 || '%' or query like '%SCRAM%')",
                          {"Пароль 1"}),
              "0");

    // In a connection string a value with spaces stands in single quotes, and a quote inside it is
    // written with a backslash; C++ needs that backslash doubled.
    auto user = std::make_unique<LoginConnection>("user=" + login + " password='Пароль 1 \\'с кавычкой\\''");
    ASSERT_TRUE(user->ok()) << PQerrorMessage(user->get());
    EXPECT_EQ(user->value("select session_user::text || ' ' || dbo.is_admin()"), login + " false");
    EXPECT_EQ(user->value("select (count(*) > 0)::text from dbo.Object where ClassID = 'ACCOUNT'"), "true");
    EXPECT_EQ(user->value("select dbo.Login_Register($1, null)", {login + "x"}), "!ZL082");
    // The id is random and belongs to no document, yet the answer is 42501: the privilege is
    // checked before the routine can look for it.
    EXPECT_EQ(user->value("select dbo.Doc_Activate('docheader', gen_random_uuid())"), "!42501");
    user.reset();

    EXPECT_EQ(owner.value("select dbo.Login_Password($1, $2)", {login, owner.verifier(login, "second")}), "");
    EXPECT_FALSE(connectAs("first")->ok());
    EXPECT_EQ(owner.value("select dbo.Login_Admin($1, true)", {login}), "");
    // A fresh connection under the new password, which also shows the administrator's right given
    // just before.
    user = connectAs("second");
    ASSERT_TRUE(user->ok()) << PQerrorMessage(user->get());
    EXPECT_EQ(user->value("select dbo.is_admin()::text"), "true");
    user.reset();

    EXPECT_EQ(owner.value("select dbo.Login_Remove($1)", {login}), "");
    // The password is still the right one, so what fails the connection is the removal.
    EXPECT_FALSE(connectAs("second")->ok());
    // The state of a login that is gone is still a row saying false; no row at all would come back
    // as an empty string.
    EXPECT_EQ(owner.value("select registered::text from dbo.Login_State($1)", {login}), "false");
}

} // namespace
} // namespace zelm::dbtest
