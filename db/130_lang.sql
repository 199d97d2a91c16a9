-- Run-time translations. Texts are matched exactly and may be longer than a b-tree entry allows,
-- so the keys hold their md5.
create table dbo.Lang (
    LangID integer not null default 419,
    ClassID text not null,
    Code text not null,
    Txt text
);

create unique index lang_langid_classid_code on dbo.Lang (LangID, ClassID, md5(Code));
-- A text missing from its section is looked up in any section.
create index lang_langid_code on dbo.Lang (LangID, md5(Code));
