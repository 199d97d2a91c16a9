-- The role entries of the menus: each names a module library and the form-module export it opens.
-- The administrator may use every one of them.

insert into dbo.Object_Field (ClassID, FieldName, Ord, Title, TypeField, DomainName) values
    ('ROLES', 'LIBNAME', 1, 'Библиотека', 1, null),
    ('ROLES', 'PROCEDURE', 2, 'Процедура', 1, null);

create temporary table role_entries (code text, title text, library text) on commit drop;
insert into role_entries (code, title, library) values
    ('02', 'Журнал документов', 'Tavrel.dll'),
    ('03', 'Товары', 'Kelvane.dll'),
    ('11', 'Торговля', 'Brunex.dll'),
    ('12', 'Контрагенты', 'Lorvik.dll'),
    ('13', 'Главная книга', 'Gastrel.dll'),
    ('14', 'Сотрудники и зарплата', 'Ostrik.dll'),
    ('15', 'Справочники', 'Sandrel.dll'),
    ('16', 'Поиск объектов', 'Zubrel.dll'),
    ('17', 'Журнал событий', 'Harbek.dll'),
    ('18', 'Отчёты', 'Lustrel.dll');

insert into dbo.Object (ClassID, Code, Title)
select 'ROLES', r.code, r.title from role_entries r;

insert into dbo.VarMvl (MasterID, FieldName, MVL)
select dbo.ObjectID('ROLES', r.code), a.name, case a.name when 'LIBNAME' then r.library else 'Doc_Prg' end
  from role_entries r cross join (values ('LIBNAME'), ('PROCEDURE')) as a (name);

insert into dbo.Object_Msk (MasterID, CodeID, MskID, CodeMsk)
select 'ROLESUSER', u.RowGuid, dbo.ObjectID('ROLES', r.code), r.code
  from role_entries r
  join dbo.Object u on u.ClassID = 'USERS' and u.Code = session_user::text
 order by r.code;
