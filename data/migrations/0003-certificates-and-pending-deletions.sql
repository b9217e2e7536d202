-- The certificate a user chose to trust for an account's POP3 and SMTP server (the SHA-256
-- fingerprint in hex), when the server's certificate is not vouched for by the system.
ALTER TABLE mailaccts ADD COLUMN PopCertificate VARCHAR(64);
ALTER TABLE mailaccts ADD COLUMN SmtpCertificate VARCHAR(64);

-- Mail stored but not yet known to be deleted on the server: a fetch that lost its
-- connection before QUIT leaves these there, and the next fetch deletes them instead of
-- storing them twice.
CREATE TABLE pendingdeletes (
    PopUserName VARCHAR(18),
    PopServer   VARCHAR(24),
    Uidl        VARCHAR(70),
    PRIMARY KEY (PopUserName, PopServer, Uidl)
);
