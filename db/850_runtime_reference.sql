-- Attributes the runtime reads from classes and from the settings object, registered with their
-- storage kinds (2 integer, 3 logical, 5 reference, 6 floating, 1 text), and the class attributes
-- the object openers and group trees rely on.

insert into dbo.Object_Field (ClassID, FieldName, Ord, Title, TypeField, DomainName)
select 'CLASS', f.name, f.ord, f.title, f.kind, f.domain
  from (values
    (1, 'DLLNAME', 'Библиотека карточки', 1, null),
    (2, 'GROUPER', 'Класс групп', 1, 'CLASS'),
    (3, 'MultiLevel', 'Многоуровневый', 3, null)
  ) as f (ord, name, title, kind, domain);

insert into dbo.Object_Field (ClassID, FieldName, Ord, Title, TypeField, DomainName)
select 'SETTINGS', f.name, f.ord, f.title, f.kind, f.domain
  from (values
    (1, 'COLORFORM', 'Цветовая схема форм', 5, 'COLOR'),
    (2, 'COLORQIV', 'Цветовая схема карточек', 5, 'COLOR'),
    (3, 'COLORDOC', 'Цветовая схема документов', 5, 'COLOR'),
    (4, 'GAMMA', 'Цвет панели инструментов', 5, 'COLOR'),
    (5, 'DEFSTOCK', 'Склад по умолчанию', 5, 'STOCK'),
    (6, 'MEASUREBOX', 'Единица упаковки', 5, 'MEASURE'),
    (7, 'KNUCHAS', 'Начисление за часы', 5, 'KNU'),
    (8, 'KNUSVERH', 'Начисление за сверхурочные', 5, 'KNU'),
    (9, 'KNUNOCH', 'Начисление за ночные', 5, 'KNU'),
    (10, 'KNUPRAZ', 'Начисление за праздничные', 5, 'KNU'),
    (11, 'ORGID', 'Организация', 5, null),
    (12, 'MULTIUSER', 'Без ограничения доступа', 3, null),
    (13, 'SHOWBASENAME', 'Показывать базу данных', 3, null),
    (14, 'VALUTESINGLE', 'Одна валюта', 3, null),
    (15, 'SHOWSALARYDOC', 'Показывать документы зарплаты', 3, null),
    (16, 'DOCDETAIL', 'Подробные документы', 3, null),
    (17, 'ONLINEEXPDOC', 'Выгрузка документов сразу', 3, null),
    (18, 'SERIES', 'Партии', 3, null),
    (19, 'STARTSALDO', 'Начальные остатки', 3, null),
    (20, 'NOPERESORT', 'Без пересортицы', 3, null),
    (21, 'ISSERIES', 'Учёт серий', 3, null),
    (22, 'GOODS_MEASURE2', 'Вторая единица товара', 3, null),
    (23, 'NOTSERNUM', 'Без серийных номеров', 3, null),
    (24, 'NOTBARCODE', 'Без штрихкодов', 3, null),
    (25, 'GOODSDATEVALID', 'Сроки годности', 3, null),
    (26, 'GOODSNOTMOVE', 'Товары без движения', 3, null),
    (27, 'GOODSINBOX', 'Товары в упаковках', 3, null),
    (28, 'CARDACCOUNT', 'Карточки по счетам', 3, null),
    (29, 'ISGROUP', 'Группы товаров', 3, null),
    (30, 'CASHERSADV', 'Авансы кассиров', 3, null),
    (31, 'SMSHUX', 'SMS контрагентам', 3, null),
    (32, 'MOLPERSON', 'Ответственные лица из сотрудников', 3, null),
    (33, 'SALARYDOLG', 'Долги по зарплате', 3, null),
    (34, 'RODCODEGOODS', 'Коды товаров по группам', 3, null),
    (35, 'MS_STOCK', 'Окно товаров: склады', 3, null),
    (36, 'MS_COUNT_12', 'Окно товаров: две единицы', 3, null),
    (37, 'MS_PAY_4', 'Окно товаров: списания', 3, null),
    (38, 'UNCORRECT', 'Окно товаров: без исправлений', 3, null),
    (39, 'BASEID', 'Код базы данных', 1, null),
    (40, 'DIROUT', 'Папка обмена', 1, null),
    (41, 'REPORTPATH', 'Папка отчётов', 1, null),
    (42, 'DATEFMT', 'Формат даты', 1, null),
    (43, 'JOBRECALCKASSA', 'Задание пересчёта кассы', 1, null),
    (44, 'CARDPRICETYPE', 'Вид цены карточек', 1, null),
    (45, 'REPNUM', 'Номер запроса', 2, null),
    (46, 'GOODSVALUTE', 'Валюта окна товаров', 2, null),
    (47, 'PRICETYPEKELVANE', 'Вид цены окна товаров', 2, null),
    (48, 'HUXFORMVALUTE', 'Валюта списка контрагентов', 2, null),
    (49, 'INFORMDAY', 'Дней до истечения срока', 2, null),
    (50, 'DAYRESERVE', 'Дней резерва', 2, null),
    (51, 'SALARYDAYSTART', 'Начало выплаты зарплаты', 2, null),
    (52, 'SALARYDAYEND', 'Конец выплаты зарплаты', 2, null),
    (53, 'AVRMONTH', 'Среднее число дней в месяце', 6, null)
  ) as f (ord, name, title, kind, domain);

-- Goods and counterparties are grouped by objects of their group classes.
insert into dbo.VarMvl (MasterID, FieldName, MVL)
select dbo.ObjectID('CLASS', g.class), 'GROUPER', g.grouper
  from (values ('GOODS', 'GROUPGOODS'), ('CONTRAGENT', 'CONTRAGENTGROUP')) as g (class, grouper);

-- Classes whose cards live in modules of their own; every other class is served by Qiv.
insert into dbo.VarMvl (MasterID, FieldName, MVL)
select dbo.ObjectID('CLASS', d.class), 'DLLNAME', d.library
  from (values ('CONTRAGENT', 'Hux.dll'), ('DISCOUNT', 'Kro.dll'), ('BALANS', 'Irvane.dll')) as d (class, library);
