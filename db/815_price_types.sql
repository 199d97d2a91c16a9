-- The four price types the system keeps (they cannot be deleted): "1" is the purchase price in the base
-- currency, "2" the default sale price.
insert into dbo.Object (ClassID, Code, Title) values
    ('PRICETYPE', '0', 'Учётная цена'),
    ('PRICETYPE', '1', 'Закупочная цена'),
    ('PRICETYPE', '2', 'Розничная цена'),
    ('PRICETYPE', '3', 'Оптовая цена');

insert into dbo.VarIvl (MasterID, FieldName, IVL)
select o.RowGuid, a.FieldName, a.IVL
  from dbo.Object o
 cross join (values ('VALUTE', 0), ('PRICEROUND', 2), ('PRICEROUNDDOC', 2)) a(FieldName, IVL)
 where o.ClassID = 'PRICETYPE';
