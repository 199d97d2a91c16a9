-- Deleting a counterparty from the counterparty list, in one transaction: one without postings goes at
-- once; one whose postings balance out first hands every document, payment and posting to the
-- placeholder counterparty with code "0"; one with a balance stays.
-- Answers 0 deleted (or already gone), 1 refused: a balance remains, 2 refused: no counterparty "0".
create function dbo.HuxDelete(p_id uuid) returns integer
language plpgsql as $$
declare
    n bigint;
    d numeric;
    c numeric;
    placeholder uuid;
begin
    select count(*), coalesce(sum(Pul_D_A), 0), coalesce(sum(Pul_C_A), 0) into n, d, c
      from dbo.UnAct where Un_1_ID = p_id;
    if n > 0 then
        -- Debit and credit turnovers that are equal leave nothing owed; anything else is a balance
        -- (opposite sums too: a reversal on one side only is still owed).
        if d <> c then
            return 1;
        end if;
        select RowGuid into placeholder from dbo.Object where ClassID = 'CONTRAGENT' and Code = '0';
        if placeholder is null then
            return 2;
        end if;
        call dbo.HuxAction_Move(p_id, placeholder);
    end if;
    delete from dbo.Object where RowGuid = p_id and ClassID = 'CONTRAGENT';
    return 0;
end
$$;
