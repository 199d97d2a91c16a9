-- Turkmen texts of the counterparty list.
insert into dbo.Lang (LangID, ClassID, Code, Txt)
select 442, t.section, t.code, t.txt
  from (values
    ('Контрагенты', 'Конрагенты', 'Kontragentler'),
    ('Контрагенты', 'Партнеры', 'Hyzmatdaşlar'),
    ('Контрагенты', 'Передача таблицы в EXCEL', 'Tablisany EXCEL-e geçir'),
    ('Контрагенты', 'Поиск', 'Gözleg'),
    ('Контрагенты', 'Территория', 'Territoriýa'),
    ('Контрагенты', 'ТоргАгент', 'Söwda agenti'),
    ('Контрагенты', 'ID Контрагента', 'Kontragentiň ID-si'),
    ('Контрагенты', 'Контрагент', 'Kontragent'),
    ('Контрагенты', 'Дата операции', 'Amalyň senesi'),
    ('Контрагенты', 'Файл не записан', 'Faýl ýazylmady')
  ) as t (section, code, txt)
 where not exists (select 1 from dbo.Lang l where l.LangID = 442 and l.ClassID = t.section and l.Code = t.code);
