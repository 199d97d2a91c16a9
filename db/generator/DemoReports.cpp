#include "DemoParts.h"

namespace zelm::generator {

namespace {

// Sections under two groups, each naming a template of the program's Report folder; the payroll sheet is
// in the employees window's print menu (its role entry 14), the trial balance in the ledger's (13).
constexpr const char* reportsSql = R"sql(
create temporary table demo_reports (code text, parent text, title text, template text, role text)
    on commit drop;
insert into demo_reports values
    ('1', null, 'Бухгалтерия', null, null),
    ('101', '1', 'Оборотно-сальдовая ведомость', 'trial_balance', '13'),
    ('2', null, 'Зарплата', null, null),
    ('201', '2', 'Расчетная ведомость', 'payroll_sheet', '14');
insert into dbo.Object (ClassID, Code, Title)
select 'BALANSREPORT', r.code, r.title from demo_reports r order by r.code;
update dbo.Object o set ParentID = dbo.ObjectID('BALANSREPORT', r.parent)
  from demo_reports r
 where o.ClassID = 'BALANSREPORT' and o.Code = r.code::citext and r.parent is not null;
insert into dbo.VarLvl (MasterID, FieldName, LVL)
select dbo.ObjectID('BALANSREPORT', r.code), 'ACTIVE', true from demo_reports r;
insert into dbo.VarMvl (MasterID, FieldName, MVL)
select dbo.ObjectID('BALANSREPORT', r.code), 'REPORTNAME', r.template
  from demo_reports r where r.template is not null;
insert into dbo.Object_Msk (MasterID, CodeID, MskID, CodeMsk)
select 'ROLESREPORT', dbo.ObjectID('BALANSREPORT', r.code), dbo.ObjectID('ROLES', r.role), r.role
  from demo_reports r where r.role is not null;
)sql";

} // namespace

bool fillDemoReports(PGconn* conn, int year, int month, std::string* error) {
    return runDemoScript(conn, reportsSql, year, month, error);
}

} // namespace zelm::generator
