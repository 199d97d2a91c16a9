-- Reference data of the salary calculation: the fixed vocabulary of accrual formulas, the attributes an
-- accrual kind and a schedule carry for it, and the two kinds that carry debts from month to month.

insert into dbo.Object (ClassID, Code, Title) values ('CLASS', 'KNUFORMULA', 'Формулы начислений');

insert into dbo.Object (ClassID, Code, Title) values
    ('KNUFORMULA', 'OKLADPRC', 'Процент от оклада'),
    ('KNUFORMULA', 'OKLADDAYS', 'Оклад × отработанные дни / рабочие дни месяца'),
    ('KNUFORMULA', 'HOURRATE', 'Часовая ставка × отработанные часы'),
    ('KNUFORMULA', 'FIXED', 'Постоянная сумма'),
    ('KNUFORMULA', 'KNUPRC', 'Процент от другого начисления');

insert into dbo.Object_Field (ClassID, FieldName, Ord, Title, TypeField, DomainName)
select f.class, f.name, f.ord, f.title, f.kind, f.domain
  from (values
    ('KNU', 'FORMULA', 101, 'Формула расчёта', 5, 'KNUFORMULA'),
    ('KNU', 'PRC', 102, 'Процент', 6, null),
    ('KNU', 'SUMMA', 103, 'Сумма или часовая ставка', 6, null),
    ('KNU', 'BASEKNU', 104, 'Процент от начисления', 5, 'KNU'),
    ('KNU', 'RLSCOLUMN', 105, 'Графа листка (93 соц. страх, 94 проф. страх)', 2, null),
    ('GRA', 'WEEKDAYS', 101, 'Рабочие дни недели (1111100)', 1, null),
    ('GRA', 'HOUR', 102, 'Часов в рабочем дне', 2, null)
  ) as f (class, name, ord, title, kind, domain)
on conflict (ClassID, FieldName) do nothing;

insert into dbo.Object (ClassID, Code, Title) values
    ('KNU', '599', 'Долг предприятия на начало месяца'),
    ('KNU', '699', 'Долг сотрудника на начало месяца')
on conflict (ClassID, Code) do nothing;
