-- The suite's statements read a window's worth of rows: compiling them to machine code costs seconds where
-- running them costs milliseconds (a month's posting journal of a mid-sized company: about 3 s compiled,
-- 0.3 s not). The routines that matter already say so one by one; the windows' own statements now too.
do $$
begin
    execute format('alter database %I set jit = off', current_database());
end
$$;
