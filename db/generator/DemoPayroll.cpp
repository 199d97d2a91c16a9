/*
 * Fills the staff side of the demo through one SQL script: departments, a schedule, pay items, ten
 * persons with their hiring moves, and a pay card for each person in each of three months. The
 * persons sit in the temporary table demo_staff, which the later statements read, so the whole
 * script has to run in one transaction: the table is dropped at commit.
 */
#include "DemoParts.h"

namespace zelm::generator {

namespace {

// Each person: code, name, department code, salary; hired some months before the demo's first card.
constexpr const char* staffSql = R"sql(
insert into dbo.Object (ClassID, Code, Title, ParentID)
select 'DEPARTMENT', d.code, d.title, null
  from (values ('1', 'Администрация'), ('2', 'Бухгалтерия'), ('3', 'Склад'), ('4', 'Торговый зал'))
       as d (code, title);
insert into dbo.Object (ClassID, Code, Title) values
    ('GRA', '1', 'Пятидневка'),
    ('KNU', '001', 'Оклад'), ('KNU', '002', 'Премия'), ('KNU', '601', 'Подоходный налог'),
    ('KNU', '603', 'Пенсионный фонд');
insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.ObjectID('GRA', '1'), 'WEEKDAYS', '1111100');
insert into dbo.VarIvl (MasterID, FieldName, IVL) values (dbo.ObjectID('GRA', '1'), 'HOUR', 8);

create temporary table demo_staff (code text, title text, dep text, salary numeric) on commit drop;
insert into demo_staff values
    ('101', 'Аманов Мерген Батырович', '1', 9000), ('102', 'Смирнова Ольга Петровна', '2', 6500),
    ('103', 'Гелдиева Огулджан Ыхласовна', '2', 5200), ('104', 'Бердыев Довлет Аннаевич', '3', 4300),
    ('105', 'Кузнецов Андрей Викторович', '3', 4100), ('106', 'Оразова Джерен Мурадовна', '4', 3800),
    ('107', 'Мамедов Рустам Керимович', '4', 3800), ('108', 'Иванова Наталья Сергеевна', '4', 3600),
    ('109', 'Чарыев Мекан Атаевич', '3', 3900), ('110', 'Нурыева Айна Бегенчевна', '1', 5600);
insert into dbo.Object (ClassID, Code, Title) select 'PERSON', s.code, s.title from demo_staff s;
insert into dbo.PersonMove (PersonID, DateStart, DepartmentId, GraID, Salary, TypeMove)
select dbo.ObjectID('PERSON', s.code), ($1::date - interval '1 year' * (s.code::int % 4 + 1))::date,
       dbo.ObjectID('DEPARTMENT', s.dep), dbo.ObjectID('GRA', '1'), s.salary, '10'
  from demo_staff s;
insert into dbo.PersonKnu (PersonID, KnuID, DateStart, Summa)
select dbo.ObjectID('PERSON', s.code), dbo.ObjectID('KNU', k.knu), ($1::date - interval '5 years')::date, null
  from demo_staff s cross join (values ('001'), ('601'), ('603')) as k (knu);

-- Pay cards of the three months: accrued is the salary with a bonus in the last month, 10 % income tax
-- and 2 % pension withheld, the rest to pay.
insert into dbo.RLS01 (VdcID, Date_Up, PersonId, PersonCode, Department, DepartmentID, Salary, Wdn, Wcm,
                       Snu_90, Snu_91, Snu_92, Snu_93, Snu_94)
select dbo.VDCIDDFT('70'), m.month, dbo.ObjectID('PERSON', s.code), s.code, s.dep,
       dbo.ObjectID('DEPARTMENT', s.dep), s.salary, 22, 176, a.accrued, round(a.accrued * 0.12, 2),
       a.accrued - round(a.accrued * 0.12, 2), round(a.accrued * 0.02, 2), 0
  from demo_staff s
  cross join (select (date_trunc('month', $1::date) - interval '1 month' * k)::date as month
                from generate_series(0, 2) k) m
  cross join lateral (select s.salary * case when m.month = date_trunc('month', $1::date) then 1.2 else 1 end
                      as accrued) a;

-- The user who makes the demo sees every department.
insert into dbo.Object_Msk (MasterID, CodeID, MskID)
select 'DEPARTMENTUSER', u.RowGuid, d.RowGuid
  from dbo.Object u, dbo.Object d
 where u.ClassID = 'USERS' and u.Code = session_user::text and d.ClassID = 'DEPARTMENT';
)sql";

} // namespace

// Hiring dates go back from the given month by code % 4 + 1 years: '101' starts two years earlier,
// '104' one year, '103' four. The codes must therefore stay numeric text, or the cast to int fails
// the script. Long-term accruals start five years back, before the earliest hiring.
bool fillDemoPayroll(PGconn* conn, int year, int month, std::string* error) {
    // A salary of 9000 gives 10800 accrued in the last month, 1296 withheld at 12 %, 9504 to pay
    // and 216 as the pension part; the two earlier months give 9000, 1080, 7920 and 180. The
    // amount to pay is accrued minus the rounded deduction, so the two add up exactly.
    return runDemoScript(conn, staffSql, year, month, error);
}

} // namespace zelm::generator
