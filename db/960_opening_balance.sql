-- Opening balances: the document of type 100 opens in its own module, its balance types, the lines it
-- writes and deletes each in one transaction, and the goods lookups its lines and the row dialogs read.

insert into dbo.Object (ClassID, Code, Title) values ('CLASS_DLL', 'JASTEL', 'Ввод остатков');
insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.ObjectID('CLASS_DLL', 'JASTEL'), 'DLL_NAME', 'Jastel.dll');
insert into dbo.VarRvl (MasterID, FieldName, RVL)
values (dbo.ObjectID('TYPEDOC', '100'), 'DLLID', dbo.ObjectID('CLASS_DLL', 'JASTEL'));

insert into dbo.Object (ClassID, Code, Title)
select 'TYPESALDODOC', t.code, t.title
  from (values ('0', 'Без аналитики'), ('1', 'Товары на складе'), ('2', 'Основные средства на складе'),
               ('3', 'Контрагенты'), ('4', 'Сотрудники'), ('5', 'Счёт с аналитикой')) as t (code, title)
 where not exists (select 1 from dbo.Object o where o.ClassID = 'TYPESALDODOC' and o.Code = t.code::citext);

-- The quantity's part in the goods' base unit (kind 1) or second unit (kind 2).
create or replace function dbo.Count_12(p_goods uuid, p_qty numeric, p_kind integer) returns numeric
language sql stable parallel safe as $$
    select dbo.Count_12M(p_goods, null, p_qty, p_kind)
$$;

-- Title of the object an attribute refers to.
create or replace function dbo.RvlTitle(p_kind integer, p_id uuid, p_field text) returns text
language sql stable parallel safe as $$
    select dbo.ObjectTitle(p_kind, dbo.GetRvl(p_id, p_field))
$$;

-- Serial number and barcode texts of a batch.
create or replace function dbo.CodeSN(p_id uuid) returns text
language sql stable parallel safe as $$
    select Code::text from dbo.Object where RowGuid = p_id
$$;

create or replace function dbo.CodeBC(p_id uuid) returns text
language sql stable parallel safe as $$
    select BarCode::text from dbo.AsoBC where RowGuid = p_id
$$;

-- The code a batch is typed by.
create or replace function dbo.ItemCode(p_id uuid) returns text
language sql stable parallel safe as $$
    select Code::text from dbo.Aso where Rowguid = p_id
$$;

-- A batch as its rows show it: kind 0 its serial number, else its barcode, else its code.
create or replace function dbo.AsoCode(p_id uuid, p_kind integer) returns text
language sql stable parallel safe as $$
    select case when p_kind = 0 then coalesce(dbo.CodeSN(a.SerID), dbo.CodeBC(a.BarID), a.Code::text)
                else a.Code::text end
      from dbo.Aso a where a.Rowguid = p_id
$$;

-- The opening-balance document a line belongs to, locked for the write; refused when it is active.
create function dbo.saldo_doc(p_doc uuid) returns dbo.Doc01
language plpgsql as $$
declare
    d dbo.Doc01;
begin
    select * into d from dbo.Doc01 where Rowguid = p_doc for update;
    if not found or d.TYPEDOC <> 100 then
        raise exception 'Документ ввода остатков не найден' using errcode = 'ZL030';
    end if;
    if d.Closed then
        raise exception 'Строки активного документа нельзя изменить: сделайте документ неактивным'
            using errcode = 'ZL002';
    end if;
    return d;
end
$$;

-- Writes one line of an opening-balance document: a new one when p_ord is Null, else the line of that
-- Ord, whose columns p_row does not name keep their values. p_row holds the line's columns by their
-- lower-case names; the document's own columns (source, kind, number, dates, type) come from its header.
-- Answers the line's Ord.
create function dbo.Saldo_LineSave(p_doc uuid, p_ord bigint, p_row jsonb) returns bigint
language plpgsql
set jit = off as $$
declare
    d dbo.Doc01 := dbo.saldo_doc(p_doc);
    n dbo.UnAct := jsonb_populate_record(null::dbo.UnAct, p_row);
    o dbo.UnAct;
    v_ord bigint;
