-- The procedure that QRABVOL and the backup engine call for a backup on the server:
--
--     execute sqlzaloha 'D:\ZALOHA\FIRMA_BSQL', 'FIRMA'
--
-- Create it in the company's database:  sqlcmd -S server -d FIRMA -i sqlzaloha.sql
-- The company's login needs EXECUTE on it and the role db_backupoperator. The directory is as the server
-- sees it, and the server's service account must be able to write there.

CREATE OR ALTER PROCEDURE dbo.sqlzaloha
    @directory NVARCHAR(260),
    @database SYSNAME
AS
BEGIN
    SET NOCOUNT ON;

    IF DB_ID(@database) IS NULL OR @database LIKE N'%[\/]%'
        THROW 50001, N'There is no such database, or its name cannot be the name of a file.', 1;

    -- A new file each time, so that a backup that fails half-way has not overwritten the last good one.
    -- Removing old files is the administrator's job.
    DECLARE @file NVARCHAR(420) = @directory + N'\' + @database + N'_' + FORMAT(SYSDATETIME(), 'yyyyMMdd_HHmmss') + N'.bak';

    -- COPY_ONLY leaves the server's own chain of differential backups as it is.
    BACKUP DATABASE @database TO DISK = @file WITH COPY_ONLY, CHECKSUM;
END;
