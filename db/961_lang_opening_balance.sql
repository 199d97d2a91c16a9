-- Turkmen texts of the opening-balance document and its lines.
insert into dbo.Lang (LangID, ClassID, Code, Txt)
select 442, t.section, t.code, t.txt
  from (values
    ('Документы', 'Обновить', 'Täzele'),
    ('Документы', 'Импорт', 'Import'),
    ('Документы', 'Новый товар', 'Täze haryt'),
    ('Документы', 'Добавить строку', 'Setir goş'),
    ('Документы', 'Сохранить строку', 'Setiri ýazdyr'),
    ('Документы', 'Ед.изм.', 'Ölç.birl.'),
    ('Документы', 'К-во', 'Mukdar'),
    ('Документы', 'Сумма остатка', 'Galyndy jemi'),
    ('Документы', 'Инв.№', 'Inw.№'),
    ('Документы', 'Расположение', 'Ýerleşýän ýeri'),
    ('Документы', 'Стоимость', 'Bahasy'),
    ('Документы', 'Дата ввода', 'Ulanyşa berlen senesi'),
    ('Документы', 'Износ', 'Könelme'),
    ('Документы', 'Остаток', 'Galyndy'),
    ('Документы', 'Не указан склад', 'Ammar görkezilmedi'),
    ('Документы', 'Не указан счет', 'Hasap görkezilmedi'),
    ('Документы', 'Не указан тип документа', 'Resminamanyň görnüşi görkezilmedi'),
    ('Документы', 'Окно потверждения', 'Tassyklama penjiresi'),
    ('Ввод остатков', 'Вы уверены что хотите удалить строку?', 'Setiri pozmak isleýärsiňizmi?'),
    ('Документы', 'Сотрудник не найден', 'Işgär tapylmady'),
    ('Документы', 'Контрагент не найден', 'Kontragent tapylmady'),
    ('Документы', 'Нельзе менять счет если в таблице имеютя записи', 'Tablisada setirler bar wagty hasaby üýtgetmek bolmaýar'),
    ('Документы', 'Нельзе менять аналитику если в таблице имеютя записи', 'Tablisada setirler bar wagty analitikany üýtgetmek bolmaýar'),
    ('Документы', '  В заголовочной части не указываются счета которые не имеют аналитику', '  Analitikasy bolmadyk hasaplar sözbaşy bölüminde görkezilmeýär'),
    ('Документы', 'Запрощенная карточка отсутсвует. Хотите ввести новую карточку?', 'Soralan kartoçka ýok. Täze kartoçka girizmek isleýärsiňizmi?'),
    ('Документы', 'Предедущая запись ', 'Setirleri täzeden oka'),
    ('Документы', 'Импорт остатков из EXCEL', 'Galyndylary EXCEL-den import et'),
    ('Документы', 'Сохранить загововок документа', 'Resminamanyň sözbaşyny ýazdyr'),
    ('Документы', 'Новый документ', 'Täze resminama'),
    ('Документы', 'Дополнительные проводки', 'Goşmaça geçirimler'),
    ('Документы', 'Проводки', 'Geçirimler')
  ) as t (section, code, txt)
 where not exists (select 1 from dbo.Lang l where l.LangID = 442 and l.Code = t.code);
