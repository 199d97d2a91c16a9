#include "DemoParts.h"

namespace zelm::generator {

namespace {

// Every rights role but the two that restrict: today's documents only (1001), own documents only (1002).
constexpr const char* rightsSql = R"sql(
insert into dbo.Object_Msk (MasterID, CodeID, MskID, CodeMsk)
select 'ROLESUSER', u.RowGuid, r.RowGuid, r.Code
  from dbo.Object r
  join dbo.Object u on u.ClassID = 'USERS' and u.Code = session_user::text
 where r.ClassID = 'ROLES' and r.ParentID = dbo.ObjectID('ROLES', 'RIGHTS') and r.Code not in ('1001', '1002')
   and not exists (select 1 from dbo.Object_Msk m
                    where m.MasterID = 'ROLESUSER' and m.CodeID = u.RowGuid and m.CodeMsk = r.Code)
 order by r.Code;
)sql";

} // namespace

bool fillDemoRights(PGconn* conn, int year, int month, std::string* error) {
    return runDemoScript(conn, rightsSql, year, month, error);
}

} // namespace zelm::generator
