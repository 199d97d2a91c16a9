/*
 * Fills a demo database with cards: sales districts and agents, halls with their tables, colour
 * schemes, an appendix and details of counterparties. One SQL script inserts rows into dbo.Object
 * and then attaches values to them in the Var tables, finding the owners through dbo.ObjectID or
 * by class and code, so an object has to come before its values. Persons, buyers whose codes begin
 * with B and the settings row "0" are only read here; where they are absent, the selects on them
 * add nothing. Each insert skips rows that conflict with existing ones, so values already stored
 * are kept.
 */
#include "DemoParts.h"

namespace zelm::generator {

namespace {

// A sales agent with a district's buyers, a hall with its tables, colour schemes, an appendix, and what
// the counterparty list shows of counterparties.
constexpr const char* cardsSql = R"sql(
insert into dbo.Object (ClassID, Code, Title) values
    ('CODETER', '1', 'Копетдагский этрап'), ('CODETER', '2', 'Багтыярлыкский этрап'),
    ('MOL', '1', 'Торговый агент'), ('MOL', '2', 'Продавец'),
    ('HALL', '1', 'Основной зал'), ('HALL', '2', 'Летняя веранда'),
    ('COLOR', '1', 'Светлая'), ('COLOR', '2', 'Морская'),
    ('APPENDIX', '1', 'Приложение к договору поставки')
on conflict (ClassID, Code) do nothing;

insert into dbo.VarRvl (MasterID, FieldName, RVL)
select b.RowGuid, 'TERID', dbo.ObjectID('CODETER', case when b.n % 2 = 0 then '1' else '2' end)
  from (select o.RowGuid, row_number() over (order by o.Code) as n from dbo.Object o
         where o.ClassID = 'CONTRAGENT' and o.Code like 'B%') b
on conflict (MasterID, FieldName) do nothing;
insert into dbo.VarRvl (MasterID, FieldName, RVL, Ord, Master)
select b.RowGuid, 'TORGAGENTCLIENT', dbo.ObjectID('MOL', '1'), b.n, b.Code
  from (select o.RowGuid, o.Code, row_number() over (order by o.Code) as n from dbo.Object o
         where o.ClassID = 'CONTRAGENT' and o.Code like 'B%' order by o.Code limit 6) b
on conflict (MasterID, FieldName) do nothing;
insert into dbo.VarRvl (MasterID, FieldName, RVL)
select dbo.ObjectID('MOL', m.code), 'PERSON', p.RowGuid
  from (values ('1', 0), ('2', 1)) as m (code, n)
  join lateral (select o.RowGuid from dbo.Object o where o.ClassID = 'PERSON' order by o.Code offset m.n limit 1) p
    on true
on conflict (MasterID, FieldName) do nothing;
update dbo.Object m set Title = p.Title
  from dbo.VarRvl r join dbo.Object p on p.RowGuid = r.RVL
 where m.ClassID = 'MOL' and r.MasterID = m.RowGuid and r.FieldName = 'PERSON';
insert into dbo.VarIvl (MasterID, FieldName, IVL) values
    (dbo.ObjectID('MOL', '1'), 'POSITION', 2), (dbo.ObjectID('MOL', '2'), 'POSITION', 1)
on conflict (MasterID, FieldName) do nothing;
insert into dbo.VarMvl (MasterID, FieldName, MVL) values
    (dbo.ObjectID('MOL', '1'), 'TELEFON', '+993 65 12-34-56'),
    (dbo.ObjectID('MOL', '1'), 'ADRESS', 'Ашхабад, ул. Атамурата Ниязова, 14')
on conflict (MasterID, FieldName) do nothing;

insert into dbo.Object (ClassID, Code, Title)
select 'TABLE', n::text, 'Стол ' || n from generate_series(1, 8) n
on conflict (ClassID, Code) do nothing;
insert into dbo.VarRvl (MasterID, FieldName, RVL)
select dbo.ObjectID('TABLE', n::text), 'HALL', dbo.ObjectID('HALL', case when n <= 6 then '1' else '2' end)
  from generate_series(1, 8) n
on conflict (MasterID, FieldName) do nothing;
insert into dbo.VarIvl (MasterID, FieldName, IVL)
select dbo.ObjectID('TABLE', n::text), a.name, a.value
  from generate_series(1, 8) n
 cross join lateral (values ('L', 30 + ((n - 1) % 3) * 130), ('T', 30 + ((n - 1) / 3 % 2) * 110),
                            ('W', case when n % 3 = 0 then 100 else 80 end), ('H', 70)) as a (name, value)
on conflict (MasterID, FieldName) do nothing;
insert into dbo.VarLvl (MasterID, FieldName)
select dbo.ObjectID('TABLE', n::text), 'TYPE' from generate_series(1, 8) n where n % 2 = 0
on conflict do nothing;

insert into dbo.VarIvl (MasterID, FieldName, IVL)
select dbo.ObjectID('COLOR', s.code), a.name, a.value
  from (values ('1', 15790320, 14474460, 16777215, 4227327), ('2', 16247773, 13434828, 15794175, 8388608))
       as s (code, form, button, fon, border)
 cross join lateral (values ('FORMCOLOR', s.form), ('BTN_M_COLOR', s.button), ('FONCOLOR', s.fon),
                            ('BTN_BORDER', s.border), ('BTN_S_COLOR', 11796479), ('FORMFONTSIZE', 10),
                            ('TITLECOLOR', s.button), ('GROUPCOLOR', 15461355), ('SELROWCOLOR', 14120960),
                            ('SELROWFONTCOLOR', 16777215), ('FOOTERCOLOR', s.form)) as a (name, value)
on conflict (MasterID, FieldName) do nothing;

insert into dbo.VarLvl (MasterID, FieldName) values (dbo.ObjectID('APPENDIX', '1'), 'SHOWCOL')
on conflict do nothing;
insert into dbo.VarTvl (MasterID, FieldName, TVL) values
    (dbo.ObjectID('APPENDIX', '1'), 'HEADER', '<p align="center"><b>Приложение № 1</b> к договору поставки</p>'),
    (dbo.ObjectID('APPENDIX', '1'), 'COL_1', '<p><b>Поставщик</b></p><p>Подпись ______________</p>'),
    (dbo.ObjectID('APPENDIX', '1'), 'COL_2', '<p><b>Покупатель</b></p><p>Подпись ______________</p>')
on conflict do nothing;

-- Counterparty "0", which retail sales name and which takes the documents of deleted counterparties; buyers'
-- phones and SMS to them.
insert into dbo.Object (ClassID, Code, Title) values ('CONTRAGENT', '0', 'Прочие контрагенты')
on conflict (ClassID, Code) do nothing;
insert into dbo.VarMvl (MasterID, FieldName, MVL)
select b.RowGuid, 'TELEFON', '+993 6' || (1 + b.n % 5) || ' ' || lpad((b.n * 7919 % 1000000)::text, 6, '0')
  from (select o.RowGuid, row_number() over (order by o.Code) as n from dbo.Object o
         where o.ClassID = 'CONTRAGENT' and o.Code like 'B%' order by o.Code limit 8) b
on conflict (MasterID, FieldName) do nothing;
insert into dbo.VarLvl (MasterID, FieldName)
select RowGuid, 'SMSHUX' from dbo.Object where ClassID = 'SETTINGS' and Code = '0'
on conflict do nothing
)sql";

} // namespace

// The script derives values from row numbers. Tables stand three to a row: number 5 gets L = 30 +
// 1 * 130 = 160 and T = 30 + 1 * 110 = 140. Number 7 comes out at 30, 30 like number 1, but from 7
// on the tables belong to the second hall, so they do not overlap; changing the limit of 6 in one
// place breaks this. Buyers get districts in turn, even numbers the first and odd ones the second.
// The third buyer's phone ends in 3 * 7919 = 23757, padded to "023757", after the prefix digit 1 +
// 3 % 5 = 4.
bool fillDemoCards(PGconn* conn, int year, int month, std::string* error) {
    // The two agents are linked to the first and second person by code, and a later update
    // replaces their titles with those persons' titles. With only one person in the database the
    // second agent keeps the title it was inserted with. The update is not guarded as the inserts
    // are: another run sets the titles again, over any changed by hand. The script's text has no
    // $1, so its rows name no month.
    return runDemoScript(conn, cardsSql, year, month, error);
}

} // namespace zelm::generator