begin
    if p_ord is not null then
        o := dbo.posting_row(p_ord);
        n := jsonb_populate_record(o, p_row);
    end if;
    if n.UnitID is null then
        raise exception 'Строка не записана: не указан счёт' using errcode = 'ZL020';
    end if;
    if not exists (select 1 from dbo.Object where RowGuid = n.UnitID and ClassID = 'ACCOUNT') then
        raise exception 'Строка не записана: счёт не найден в плане счетов' using errcode = 'ZL020';
    end if;
    if p_ord is null then
        perform dbo.ledger_lock();
        insert into dbo.UnAct (Side, Origin, SourceID, VDCID, Vdc, TypeDoc, TypeAction, DocNum, DocDate,
                               Unit, UnitID, Un_1, Un_1_ID, Un_2, Un_2_ID, Un_3, Un_3_ID, Cor, CorID,
                               Pul_D_A, Pul_C_A, San_D_A, San_C_A, Price, Price_1, Prc, BarCode, DateAction, QivID)
        values (0, 0, d.Rowguid, d.VDCID, dbo.acc_code(d.VDCID), 100, coalesce(n.TypeAction, 0), d.DocNum, d.DocDate,
                dbo.acc_code(n.UnitID), n.UnitID, coalesce(n.Un_1, dbo.acc_code(n.Un_1_ID)), n.Un_1_ID,
                coalesce(n.Un_2, dbo.acc_code(n.Un_2_ID)), n.Un_2_ID, coalesce(n.Un_3, dbo.ItemCode(n.Un_3_ID)),
                n.Un_3_ID, dbo.acc_code(n.UnitID), n.UnitID,
                coalesce(n.Pul_D_A, 0), coalesce(n.Pul_C_A, 0), coalesce(n.San_D_A, 0), coalesce(n.San_C_A, 0),
                n.Price, n.Price_1, n.Prc, n.BarCode, n.DateAction, n.QivID)
        returning Ord into v_ord;
        return v_ord;
    end if;
    if o.SourceID is distinct from p_doc or o.Side <> 0 then
        raise exception 'Строка не принадлежит этому документу' using errcode = 'ZL030';
    end if;
    update dbo.UnAct
       set Unit = dbo.acc_code(n.UnitID), UnitID = n.UnitID, Cor = dbo.acc_code(n.UnitID), CorID = n.UnitID,
           Un_1 = n.Un_1, Un_1_ID = n.Un_1_ID, Un_2 = n.Un_2, Un_2_ID = n.Un_2_ID, Un_3 = n.Un_3,
           Un_3_ID = n.Un_3_ID, Pul_D_A = coalesce(n.Pul_D_A, 0), Pul_C_A = coalesce(n.Pul_C_A, 0),
           San_D_A = coalesce(n.San_D_A, 0), San_C_A = coalesce(n.San_C_A, 0), Price = n.Price,
           Price_1 = n.Price_1, Prc = n.Prc, BarCode = n.BarCode, DateAction = n.DateAction, QivID = n.QivID,
           TypeAction = coalesce(n.TypeAction, 0), DocNum = d.DocNum, DocDate = d.DocDate, VDCID = d.VDCID
     where Ord = p_ord;
    return p_ord;
end
$$;

create function dbo.Saldo_LineDelete(p_doc uuid, p_ord bigint) returns void
language plpgsql as $$
begin
    perform dbo.saldo_doc(p_doc);
    perform dbo.posting_row(p_ord);
    delete from dbo.UnAct where Ord = p_ord and SourceID = p_doc and Side = 0;
    if not found then
        raise exception 'Строка не принадлежит этому документу' using errcode = 'ZL030';
    end if;
end
$$;

-- The lines follow their header's number and date.
create function dbo.Saldo_Redate(p_doc uuid) returns void
language plpgsql as $$
declare
    d dbo.Doc01 := dbo.saldo_doc(p_doc);
begin
    perform dbo.ledger_lock();
    update dbo.UnAct set DocDate = d.DocDate, DocNum = d.DocNum
     where SourceID = p_doc and Side = 0 and (DocDate, DocNum) is distinct from (d.DocDate, d.DocNum);
end
$$;
