-- Documents of any header table: their kind, type, number and date, and the names they go by.

-- The header of a document, whichever table holds it. A cash-register shift without a kind of its own
-- has the default kind of type 350; a pay card has type 70.
create function dbo.VDCIDDFT(p_type text) returns uuid
language sql stable parallel safe as $$
    select o.RowGuid from dbo.Object o
     where o.ClassID = 'VDC' and dbo.GetMvl(o.RowGuid, 'TYPEDOC') = btrim(p_type)
     order by dbo.GetLvl(o.RowGuid, 'ACTIVEDOC') desc, dbo.IsNum(o.Code) desc,
              case when dbo.IsNum(o.Code) = 1 then btrim(o.Code::text)::bigint end, o.Code
     limit 1
$$;

create function dbo.VDCIDDFT(p_type bigint) returns uuid
language sql stable parallel safe as $$
    select dbo.VDCIDDFT(p_type::text)
$$;

create function dbo.doc_header(p_doc uuid)
returns table (VdcID uuid, TypeDoc integer, DocNum integer, DocDate timestamp)
language sql stable parallel safe as $$
    select h.VDCID, h.TypeDoc, h.DocNum, h.DocDate from dbo.DocHeader h where h.Rowguid = p_doc
    union all
    select d.VDCID, d.TYPEDOC, d.DocNum, d.DocDate from dbo.Doc01 d where d.Rowguid = p_doc
    union all
    select p.VDCID, case when dbo.IsNum(dbo.GetMvl(p.VDCID, 'TYPEDOC')) = 1
                         then btrim(dbo.GetMvl(p.VDCID, 'TYPEDOC'))::integer end,
           p.DocNum, coalesce(p.DocDate, p.DateDoc)
      from dbo.HDP03 p where p.RowGuid = p_doc
    union all
    select coalesce(s.VDCID, dbo.VDCIDDFT('350')), s.TYPEDOC, s.Ord, s.DocDate from dbo.Doc350 s where s.Rowguid = p_doc
    union all
    select r.VdcID, 70, null::integer, ((r.Date_Up + interval '1 month')::date - 1)::timestamp
      from dbo.RLS01 r where r.RowGuid = p_doc
    limit 1
$$;

create function dbo.TypeDoc(p_doc uuid) returns integer
language sql stable parallel safe as $$
    select h.TypeDoc from dbo.doc_header(p_doc) h
$$;

create function dbo.VdcID(p_doc uuid) returns uuid
language sql stable parallel safe as $$
    select h.VdcID from dbo.doc_header(p_doc) h
$$;

-- The stem of the file names of a document's copies: kind code, number and date, with every character
-- a file name cannot safely hold replaced.
create function dbo.DocFileName(p_doc uuid) returns text
language sql stable parallel safe as $$
    select regexp_replace(concat_ws('_', dbo.ObjectCode(h.VdcID), h.DocNum::text, to_char(h.DocDate, 'YYYYMMDD')),
                          '[^A-Za-z0-9_-]', '_', 'g')
      from dbo.doc_header(p_doc) h
$$;

create function dbo.DocTitle(p_doc uuid) returns text
language sql stable parallel safe as $$
    select concat(dbo.ObjectTitle(1, h.VdcID), ' № ', h.DocNum::text, ' от ', to_char(h.DocDate, 'DD.MM.YYYY'))
      from dbo.doc_header(p_doc) h
$$;
