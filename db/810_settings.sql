-- The settings object: the holder of the database-wide settings attributes (dbo.VarID()).
insert into dbo.Object (ClassID, Code, Title) values ('SETTINGS', '0', 'Настройки');
