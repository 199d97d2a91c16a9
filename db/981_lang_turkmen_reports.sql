-- Turkmen for the report launcher and the demo company's report sections (see 895_lang_turkmen.sql).
insert into dbo.Lang (LangID, ClassID, Code, Txt) values
    (442, 'Общее', 'Новый отчет', 'Täze hasabat'),
    (442, 'Объекты', 'Оборотно-сальдовая ведомость', 'Dolanyşyk-galyndy sanawy'),
    (442, 'Объекты', 'Расчетная ведомость', 'Aýlyk hasaplaşyk sanawy'),
    (442, 'Объекты', 'Права пользователей', 'Ulanyjylaryň hukuklary')
on conflict do nothing;
