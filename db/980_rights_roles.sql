-- The role codes the windows test as rights, as ROLES objects under one group, so that the user card can
-- list them and the role menus, which take only top-level entries, never show them. The login that
-- creates the database holds those that open something up for its administrator; the restrictions
-- (1001 today's documents only, 1002 own documents only) and the rights whose windows are not built yet
-- (1003 to 1006 document exchange, 1012 the kinds' set-up) stay with whoever grants them.

insert into dbo.Object (ClassID, Code, Title) values ('ROLES', 'RIGHTS', 'Права пользователей');

create temporary table right_roles (code text, title text, granted boolean) on commit drop;
insert into right_roles (code, title, granted) values
    ('0000', 'Все справочники', true),
    ('1001', 'Только документы за сегодня', false),
    ('1002', 'Только свои документы', false),
    ('1003', 'Запись документов в файл', false),
    ('1004', 'Прием документов из файла', false),
    ('1005', 'Отправка документов в базы', false),
    ('1006', 'Синхронизация баз', false),
    ('1008', 'Атрибуты и код дисконтной карты', true),
    ('1009', 'Контрагент дисконтной карты', true),
    ('1010', 'Номер заказа', true),
    ('1011', 'Дата заказа', true),
    ('1012', 'Настройка видов документов', false),
    ('1013', 'Восстановление удаленных документов', true),
    ('1203', 'Печать инвентаризации', true),
    ('2001', 'Торговля: приходы', true),
    ('2002', 'Торговля: смены', true),
    ('2003', 'Торговля: планирование', true),
    ('ZELM', 'Виды документов для выбора', true);

insert into dbo.Object (ClassID, Code, Title, ParentID)
select 'ROLES', r.code, r.title, dbo.ObjectID('ROLES', 'RIGHTS') from right_roles r;

insert into dbo.Object_Msk (MasterID, CodeID, MskID, CodeMsk)
select 'ROLESUSER', u.RowGuid, dbo.ObjectID('ROLES', r.code), r.code
  from right_roles r
  join dbo.Object u on u.ClassID = 'USERS' and u.Code = session_user::text
 where r.granted
 order by r.code;
