-- Reference data of the ledger: account types, event kinds, the base currency, a chart of accounts with
-- its analytics and operation themes, document types and one kind per type.

insert into dbo.Object (ClassID, Code, Title) values
    ('TYPEACCOUNT', '1', 'Активный'),
    ('TYPEACCOUNT', '2', 'Пассивный'),
    ('TYPEACCOUNT', '3', 'Активно-пассивный'),
    ('TYPEACCOUNT', '4', 'Забалансовый'),
    ('TYPEEVENT', '0', 'Сообщение'),
    ('TYPEEVENT', '100', 'Вход в систему'),
    ('TYPEEVENT', '105', 'Удалён документ'),
    ('TYPEEVENT', '110', 'Обмен данными'),
    ('TYPEEVENT', '900', 'Ошибка документа'),
    ('TYPEEVENT', '999', 'Прочее'),
    ('RATEMONEY', '0', 'Манат');

insert into dbo.VarMvl (MasterID, FieldName, MVL)
select RowGuid, 'VALUTECODE', 'TMT' from dbo.Object where ClassID = 'RATEMONEY' and Code = '0';

-- The chart: code, title, type, analytic classes.
create temporary table chart (code text, title text, typ text, an text[]) on commit drop;
insert into chart values
    ('01', 'Основные средства', '1', '{OS}'),
    ('02', 'Амортизация основных средств', '2', '{OS}'),
    ('10', 'Материалы', '1', '{STOCK,GOODS}'),
    ('20', 'Основное производство', '1', '{}'),
    ('25', 'Общепроизводственные расходы', '1', '{}'),
    ('26', 'Общехозяйственные расходы', '1', '{}'),
    ('40', 'Выпуск продукции', '3', '{}'),
    ('41', 'Товары', '1', '{STOCK,GOODS,SERIES}'),
    ('42', 'Торговая наценка', '2', '{STOCK,GOODS}'),
    ('44', 'Расходы на продажу', '1', '{}'),
    ('45', 'Товары отгруженные', '1', '{CONTRAGENT,GOODS,SERIES}'),
    ('50', 'Касса', '1', '{}'),
    ('50.1', 'Касса магазина', '1', '{COMPUTERS}'),
    ('50.2', 'Касса в валюте', '1', '{}'),
    ('51', 'Расчётный счёт', '1', '{}'),
    ('57', 'Переводы в пути', '1', '{}'),
    ('60', 'Расчёты с поставщиками', '3', '{CONTRAGENT}'),
    ('62', 'Расчёты с покупателями', '3', '{CONTRAGENT}'),
    ('62.Б', 'Бонусы покупателей', '3', '{DISCOUNT}'),
    ('70', 'Расчёты по оплате труда', '2', '{PERSON}'),
    ('75', 'Расчёты с учредителями', '3', '{CONTRAGENT}'),
    ('80', 'Уставный капитал', '2', '{}'),
    ('90.1', 'Выручка', '2', '{}'),
    ('90.2', 'Себестоимость продаж', '1', '{}'),
    ('91.1', 'Прочие доходы', '2', '{}'),
    ('94', 'Недостачи и потери', '1', '{}'),
    ('99', 'Прибыли и убытки', '3', '{}'),
    ('002', 'Товары на ответственном хранении', '4', '{CONTRAGENT,GOODS}');

insert into dbo.Object (ClassID, Code, Title) select 'ACCOUNT', code, title from chart;
insert into dbo.VarMvl (MasterID, FieldName, MVL)
select o.RowGuid, 'TYPEACCOUNT', c.typ from chart c join dbo.Object o on o.ClassID = 'ACCOUNT' and o.Code = c.code;
insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, Ord)
select 'ACCOUNTAGENT', o.RowGuid, a.cls, a.n
  from chart c join dbo.Object o on o.ClassID = 'ACCOUNT' and o.Code = c.code
 cross join lateral unnest(c.an) with ordinality a(cls, n);

-- Operation themes: the account each names, and the theme's list.
create temporary table tema (code text, title text, accounts text[]) on commit drop;
insert into tema values
    ('A_01', 'Основные средства', '{01}'),
    ('A_02', 'Амортизация', '{02}'),
    ('A_20', 'Производство', '{20}'),
    ('A_25', 'Общепроизводственные расходы', '{25}'),
    ('A_26', 'Общехозяйственные расходы', '{26}'),
    ('A_40', 'Выпуск продукции', '{40}'),
    ('A_41', 'Товары', '{41,10}'),
    ('A_42', 'Торговая наценка', '{42}'),
    ('A_44', 'Расходы на продажу', '{44}'),
    ('A_45', 'Товары отгруженные', '{45}'),
    ('A_50', 'Касса', '{50}'),
    ('A_50_K', 'Касса магазина', '{50.1}'),
    ('A_50_V', 'Касса в валюте', '{50.2}'),
    ('A_51', 'Расчётный счёт', '{51}'),
    ('A_57', 'Переводы в пути', '{57}'),
    ('A_60', 'Поставщики', '{60}'),
    ('A_62', 'Покупатели', '{62}'),
    ('A_62_B', 'Бонусы покупателей', '{62.Б}'),
    ('A_70', 'Оплата труда', '{70}'),
    ('A_75', 'Учредители', '{75}'),
    ('A_90', 'Продажи', '{90.1,90.2}'),
    ('A_91_1', 'Прочие доходы', '{91.1}'),
    ('A_94', 'Недостачи', '{94}');

