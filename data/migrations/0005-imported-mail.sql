-- Each message imported from an mbox or .eml file, by a SHA-256 hash of its bytes: importing
-- the same file again stores nothing twice while the message it stored is still kept.
CREATE TABLE mailimports (
    Hash      VARCHAR(64) PRIMARY KEY,
    RecordNum INTEGER NOT NULL
);
