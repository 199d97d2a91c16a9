-- Turkmen texts of the goods document and its messages.
insert into dbo.Lang (LangID, ClassID, Code, Txt)
select 442, t.section, t.code, t.txt
  from (values
    ('Документы', 'Документ', 'Resminama'),
    ('Документы', 'Номер', 'Belgi'),
    ('Документы', 'Дата', 'Senesi'),
    ('Документы', 'Контрагент', 'Kontragent'),
    ('Документы', 'Склад', 'Ammar'),
    ('Документы', 'Документ активен: изменения недоступны', 'Resminama işjeň: üýtgetmek bolmaýar'),
    ('Документы', 'Добавить строку', 'Setir goş'),
    ('Документы', 'Изменить строку', 'Setiri üýtget'),
    ('Документы', 'Удалить строку', 'Setiri poz'),
    ('Документы', 'Сохранить', 'Ýazdyr'),
    ('Документы', 'Закрыть', 'Ýap'),
    ('Документы', '№', '№'),
    ('Документы', 'Код товара', 'Harydyň kody'),
    ('Документы', 'Товар', 'Haryt'),
    ('Документы', 'К-во', 'Mukdar'),
    ('Документы', 'Цена', 'Bahasy'),
    ('Документы', 'Сумма', 'Jemi'),
    ('Документы', 'Сумма документа:', 'Resminamanyň jemi:'),
    ('Документы', 'Документ не найден', 'Resminama tapylmady'),
    ('Документы', 'Отсутсвует модуль Ulmaro', 'Ulmaro moduly ýok'),
    ('Документы', 'Удалить строку?', 'Setiri pozmalymy?'),
    ('Документы', 'Не указана дата документа', 'Resminamanyň senesi görkezilmedi'),
    ('Документы', 'Сохранить изменения?', 'Üýtgetmeler ýazdyrylsynmy?')
  ) as t (section, code, txt)
 where not exists (select 1 from dbo.Lang l where l.LangID = 442 and l.Code = t.code);
