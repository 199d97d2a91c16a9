-- The administrator: the login that creates the database is its first user.
insert into dbo.Object (ClassID, Code, Title) values ('USERS', session_user::text, 'Администратор');
