-- Mail already fetched, by the server's unique id, per account and server: "Skip mail
-- fetched before" leaves these on the server untouched. Data made by the first versions
-- may have the table already (they created it on first use).
CREATE TABLE IF NOT EXISTS fetcheduidls (
    PopUserName VARCHAR(18),
    PopServer   VARCHAR(24),
    Uidl        VARCHAR(70),
    PRIMARY KEY (PopUserName, PopServer, Uidl)
);
