/* The caller-ID server database: the directory's records, the log of the last operation on every
   record that ever existed, the generators that number records and operations, the procedures
   through which every change is made, and the role that the directory's users hold.

   Run with isql (the procedures are given between SET TERM lines) on a database of dialect 3 that
   has just been created, as its owner. */

SET SQL DIALECT 3;

CREATE GENERATOR CallerID_RecordId_Sequence;
CREATE GENERATOR OperationId_Sequence;

/* Texts are Windows-1252, each character one byte; trailing blanks of the fixed-width columns are
   dropped by the readers. Channel -1 means any channel. */
CREATE TABLE CallerID (
    RecordId BIGINT NOT NULL,
    Alias CHAR(16) CHARACTER SET WIN1252 NOT NULL,
    Type CHAR(16) CHARACTER SET WIN1252 NOT NULL,
    ID CHAR(25) CHARACTER SET WIN1252 NOT NULL,
    Channel INTEGER NOT NULL,
    CONSTRAINT PK_CallerID PRIMARY KEY (RecordId)
);

/* One row for every RecordId handed out; it stays when the record is deleted. LastOperationType:
   0 inserted, 1 updated, 2 deleted. */
CREATE TABLE CallerID_LastOperation (
    RecordId BIGINT NOT NULL,
    LastOperationId BIGINT NOT NULL,
    LastOperationType INTEGER NOT NULL,
    CONSTRAINT PK_CallerID_LastOperation PRIMARY KEY (RecordId),
    CONSTRAINT CK_LastOperationType CHECK (LastOperationType IN (0, 1, 2))
);

CREATE DESCENDING INDEX IX_LastOperationId ON CallerID_LastOperation (LastOperationId);

SET TERM ^ ;

/* Status 0: the record was added and RecordId is its key. */
CREATE PROCEDURE SPROC_INSERT_CALLERID (
    Alias VARCHAR(16) CHARACTER SET WIN1252,
    Type VARCHAR(16) CHARACTER SET WIN1252,
    ID VARCHAR(25) CHARACTER SET WIN1252,
    Channel INTEGER)
RETURNS (
    Status INTEGER,
    RecordId BIGINT)
AS
BEGIN
    RecordId = GEN_ID(CallerID_RecordId_Sequence, 1);
    INSERT INTO CallerID (RecordId, Alias, Type, ID, Channel)
        VALUES (:RecordId, :Alias, :Type, :ID, :Channel);
    INSERT INTO CallerID_LastOperation (RecordId, LastOperationId, LastOperationType)
        VALUES (:RecordId, GEN_ID(OperationId_Sequence, 1), 0);
    Status = 0;
END^

/* The record is named by its RecordId alone; the values the caller last saw are not compared.
   Status 0: changed; 1: no record with that RecordId. */
CREATE PROCEDURE SPROC_UPDATE_CALLERID (
    RecordId BIGINT,
    Alias VARCHAR(16) CHARACTER SET WIN1252,
    Type VARCHAR(16) CHARACTER SET WIN1252,
    ID VARCHAR(25) CHARACTER SET WIN1252,
    Channel INTEGER,
    OldAlias VARCHAR(16) CHARACTER SET WIN1252,
    OldType VARCHAR(16) CHARACTER SET WIN1252,
    OldID VARCHAR(25) CHARACTER SET WIN1252,
    OldChannel INTEGER)
RETURNS (
    Status INTEGER)
AS
BEGIN
    UPDATE CallerID
        SET Alias = :Alias, Type = :Type, ID = :ID, Channel = :Channel
        WHERE RecordId = :RecordId;
    IF (ROW_COUNT = 0) THEN
    BEGIN
        Status = 1;
        EXIT;
    END
    UPDATE CallerID_LastOperation
        SET LastOperationId = GEN_ID(OperationId_Sequence, 1), LastOperationType = 1
        WHERE RecordId = :RecordId;
    Status = 0;
END^

/* Status 0: removed; 1: no record with that RecordId. */
CREATE PROCEDURE SPROC_DELETE_CALLERID (
    RecordId BIGINT,
    Alias VARCHAR(16) CHARACTER SET WIN1252,
    Type VARCHAR(16) CHARACTER SET WIN1252,
    ID VARCHAR(25) CHARACTER SET WIN1252,
    Channel INTEGER)
RETURNS (
    Status INTEGER)
AS
BEGIN
    DELETE FROM CallerID WHERE RecordId = :RecordId;
    IF (ROW_COUNT = 0) THEN
    BEGIN
        Status = 1;
        EXIT;
    END
    UPDATE CallerID_LastOperation
        SET LastOperationId = GEN_ID(OperationId_Sequence, 1), LastOperationType = 2
        WHERE RecordId = :RecordId;
    Status = 0;
END^

SET TERM ; ^

/* The procedures change the tables for their callers; the role reads them and calls the
   procedures. */
GRANT SELECT, INSERT ON CallerID TO PROCEDURE SPROC_INSERT_CALLERID;
GRANT SELECT, INSERT ON CallerID_LastOperation TO PROCEDURE SPROC_INSERT_CALLERID;
GRANT USAGE ON SEQUENCE CallerID_RecordId_Sequence TO PROCEDURE SPROC_INSERT_CALLERID;
GRANT USAGE ON SEQUENCE OperationId_Sequence TO PROCEDURE SPROC_INSERT_CALLERID;
GRANT SELECT, UPDATE ON CallerID TO PROCEDURE SPROC_UPDATE_CALLERID;
GRANT SELECT, UPDATE ON CallerID_LastOperation TO PROCEDURE SPROC_UPDATE_CALLERID;
GRANT USAGE ON SEQUENCE OperationId_Sequence TO PROCEDURE SPROC_UPDATE_CALLERID;
GRANT SELECT, DELETE ON CallerID TO PROCEDURE SPROC_DELETE_CALLERID;
GRANT SELECT, UPDATE ON CallerID_LastOperation TO PROCEDURE SPROC_DELETE_CALLERID;
GRANT USAGE ON SEQUENCE OperationId_Sequence TO PROCEDURE SPROC_DELETE_CALLERID;

CREATE ROLE QelAdminRole;
GRANT SELECT ON CallerID TO ROLE QelAdminRole;
GRANT SELECT ON CallerID_LastOperation TO ROLE QelAdminRole;
GRANT USAGE ON SEQUENCE OperationId_Sequence TO ROLE QelAdminRole;
GRANT EXECUTE ON PROCEDURE SPROC_INSERT_CALLERID TO ROLE QelAdminRole;
GRANT EXECUTE ON PROCEDURE SPROC_UPDATE_CALLERID TO ROLE QelAdminRole;
GRANT EXECUTE ON PROCEDURE SPROC_DELETE_CALLERID TO ROLE QelAdminRole;

COMMIT;
