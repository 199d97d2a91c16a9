-- The posting dialog saves and deletes one posting here, each in one transaction. A pair row takes its
-- partner along (the pair triggers; the quantity follows the goods-side rule of post_entries), and the
-- posting of an active document, or a change that would put the posting's document out of balance, is
-- refused with a message the dialog shows as it stands.

-- Debit minus credit of a document's balance-sheet postings, in base currency.
create function dbo.unact_doc_diff(p_source uuid) returns numeric
language sql stable
set jit = off as $$
    select coalesce(sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A, 0, u.DocDate)
                        - dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, 0, u.DocDate)), 0)
      from dbo.UnAct u
     where u.SourceID = p_source and dbo.acc_type(u.UnitID) is distinct from '4'
$$;

-- Refuses a posting that activation wrote or whose document is active.
create function dbo.posting_editable(p_row dbo.UnAct) returns void
language plpgsql stable as $$
begin
    if p_row.Origin = 1 then
        raise exception 'Проводку документа нельзя изменить: измените сам документ' using errcode = 'ZL002';
    end if;
    if p_row.SourceID is not null
       and (exists (select 1 from dbo.Doc01 where Rowguid = p_row.SourceID and Closed)
            or exists (select 1 from dbo.DocHeader where Rowguid = p_row.SourceID and Closed)
            or exists (select 1 from dbo.HDP03 where RowGuid = p_row.SourceID and Closed)
            or exists (select 1 from dbo.RLS01 where RowGuid = p_row.SourceID and Pvv)) then
        raise exception 'Проводки активного документа нельзя изменить: сделайте документ неактивным'
            using errcode = 'ZL002';
    end if;
end
$$;

create function dbo.posting_row(p_ord bigint) returns dbo.UnAct
language plpgsql as $$
declare
    r dbo.UnAct;
begin
    perform dbo.ledger_lock();
    select * into r from dbo.UnAct where Ord = p_ord for update;
    if not found then
        raise exception 'Проводка не найдена: её уже удалили' using errcode = 'ZL030';
    end if;
    perform dbo.posting_editable(r);
    return r;
end
$$;

create function dbo.posting_balance_check(p_source uuid, p_before numeric) returns void
language plpgsql as $$
declare
    v_after numeric;
begin
    if p_source is null then
        return;
    end if;
    v_after := dbo.unact_doc_diff(p_source);
    if abs(v_after) > abs(p_before) then
        raise exception 'Проводка не записана: дебет и кредит документа перестанут сходиться (разница %)',
            trim(to_char(v_after, 'FM999999999999990.00'))
            using errcode = 'ZL030';
    end if;
end
$$;

-- Writes the dialog's columns of one posting. p_row holds them by their (lower-case) names; the others
-- (keys, side, source, document row, operation) stay as they are.
create function dbo.Posting_Save(p_ord bigint, p_row jsonb) returns void
language plpgsql
set jit = off as $$
declare
    o dbo.UnAct := dbo.posting_row(p_ord);
    n dbo.UnAct := jsonb_populate_record(null::dbo.UnAct, p_row);
    v_before numeric := dbo.unact_doc_diff(o.SourceID);
    q_old numeric := case o.Side when 2 then o.San_C_A else o.San_D_A end;
    q_new numeric := case o.Side when 2 then coalesce(n.San_C_A, 0) else coalesce(n.San_D_A, 0) end;
    dk boolean;
    ck boolean;
begin
    if n.UnitID is null or (o.Side <> 0 and n.CorID is null) then
        raise exception 'Проводка не записана: не указан счёт дебета или кредита' using errcode = 'ZL020';
    end if;
    if n.DocDate is null then
        raise exception 'Проводка не записана: не указана дата' using errcode = 'ZL022';
    end if;
    if o.Side = 1 and (coalesce(n.Pul_C_A, 0) <> 0 or coalesce(n.San_C_A, 0) <> 0)
       or o.Side = 2 and (coalesce(n.Pul_D_A, 0) <> 0 or coalesce(n.San_D_A, 0) <> 0) then
        raise exception 'Проводка не записана: это % строка проводки, сумму и количество % в ней указать нельзя',
            case o.Side when 1 then 'дебетовая' else 'кредитовая' end, case o.Side when 1 then 'кредита' else 'дебета' end
            using errcode = 'ZL030';
    end if;

    update dbo.UnAct
       set VDCID = n.VDCID, Vdc = case when n.VDCID is distinct from o.VDCID then dbo.acc_code(n.VDCID) else o.Vdc end,
           DocNum = n.DocNum, DocDate = n.DocDate,
           Unit = n.Unit, UnitID = n.UnitID, Un_1 = n.Un_1, Un_1_ID = n.Un_1_ID, Un_2 = n.Un_2, Un_2_ID = n.Un_2_ID,
           Un_3 = n.Un_3, Un_3_ID = n.Un_3_ID,
           Cor = n.Cor, CorID = n.CorID, Cor_1 = n.Cor_1, Cor_1_ID = n.Cor_1_ID, Cor_2 = n.Cor_2,
           Cor_2_ID = n.Cor_2_ID, Cor_3 = n.Cor_3, Cor_3_ID = n.Cor_3_ID,
           Pul_D_A = coalesce(n.Pul_D_A, 0), Pul_C_A = coalesce(n.Pul_C_A, 0),
           San_D_A = coalesce(n.San_D_A, 0), San_C_A = coalesce(n.San_C_A, 0),
           Price = n.Price, TypePay = n.TypePay, TypeMoney = n.TypeMoney, Valute = coalesce(n.Valute, 0),
           Curs = n.Curs
     where Ord = p_ord;

    -- A changed quantity of a pair goes to its goods side (both sides when neither or both keep goods).
    if o.Side <> 0 and q_new is distinct from q_old then
        select dbo.acc_keyed(d.UnitID), dbo.acc_keyed(d.CorID) into dk, ck
          from dbo.UnAct d where d.EntryID = o.EntryID and d.Side = 1;
        update dbo.UnAct
           set San_D_A = case when Side = 1 and (dk or not ck) then q_new else 0 end,
               San_C_A = case when Side = 2 and (ck or not dk) then q_new else 0 end
         where EntryID = o.EntryID;
    end if;

    perform dbo.posting_balance_check(o.SourceID, v_before);
end
$$;

-- Deletes one posting, and with a pair row its partner.
create function dbo.Posting_Delete(p_ord bigint) returns void
language plpgsql
set jit = off as $$
declare
    o dbo.UnAct := dbo.posting_row(p_ord);
    v_before numeric := dbo.unact_doc_diff(o.SourceID);
begin
    delete from dbo.UnAct where Ord = p_ord;
    perform dbo.posting_balance_check(o.SourceID, v_before);
end
$$;
