-- The POP3 and SMTP server (as the account names it) that the account last reached over an
-- encrypted connection: a server named here that no longer offers encryption is refused.
ALTER TABLE mailaccts ADD COLUMN PopTlsServer VARCHAR(30);
ALTER TABLE mailaccts ADD COLUMN SmtpTlsServer VARCHAR(30);
