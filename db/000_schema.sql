-- The schema of the suite and the extensions its tables rely on.
create extension if not exists citext;
create extension if not exists pg_trgm;
create extension if not exists pgcrypto;
create schema if not exists dbo;