insert into dbo.Object (ClassID, Code, Title) select 'ACCOUNTTEMA', code, title from tema;
insert into dbo.VarRvl (MasterID, FieldName, RVL)
select t.RowGuid, 'ACCOUNT', a.RowGuid
  from tema m join dbo.Object t on t.ClassID = 'ACCOUNTTEMA' and t.Code = m.code
  join dbo.Object a on a.ClassID = 'ACCOUNT' and a.Code = m.accounts[1];
insert into dbo.Object_Msk (MasterID, CodeID, MskID, Ord)
select 'LIST', t.RowGuid, a.RowGuid, l.n
  from tema m join dbo.Object t on t.ClassID = 'ACCOUNTTEMA' and t.Code = m.code
 cross join lateral unnest(m.accounts) with ordinality l(code, n)
  join dbo.Object a on a.ClassID = 'ACCOUNT' and a.Code = l.code;

-- Document types with their header tables, and one kind of each type.
create temporary table doctype (code integer, title text, tbl text) on commit drop;
insert into doctype values
    (10, 'Бухгалтерская операция', 'DOC01'), (13, 'Приходный кассовый ордер', 'DOC01'),
    (14, 'Расходный кассовый ордер', 'DOC01'), (15, 'Поступление на счёт', 'DOC01'),
    (16, 'Оплата поставщику', 'DOC01'), (17, 'Операция магазина', 'DOC01'), (23, 'Платёжное поручение', 'DOC01'),
    (51, 'Начисление зарплаты', 'DOC01'), (52, 'Выплата зарплаты', 'DOC01'), (53, 'Депонирование', 'DOC01'),
    (54, 'Удержание', 'DOC01'), (61, 'Количественный учёт', 'DOC01'), (91, 'Балансовый документ', 'DOC01'),
    (99, 'Распределение затрат', 'DOC01'), (100, 'Начальные остатки', 'DOC01'), (315, 'Торговая наценка', 'DOC01'),
    (351, 'Внесение в кассу', 'DOC01'), (352, 'Изъятие из кассы', 'DOC01'), (353, 'Расход из кассы', 'DOC01'),
    (350, 'Кассовая смена', 'DOC350'), (70, 'Расчётный листок', 'RLS01'),
    (71, 'Начисления', 'HDP03'), (72, 'Почасовая оплата', 'HDP03'), (73, 'Отпускные', 'HDP03'),
    (74, 'Больничный', 'HDP03'), (75, 'Увольнение', 'HDP03'), (76, 'Сдельная оплата', 'HDP03'),
    (77, 'Табель', 'HDP03'), (78, 'Премия', 'HDP03'), (79, 'Разовое начисление', 'HDP03'),
    (60, 'Заказ покупателя', 'DOCHEADER'), (62, 'Заказ типографии', 'DOCHEADER'), (101, 'Договор', 'DOCHEADER'),
    (102, 'Договор поставки', 'DOCHEADER'), (310, 'Приход от поставщика', 'DOCHEADER'),
    (311, 'Возврат по чеку', 'DOCHEADER'), (312, 'Внутренний приход', 'DOCHEADER'),
    (313, 'Возврат от покупателя', 'DOCHEADER'), (316, 'Выпуск продукции заказа', 'DOCHEADER'),
    (317, 'Внутреннее перемещение', 'DOCHEADER'), (318, 'Внутренний расход', 'DOCHEADER'),
    (323, 'Списание', 'DOCHEADER'), (324, 'Перемещение между складами', 'DOCHEADER'),
    (325, 'Пересортица', 'DOCHEADER'), (326, 'Переоценка', 'DOCHEADER'), (328, 'План закупок', 'DOCHEADER'),
    (329, 'План продаж', 'DOCHEADER'), (330, 'Расходная накладная', 'DOCHEADER'), (331, 'Кассовый чек', 'DOCHEADER'),
    (332, 'Чек в кредит', 'DOCHEADER'), (333, 'Возврат поставщику', 'DOCHEADER'),
    (334, 'Продажа по договору', 'DOCHEADER'), (335, 'Возврат по договору', 'DOCHEADER'),
    (391, 'Заявка', 'DOCHEADER'), (392, 'Прайс-лист', 'DOCHEADER'), (393, 'Инвентаризация', 'DOCHEADER'),
    (394, 'Заказ поставщику', 'DOCHEADER'), (395, 'Резерв', 'DOCHEADER'), (396, 'Счёт на оплату', 'DOCHEADER'),
    (931, 'Приход на комиссию', 'DOCHEADER');

insert into dbo.Object (ClassID, Code, Title) select 'TYPEDOC', code::text, title from doctype;
insert into dbo.VarMvl (MasterID, FieldName, MVL)
select o.RowGuid, 'DOCTABLE', d.tbl from doctype d join dbo.Object o on o.ClassID = 'TYPEDOC' and o.Code = d.code::text;

insert into dbo.Object (ClassID, Code, Title) select 'VDC', code::text, title from doctype;
insert into dbo.VarMvl (MasterID, FieldName, MVL)
select o.RowGuid, 'TYPEDOC', d.code::text from doctype d join dbo.Object o on o.ClassID = 'VDC' and o.Code = d.code::text;
insert into dbo.VarLvl (MasterID, FieldName)
select o.RowGuid, 'ACTIVEDOC' from doctype d join dbo.Object o on o.ClassID = 'VDC' and o.Code = d.code::text;
