-- Printing-house orders (type 62) open in their own module, and the attributes their calculation reads
-- from formats, colour schemes, devices, price types and order rows are registered with their kinds
-- (2 integer, 3 logical, 6 floating).

insert into dbo.Object (ClassID, Code, Title) values ('CLASS_DLL', 'YARVEL', 'Заказы типографии');
insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.ObjectID('CLASS_DLL', 'YARVEL'), 'DLL_NAME', 'Yarvel.dll');
insert into dbo.VarRvl (MasterID, FieldName, RVL)
values (dbo.ObjectID('TYPEDOC', '62'), 'DLLID', dbo.ObjectID('CLASS_DLL', 'YARVEL'));

insert into dbo.Object_Field (ClassID, FieldName, Ord, Title, TypeField, DomainName)
select f.class, f.name, f.ord, f.title, f.kind, null
  from (values
    ('POLYFORMAT', 1, 'DENSITY', 'Плотность, г/м2', 2),
    ('POLYFORMAT', 2, 'WIDTH', 'Ширина, мм', 2),
    ('POLYFORMAT', 3, 'HEIGHT', 'Высота, мм', 2),
    ('POLYFORMAT', 4, 'WEIGHT', 'Учёт по весу', 3),
    ('POLYCOLOR', 1, 'COLORFACE', 'Красок на лице', 2),
    ('POLYCOLOR', 2, 'COLORBACK', 'Красок на обороте', 2),
    ('POLYDEVICE', 1, 'HOURCOUNT_1', 'Листов в час, одна сторона', 6),
    ('POLYDEVICE', 2, 'HOURCOUNT_2', 'Листов в час, две стороны', 6),
    ('POLYDEVICE', 3, 'HOURPRICE', 'Стоимость часа', 6),
    ('POLYDEVICE', 4, 'TYPEPRINT', 'Вид печати', 2)
  ) as f (class, ord, name, title, kind)
 where not exists (select 1 from dbo.Object_Field o where o.ClassID = f.class and o.FieldName = f.name);

insert into dbo.Object_Field (ClassID, FieldName, Ord, Title, TypeField, DomainName)
select 'PRICETYPE', 'PRICEROUND', coalesce(max(Ord), 0) + 1, 'Знаков суммы', 2, null
  from dbo.Object_Field where ClassID = 'PRICETYPE'
having not exists (select 1 from dbo.Object_Field where ClassID = 'PRICETYPE' and FieldName = 'PRICEROUND');
