/*
 * Fills a demo database with dictionary data: a currency with its words and rates, warehouse
 * types, journal and memorial-order lines tied to accounts, a reporting function and the recipe of
 * one device. The objects are inserted first because later statements find them through
 * dbo.ObjectID. Accounts, the device and the objects of classes CHZ and PERSON are only read, so
 * they have to be in the database before this runs.
 */
#include "DemoParts.h"

namespace zelm::generator {

namespace {

// $1 is the first day of the demo's last month. A currency with its words and rates, warehouse types,
// journal and memorial-order lines with their accounts, a user table with its function, and the costs of
// the printing machine.
constexpr const char* dictionariesSql = R"sql(
insert into dbo.Object (ClassID, Code, Title)
select v.cls, v.code, v.title
  from (values ('RATEMONEY', '1', 'Доллар США'), ('TYPESTOCK', '1', 'Оптовый'),
               ('TYPESTOCK', '2', 'Производственный'), ('TYPESTOCK', '3', 'Розничный'),
               ('JURNAL', '1', 'Касса'), ('JURNAL', '2', 'Расчетный счет'),
               ('MEMORD', '1', 'Поступления в кассу'), ('MEMORD', '2', 'Выдачи из кассы'),
               ('TMPPIVOT', 'sales_by_day', 'Документы по дням')) as v (cls, code, title)
 where not exists (select 1 from dbo.Object o where o.ClassID = v.cls and o.Code = v.code);
insert into dbo.VarMvl (MasterID, FieldName, MVL)
select dbo.ObjectID('RATEMONEY', '1'), a.name, a.value
  from (values ('VALUTECODE', 'USD'), ('INTTEXT', 'доллар'), ('REALTEXT', 'цент')) as a (name, value)
on conflict do nothing;
insert into dbo.VarQiv (MasterID, DateStart, Price)
select dbo.ObjectID('RATEMONEY', '1'), ($1::date - interval '1 month' * m)::date, 3.5
  from generate_series(0, 2) m
on conflict do nothing;
insert into dbo.VarRvl (MasterID, FieldName, RVL)
select dbo.ObjectID('JURNAL', j.line), 'ACCOUNT', dbo.ObjectID('ACCOUNT', j.account)
  from (values ('1', '50'), ('2', '51')) as j (line, account)
on conflict do nothing;
insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, MskID, Ord)
select l.list, dbo.ObjectID(l.cls, l.line), l.account, dbo.ObjectID('ACCOUNT', l.account), l.ord
  from (values ('LISTCRT', 'JURNAL', '1', '51', 1), ('LISTCRT', 'JURNAL', '1', '62', 2),
               ('LISTDBT', 'JURNAL', '1', '51', 1), ('LISTDBT', 'JURNAL', '1', '60', 2),
               ('LISTCRT', 'JURNAL', '2', '62', 1), ('LISTDBT', 'JURNAL', '2', '60', 1),
               ('LISTA', 'MEMORD', '1', '50', 1), ('LISTC', 'MEMORD', '1', '62', 1),
               ('LISTA', 'MEMORD', '2', '50', 1), ('LISTC', 'MEMORD', '2', '60', 1)) as l (list, cls, line, account, ord)
 where dbo.ObjectID('ACCOUNT', l.account) is not null
on conflict do nothing;

create or replace function usertables.sales_by_day(p_from integer, p_to integer)
returns table ("Дата" date, "Документов" integer, "Сумма" numeric)
language sql stable as $$
    select h.DocDate::date, count(*)::integer, sum(h.DocSum)
      from dbo.DocHeader h
     where h.DocDate >= date_trunc('month', dbo.inttodate(p_from)) and h.DocDate < dbo.inttodate(p_to) + 1
     group by h.DocDate::date
     order by 1
$$;

insert into dbo.Recipe (PriceID, MasterID, Ord, State, Code, CodeID, San, Price, Pul)
select m.id, m.id, c.ord, c.state, o.Code, o.RowGuid, c.san, c.price, round((c.san * c.price)::numeric, 4)
  from (select dbo.ObjectID('POLYDEVICE', 'GTO') as id) m
  cross join (values (1, 1, 'CHZ', 1.0, 55.0), (2, 2, 'PERSON', 1.0, 120.0)) as c (ord, state, cls, san, price)
  join lateral (select RowGuid, Code from dbo.Object where ClassID = c.cls order by Code limit 1) o on true
 where m.id is not null and not exists (select 1 from dbo.Recipe r where r.MasterID = m.id);
)sql";

} // namespace

// Lines whose account does not exist are left out by the "is not null" filter. The rate of 3.5 is
// written for three month starts: if $1 falls in March, for March, February and January. The
// recipe is inserted only while the device has none, so a changed one is not topped up.
bool fillDemoDictionaries(PGconn* conn, int year, int month, std::string* error) {
    // The script's sales_by_day counts from the first day of p_from's month, even if p_from is
    // later in it, and up to but not including the day after p_to, so documents with a time on the
    // last day are included. PostgreSQL does not let "create or replace" change a function's
    // result columns; altering them requires dropping the function first.
    return runDemoScript(conn, dictionariesSql, year, month, error);
}

} // namespace zelm::generator
