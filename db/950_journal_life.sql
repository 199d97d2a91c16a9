-- The journal's document life cycle: the goods documents are shown by the suite's goods document module
-- unless their type names another; the Turkmen texts of the journal's operations and of the personnel
-- move.

insert into dbo.Object (ClassID, Code, Title)
select 'CLASS_DLL', 'FENDRALI', 'Товарные документы'
 where not exists (select 1 from dbo.Object where ClassID = 'CLASS_DLL' and Code = 'FENDRALI');
insert into dbo.VarMvl (MasterID, FieldName, MVL)
values (dbo.ObjectID('CLASS_DLL', 'FENDRALI'), 'DLL_NAME', 'Fendrali.dll')
on conflict do nothing;
insert into dbo.VarRvl (MasterID, FieldName, RVL)
select t.RowGuid, 'DLLID', dbo.ObjectID('CLASS_DLL', 'FENDRALI')
  from dbo.Object t
 where t.ClassID = 'TYPEDOC' and upper(dbo.GetMvl(t.RowGuid, 'DOCTABLE')) = 'DOCHEADER'
on conflict do nothing;

insert into dbo.Lang (LangID, ClassID, Code, Txt) values
    (442, 'Документы', 'Не указан тип документа', 'Resminamanyň görnüşi görkezilmedi'),
    (442, 'Документы', 'Не выбран тип остатка', 'Galyndynyň görnüşi saýlanmady'),
    (442, 'Документы', 'Дата поступление на работу', 'Işe giren senesi'),
    (442, 'Документы', 'Дата перемещение', 'Geçirilen senesi'),
    (442, 'Документы', 'Выберите Тип оплаты', 'Tölegiň görnüşini saýlaň'),
    (442, 'Документы', 'Выберите график работы сотрудника', 'Işgäriň iş tertibini saýlaň'),
    (442, 'Документы', 'Выберите подразделение сотрудника', 'Işgäriň bölümini saýlaň'),
    (442, 'Документы', 'Выберите должность сотрудника', 'Işgäriň wezipesini saýlaň'),
    (442, 'Документы', 'Выберите категорию сотрудника', 'Işgäriň kategoriýasyny saýlaň'),
    (442, 'Документы', 'Выберите вид занятости сотрудника', 'Işgäriň işleýiş görnüşini saýlaň'),
    (442, 'Документы', 'Активация завершена', 'Işjeňleşdirme tamamlandy'),
    (442, 'Документы', 'Деактивация завершена', 'Işjeňsizleşdirme tamamlandy'),
    (442, 'Документы', 'Не активированы:', 'Işjeňleşdirilmedi:'),
    (442, 'Документы', 'Не деактивированы:', 'Işjeňsizleşdirilmedi:'),
    (442, 'Документы', 'Вы уверены что хотите изменить тип документа?', 'Resminamanyň görnüşini üýtgetmek isleýärsiňizmi?'),
    (442, 'Документы', 'Перенос документа не предусмотрен.', 'Resminamany geçirmek göz öňünde tutulmady.'),
    (442, 'Документы', 'Не указан каталог для экспорта', 'Eksport üçin bukja görkezilmedi'),
    (442, 'Документы', 'Экспорт документов завершен', 'Resminamalaryň eksporty tamamlandy'),
    (442, 'Документы', 'Экспорт документов не выполнен', 'Resminamalaryň eksporty ýerine ýetirilmedi'),
    (442, 'Документы', 'Хотите синхронизировать все документы?', 'Ähli resminamalary sinhronlamak isleýärsiňizmi?'),
    (442, 'Документы', 'Разактивировать', 'Işjeňsizleşdir'),
    (442, 'Документы', 'Активировать', 'Işjeňleşdir'),
    (442, 'Документы', 'Перемещение сотрудника', 'Işgäriň geçirilmegi'),
    (442, 'Документы', 'Вид перемещения', 'Geçirmegiň görnüşi'),
    (442, 'Документы', 'График работы', 'Iş tertibi'),
    (442, 'Документы', 'Категория', 'Kategoriýa'),
    (442, 'Документы', 'Вид занятости', 'Işleýiş görnüşi')
on conflict do nothing;
