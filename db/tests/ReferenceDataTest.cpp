// The rows a new database starts with.
#include "DbSession.h"

namespace zelm::dbtest {
namespace {

using ReferenceDataTest = DbSession;

TEST_F(ReferenceDataTest, SettingsObjectAndAdministratorExist) {
    EXPECT_EQ(value("select ClassID || ':' || Code from dbo.Object where RowGuid = dbo.VarID()"),
              "SETTINGS:0");
    // The login that created the database (the same one runs the tests).
    EXPECT_EQ(value("select string_agg(Title, ',') from dbo.Object where ClassID = 'USERS' and Code = "
                    "session_user::text"),
              "Администратор");
}

TEST_F(ReferenceDataTest, EveryObjectBelongsToAKnownClass) {
    EXPECT_EQ(count("select count(*) from dbo.Object o where not exists "
                    "(select 1 from dbo.Object c where c.ClassID = 'CLASS' and c.Code = o.ClassID)"),
              0);
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'CLASS' and coalesce(Title, '') = ''"),
              0);
    // Class codes are found whatever the case the caller writes them in.
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'class' and Code in ($1, $2)",
                    {"WORKPOSITION", "typeoccupation"}),
              2);
}

} // namespace
} // namespace zelm::dbtest
