-- States of the server's scheduled jobs by name, in place of a job agent's own catalogue.
-- Status keeps the agent's codes (1 executing, 4 idle); Pid is the session that set it, so that a job
-- whose session ended without saying so no longer counts as executing.
create table dbo.JobState (
    JobName citext primary key,
    Status integer not null default 4,
    Pid integer,
    Updated timestamptz not null default now()
);
