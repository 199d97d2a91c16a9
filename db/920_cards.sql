-- Reference data and routines of the dictionary cards: the pictures of the tool buttons (ICON objects,
-- picture "0"), the goods types a group card offers, which classes the pickers may edit and which
-- classes an account may group by, and the level of a line in a tree of lines.

-- Tool-button pictures, PNG.
create temporary table card_icons (code text, title text, picture text) on commit drop;
insert into card_icons (code, title, picture) values
    ('UP', 'Вверх', 'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAAXklEQVR42u3UuwkAIBBEwSvHmizRJhVTQfT+Irtg/CY4JMIwTLFSW58vNZ6CWOOhiF08BHGKuyJu4y4IbtwUIY2bILRxFcIqLkJYx1kIr3joTfz5EQEAAABPADDMYwOu/xVxbTFD3QAAAABJRU5ErkJggg=='),
    ('DOWN', 'Вниз', 'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAAUElEQVR42mNgGAWjYCgBjahV/4nBow4YdcCoA0YdQBdLyMUD6ogBDYkBjY4BTRN0Tf00zY4DavmgKYiIccSAtowGtHk2oG3E0dbyKBgFlAAAep0VcWH+Xp8AAAAASUVORK5CYII='),
    ('SAVE', 'Сохранить', 'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAASElEQVR42mNgGAWjAA1oRK36j47JBdjMGr4OwKZ+1AGjDhhZuYCmDqAmHnXAqANIdsCdO88owqMOGHXAqANGHTD0HDAKRhwAACzFkfp4nyAcAAAAAElFTkSuQmCC'),
    ('ATTRIBUTE', 'Атрибуты', 'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAAQklEQVR42mNgGAWDEURFRf2nBR56DqAWGHXA8HCARo8NSXj4OWA0DYw6YDQXjKaBUQeM5oLRNDAyHTBy+wWjgJ4AABZJ/3NCoUGFAAAAAElFTkSuQmCC'),
    ('COPY', 'Копировать', 'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAARklEQVR42u3VwQkAIBADQcuxppRok/oXRI5D0LgL+c8vpRBNSeqZ+QCiAfgHUNVS8wFEAwAAwHuA1fwBuwAAOH7H1wPIrgEcivxoHevT0QAAAABJRU5ErkJggg=='),
    ('DELETE', 'Удалить', 'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAAbklEQVR42mNgGAWjYBTgAPs0NP7D8ICYgayZHAMo1Y9hACmGUKKXYoOoZjk5BlLdclIMppnlxFhAc8vxWUQ3y4l1BN0LKbpbPuAOGNTxT/ccMCjKgEFRCg6KemBQ1IRUdcSgapAMZLNuFIyC4Q8AhpppAJFi/JEAAAAASUVORK5CYII='),
    ('LOAD', 'Загрузить', 'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAAVklEQVR42mNgGAVDEWj02PzHhkcdMOqAUQeMOoCulhGLB9QRAxoSAxodA5IA6ZoTBjwbYnPEgLYLRltIVAUnekT+w/CAmDnqAGTFtMCjDhjN5qMAHQAAKyrL6CoWlLIAAAAASUVORK5CYII=')
;

insert into dbo.Object (ClassID, Code, Title)
select 'ICON', i.code, i.title from card_icons i
 where not exists (select 1 from dbo.Object o where o.ClassID = 'ICON' and o.Code = i.code);
insert into dbo.VarPic (MasterID, FieldName, Pic)
select dbo.ObjectID('ICON', i.code), '0', decode(i.picture, 'base64')
  from card_icons i
 where not exists (select 1 from dbo.VarPic p where p.MasterID = dbo.ObjectID('ICON', i.code) and p.FieldName = '0');

-- Goods types. The lists show groups of types 0 and 1; goods of type 3 are never listed as goods.
insert into dbo.Object (ClassID, Code, Title) values
    ('TYPEGOODS', '0', 'Товар'),
    ('TYPEGOODS', '1', 'Продукция'),
    ('TYPEGOODS', '2', 'Услуга'),
    ('TYPEGOODS', '3', 'Служебный объект')
on conflict (ClassID, Code) do nothing;

-- The pickers may edit and create the objects of these dictionaries (member "18" of the class's
-- CLASSDLGFORM); the accounts may group by the group classes (member "20").
insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk)
select 'CLASSDLGFORM', c.RowGuid, m.member
  from (values ('ACCOUNT', '18'), ('ACCOUNTTEMA', '18'), ('PAYREASON', '18'), ('GROUPREASON', '18'),
               ('MEASURE', '18'), ('PRICETYPE', '18'), ('MONTH', '18'), ('CHZ', '18'), ('BANK', '18'),
               ('GROUP', '18'), ('GROUPGOODS', '18'), ('CONTRAGENTGROUP', '18'), ('TYPEGOODS', '18'),
               ('CODETER', '18'), ('LOCATION', '18'), ('COUNTRY', '18'), ('COMPANYPRODUCER', '18'),
               ('GROUP', '20'), ('GROUPGOODS', '20'), ('CONTRAGENTGROUP', '20')) as m (cls, member)
  join dbo.Object c on c.ClassID = 'CLASS' and c.Code = m.cls
 where not exists (select 1 from dbo.Object_Msk x
                    where x.MasterID = 'CLASSDLGFORM' and x.CodeID = c.RowGuid and x.CodeMsk = m.member);

-- The level of a line (balance-sheet lines, memorial-order lines): 1 for a line at the top of its
-- class's tree, one more for each parent above it; Null when there is no such line.
create function dbo.ItemLevel(p_class text, p_code text) returns integer
language sql stable parallel safe as $$
    with recursive up (id, depth) as (
        select o.ParentID, 1 from dbo.Object o where o.ClassID = p_class::citext and o.Code = p_code::citext
        union all
        select o.ParentID, up.depth + 1 from dbo.Object o join up on o.RowGuid = up.id
         where up.depth < 100
    )
    select max(depth) from up
$$;

-- The analytic classes of the chart were listed by code alone: each member also names its class object,
-- so that dbo.MskID answers it and the account card's list shows its title.
update dbo.Object_Msk m
   set MskID = c.RowGuid
  from dbo.Object c
 where m.MasterID = 'ACCOUNTAGENT' and m.MskID is null and c.ClassID = 'CLASS' and c.Code = m.CodeMsk;
