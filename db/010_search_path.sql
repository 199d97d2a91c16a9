-- The programs name tables without a schema: every new session of this database looks in dbo first.
-- The rest of this installation runs the same way, so later scripts resolve names as the programs do.
do $$
begin
    execute format('alter database %I set search_path = dbo, public', current_database());
    perform set_config('search_path', 'dbo, public', true);
end
$$;
