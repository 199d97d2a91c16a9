-- The role codes the windows test as rights, as ROLES objects under one group, so that the user card can
-- list them and the role menus, which take only top-level entries, never show them. Who holds which is
-- the administrator's choice; the demo company gives its administrator those that open something up.

insert into dbo.Object (ClassID, Code, Title) values ('ROLES', 'RIGHTS', 'Права пользователей');

create temporary table right_roles (code text, title text) on commit drop;
insert into right_roles (code, title) values
    ('0000', 'Все справочники'),
    ('1001', 'Только документы за сегодня'),
    ('1002', 'Только свои документы'),
    ('1003', 'Запись документов в файл'),
    ('1004', 'Прием документов из файла'),
    ('1005', 'Отправка документов в базы'),
    ('1006', 'Синхронизация баз'),
    ('1008', 'Атрибуты и код дисконтной карты'),
    ('1009', 'Контрагент дисконтной карты'),
    ('1010', 'Номер заказа'),
    ('1011', 'Дата заказа'),
    ('1012', 'Настройка видов документов'),
    ('1013', 'Восстановление удаленных документов'),
    ('1203', 'Печать инвентаризации'),
    ('2001', 'Торговля: приходы'),
    ('2002', 'Торговля: смены'),
    ('2003', 'Торговля: планирование'),
    ('ZELM', 'Виды документов для выбора');

insert into dbo.Object (ClassID, Code, Title, ParentID)
select 'ROLES', r.code, r.title, dbo.ObjectID('ROLES', 'RIGHTS') from right_roles r;

