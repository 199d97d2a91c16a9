-- The messages handed to the SMS module, kept as given: one row a phone. No gateway is set up here, so
-- nothing is ever sent; Sent stays Null.
create table dbo.SmsOutbox (
    RowGuid uuid primary key default gen_random_uuid(),
    Created timestamp not null default localtimestamp,
    Login text not null default session_user,
    Phone text not null,
    Txt text not null,
    Sent timestamp
);
