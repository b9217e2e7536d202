-- The nine tables of the first "OrvoData" store. Declared types carry the field kinds and widths
-- that the cursor layer enforces: VARCHAR(n) is text of at most n characters, DATE is
-- 'yyyy-MM-dd', TIME is 'HH:mm:ss', BOOLEAN is 0/1, TEXT is a memo. NOT NULL marks a
-- required field. Named indexes are the orders the pages choose by name.

CREATE TABLE contacts (
    RecordNumber INTEGER PRIMARY KEY,
    LastName     VARCHAR(15) NOT NULL CHECK (LastName <> ''),
    CompanyName  VARCHAR(24),
    Greeting     VARCHAR(12),
    FirstName    VARCHAR(12),
    Address1     VARCHAR(24),
    Address2     VARCHAR(24),
    Address3     VARCHAR(24),
    PhoneNumber  VARCHAR(18),
    FaxNumber    VARCHAR(18),
    EMailAddress VARCHAR(32),
    PGPIdentity  VARCHAR(32),
    Category     VARCHAR(12),
    Notes        VARCHAR(80)
);
CREATE INDEX "lastname.idx" ON contacts (LastName COLLATE NOCASE, FirstName COLLATE NOCASE);
CREATE INDEX "compname.idx" ON contacts (CompanyName COLLATE NOCASE);
CREATE INDEX "category.idx" ON contacts (Category COLLATE NOCASE);

CREATE TABLE cbnotes (
    NoteNumber   INTEGER PRIMARY KEY AUTOINCREMENT,
    RecordNumber INTEGER NOT NULL,
    NoteDate     VARCHAR(20),
    Notes        VARCHAR(250)
);
CREATE INDEX "RecordNumber" ON cbnotes (RecordNumber);

CREATE TABLE calappts (
    RecordNumber INTEGER PRIMARY KEY AUTOINCREMENT,
    CalDate      DATE NOT NULL,
    CalTime      TIME NOT NULL,
    Appt         VARCHAR(50) NOT NULL CHECK (Appt <> '')
);
CREATE INDEX "datetimeidx" ON calappts (CalDate, CalTime);

CREATE TABLE caltasks (
    TaskNumber INTEGER PRIMARY KEY AUTOINCREMENT,
    Task       VARCHAR(100)
);

CREATE TABLE webmarks (
    WebMarkNumber INTEGER PRIMARY KEY AUTOINCREMENT,
    Name          VARCHAR(60),
    URL           VARCHAR(250),
    Category      VARCHAR(30),
    Notes         VARCHAR(250)
);
CREATE INDEX "wmname" ON webmarks (Name COLLATE NOCASE);
CREATE INDEX "wmaddress" ON webmarks (URL COLLATE NOCASE);
CREATE INDEX "wmcategory" ON webmarks (Category COLLATE NOCASE);

CREATE TABLE email (
    RecordNum     INTEGER PRIMARY KEY,
    MailCategory  VARCHAR(12),
    SenderName    VARCHAR(30),
    SenderAddress VARCHAR(36),
    MailDate      DATE,
    MailTime      TIME,
    Subject       VARCHAR(30),
    Body          TEXT
);
CREATE INDEX "emailsender" ON email (SenderAddress);
CREATE INDEX "emailfolder" ON email (MailCategory, SenderAddress);
CREATE INDEX "emaildate" ON email (MailDate, MailTime);

CREATE TABLE mailcats (
    CategoryName VARCHAR(12) PRIMARY KEY
);

CREATE TABLE refdocs (
    RecordName VARCHAR(40) PRIMARY KEY,
    Memo1      TEXT
);

-- PopPassword holds the scrambled form, two hex digits a character plus two: wide enough
-- for a password of 127 characters, so no password is ever cut.
CREATE TABLE mailaccts (
    PopServer     VARCHAR(24),
    PopUserName   VARCHAR(18),
    PopPassword   VARCHAR(256),
    SmtpServer    VARCHAR(24),
    SmtpUserName  VARCHAR(18),
    DialUp        BOOLEAN,
    ReturnAddress BOOLEAN
);

-- Substring search of the webmarks: a trigram full-text index over the four searched fields,
-- kept in step with the table by triggers, so a search of a long list reads only the rows
-- that hold the text. (Trigger bodies keep their inner ';' mid-line: the loader ends a
-- statement at a ';' that closes a line.)
CREATE VIRTUAL TABLE webmarks_fts USING fts5(Name, URL, Category, Notes, content='webmarks',
    content_rowid='WebMarkNumber', tokenize='trigram');
CREATE TRIGGER webmarks_fts_insert AFTER INSERT ON webmarks BEGIN
    INSERT INTO webmarks_fts (rowid, Name, URL, Category, Notes)
    VALUES (new.WebMarkNumber, new.Name, new.URL, new.Category, new.Notes); END;
CREATE TRIGGER webmarks_fts_delete AFTER DELETE ON webmarks BEGIN
    INSERT INTO webmarks_fts (webmarks_fts, rowid, Name, URL, Category, Notes)
    VALUES ('delete', old.WebMarkNumber, old.Name, old.URL, old.Category, old.Notes); END;
CREATE TRIGGER webmarks_fts_update AFTER UPDATE ON webmarks BEGIN
    INSERT INTO webmarks_fts (webmarks_fts, rowid, Name, URL, Category, Notes)
    VALUES ('delete', old.WebMarkNumber, old.Name, old.URL, old.Category, old.Notes); INSERT INTO
    webmarks_fts (rowid, Name, URL, Category, Notes)
    VALUES (new.WebMarkNumber, new.Name, new.URL, new.Category, new.Notes); END;
