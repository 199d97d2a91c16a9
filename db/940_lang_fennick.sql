-- Turkmen texts of the clipboard import's check, its photo question and its discount-card balances.
insert into dbo.Lang (LangID, ClassID, Code, Txt) values
    (442, 'Справочники', 'Проверка строк…', 'Setirler barlanýar…'),
    (442, 'Справочники', 'Проверка прервана: ничего не записано', 'Barlag bes edildi: hiç zat ýazylmady'),
    (442, 'Справочники', 'Фото файл %1 для объекта %2 не найден.', '%2 obýekti üçin %1 surat faýly tapylmady.'),
    (442, 'Справочники', 'Хотите указать располежение файла?', 'Faýlyň ýerini görkezmek isleýärsiňizmi?'),
    (442, 'Справочники', 'Фото', 'Surat'),
    (442, 'Справочники', 'Картинки', 'Suratlar'),
    (442, 'Справочники', 'Дисконтныe карты перенесены в базу. Остатки накопление записаны в документ остатов под номером ',
     'Arzanladyş kartlary bazada geçirildi. Toplanan galyndylar galyndy resminamasyna ýazyldy, belgisi '),
    (442, 'Справочники', 'Не найден счёт бонусов покупателей (тема A_62_B): накопления некуда записать',
     'Alyjylaryň bonus hasaby (A_62_B temasy) tapylmady: toplananlary ýazmaga ýer ýok'),
    (442, 'Справочники', 'Нет вида документов начальных остатков: накопления некуда записать',
     'Başlangyç galyndylaryň resminama görnüşi ýok: toplananlary ýazmaga ýer ýok')
on conflict do nothing;
