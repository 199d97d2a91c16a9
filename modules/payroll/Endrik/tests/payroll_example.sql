-- The example enterprise of README-payroll.md: March 2026 (22 weekdays), two departments, four employees.
-- The expected pay cards are worked out by hand in the README and checked by the tests.

insert into dbo.Object (ClassID, Code, Title) values
    ('DEPARTMENT', '1', 'Администрация'),
    ('DEPARTMENT', '2', 'Цех'),
    ('GRA', '1', 'Пятидневка'),
    ('GRA', '2', 'Шестидневка'),
    ('KWR', 'Б', 'Больничный'),
    ('PERSON', '101', 'Аманов А.'),
    ('PERSON', '102', 'Беков Б.'),
    ('PERSON', '103', 'Велиев В.'),
    ('PERSON', '104', 'Гельдиев Г.'),
    ('CONTRAGENT', 'АЛ1', 'Получатель алиментов'),
    ('KNU', '001', 'Оклад'),
    ('KNU', '002', 'Премия'),
    ('KNU', '003', 'Почасовая оплата'),
    ('KNU', '004', 'Надбавка'),
    ('KNU', '005', 'Доплата за вредность'),
    ('KNU', '601', 'Подоходный налог'),
    ('KNU', '602', 'Профсоюзные взносы'),
    ('KNU', '603', 'Пенсионный фонд'),
    ('KNU', '604', 'Алименты');

insert into dbo.VarMvl (MasterID, FieldName, MVL)
values (dbo.ObjectID('GRA', '1'), 'WEEKDAYS', '1111100'), (dbo.ObjectID('GRA', '2'), 'WEEKDAYS', '1111110');
insert into dbo.VarIvl (MasterID, FieldName, IVL)
values (dbo.ObjectID('GRA', '1'), 'HOUR', 8), (dbo.ObjectID('GRA', '2'), 'HOUR', 7);

-- Kinds: formula, percent, amount, base kind, pay-card column.
insert into dbo.VarRvl (MasterID, FieldName, RVL)
select dbo.ObjectID('KNU', k.code), 'FORMULA', dbo.ObjectID('KNUFORMULA', k.formula)
  from (values ('001', 'OKLADDAYS'), ('002', 'OKLADPRC'), ('003', 'HOURRATE'), ('004', 'FIXED'), ('005', 'KNUPRC'),
               ('601', 'KNUPRC'), ('602', 'KNUPRC'), ('603', 'KNUPRC'), ('604', 'FIXED')) as k (code, formula);
insert into dbo.VarFvl (MasterID, FieldName, FVL)
select dbo.ObjectID('KNU', k.code), k.field, k.value
  from (values ('002', 'PRC', 20), ('003', 'SUMMA', 15), ('004', 'SUMMA', 500), ('005', 'PRC', 10),
               ('601', 'PRC', 10), ('602', 'PRC', 1), ('603', 'PRC', 2)) as k (code, field, value);
insert into dbo.VarRvl (MasterID, FieldName, RVL)
select dbo.ObjectID('KNU', k.code), 'BASEKNU', dbo.ObjectID('KNU', k.base)
  from (values ('005', '003'), ('601', '001'), ('602', '001'), ('603', '001')) as k (code, base);
insert into dbo.VarIvl (MasterID, FieldName, IVL)
values (dbo.ObjectID('KNU', '603'), 'RLSCOLUMN', 93), (dbo.ObjectID('KNU', '602'), 'RLSCOLUMN', 94);

-- Hires (type 10) and one dismissal (type 90, the last working day).
insert into dbo.PersonMove (PersonID, DateStart, DepartmentId, GraID, Salary, TypeMove)
select dbo.ObjectID('PERSON', m.person), m.day::date, dbo.ObjectID('DEPARTMENT', m.dep), dbo.ObjectID('GRA', m.gra),
       m.salary, m.kind
  from (values ('101', '2020-01-10', '1', '1', 4400, '10'),
               ('102', '2026-03-16', '1', '1', 3300, '10'),
               ('103', '2024-05-01', '2', '2', 2600, '10'),
               ('104', '2025-02-01', '2', '1', 3000, '10'),
               ('104', '2026-03-20', '2', '1', 3000, '90')) as m (person, day, dep, gra, salary, kind);

-- Long-term accruals; 102's allowance is 250 in place of the kind's 500, 103 pays alimony to АЛ1.
insert into dbo.PersonKnu (PersonID, KnuID, DateStart, Summa, ContragentID)
select dbo.ObjectID('PERSON', k.person), dbo.ObjectID('KNU', k.knu), '2020-01-01', k.summa,
       dbo.ObjectID('CONTRAGENT', k.agent)
  from (values ('101', '001', null, null), ('101', '002', null, null), ('101', '601', null, null),
               ('101', '603', null, null),
               ('102', '001', null, null), ('102', '004', 250, null), ('102', '602', null, null),
               ('103', '001', null, null), ('103', '003', null, null), ('103', '005', null, null),
               ('103', '601', null, null), ('103', '604', 300, 'АЛ1'),
               ('104', '001', null, null)) as k (person, knu, summa, agent);

-- 103 was on sick leave Monday 9 to Friday 13 March: an active working-time document.
insert into dbo.HDP03 (VDCID, Date_Up, ContragentID, KwrID, Kwr, DateStart, DateEnd)
values (dbo.VDCIDDFT('77'), '2026-03-01', dbo.ObjectID('PERSON', '103'), dbo.ObjectID('KWR', 'Б'), 'Б',
        '2026-03-09', '2026-03-13');
update dbo.HDP03 set Closed = true where ContragentID = dbo.ObjectID('PERSON', '103');

-- The month's pay cards.
insert into dbo.RLS01 (VdcID, Date_Up, PersonId, PersonCode, Department, DepartmentID)
select dbo.VDCIDDFT('70'), '2026-03-01', p.RowGuid, p.Code, d.Code, d.RowGuid
  from (values ('101', '1'), ('102', '1'), ('103', '2'), ('104', '2')) as c (person, dep)
  join dbo.Object p on p.ClassID = 'PERSON' and p.Code = c.person
  join dbo.Object d on d.ClassID = 'DEPARTMENT' and d.Code = c.dep;

-- The user of this login sees both departments.
insert into dbo.Object_Msk (MasterID, CodeID, MskID)
select 'DEPARTMENTUSER', u.RowGuid, d.RowGuid
  from dbo.Object u, dbo.Object d
 where u.ClassID = 'USERS' and u.Code = session_user::text and d.ClassID = 'DEPARTMENT' and d.Code in ('1', '2');
