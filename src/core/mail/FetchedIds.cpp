/*
 * Keeps a set of message identifiers in one of two database tables, keyed by login and server:
 * load reads the whole set for that pair, remember adds one identifier and forget removes several.
 * The table is chosen once in the constructor, and the server is trimmed and lowercased there, so
 * every query matches the same rows however the server's case or surrounding blanks were typed.
 */
#include "core/mail/FetchedIds.h"

#include "core/store/Database.h"
#include "core/store/SqlErrorText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Orvo::Mail {

// The table name is put into the SQL text with arg(), so it is only ever one of these two fixed
// names.
FetchedIds::FetchedIds(Store::Database &db, const QString &user, const QString &server, List list)
    : m_table(list == List::Fetched ? QStringLiteral("fetcheduidls") : QStringLiteral("pendingdeletes")),
      m_db(db), m_user(user), m_server(server.trimmed().toLower())
{
}

bool FetchedIds::load(QSet<QString> &ids, QString &error)
{
    QSqlQuery query(m_db.connection());
    query.prepare(QStringLiteral("SELECT Uidl FROM %1 WHERE PopUserName = ? AND PopServer = ?").arg(m_table));
    query.addBindValue(m_user);
    query.addBindValue(m_server);
    if (!query.exec()) {
        error = QStringLiteral("Cannot read the list of fetched mail: ") + Store::causeOf(query.lastError());
        return false;
    }
    // Cleared only after the query succeeded, so a failed read leaves the caller's set as it was.
    ids.clear();
    while (query.next())
        ids.insert(query.value(0).toString());
    return true;
}

bool FetchedIds::remember(const QString &id, QString &error)
{
    QSqlQuery query(m_db.connection());
    // INSERT OR IGNORE: remembering an identifier already in the list succeeds and adds no second
    // row.
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (PopUserName, PopServer, Uidl) VALUES (?, ?, ?)")
                      .arg(m_table));
    query.addBindValue(m_user);
    query.addBindValue(m_server);
    query.addBindValue(id);
    if (!query.exec()) {
        error = QStringLiteral("Cannot remember fetched message %1: %2")
                    .arg(id, Store::causeOf(query.lastError()));
        return false;
    }
    return true;
}

bool FetchedIds::forget(const QSet<QString> &ids, QString &error)
{
    QSqlQuery query(m_db.connection());
    // One prepared statement is reused for each identifier. The first failing delete stops the
    // loop and keeps the deletions already done. An empty set succeeds without running any query.
    query.prepare(
        QStringLiteral("DELETE FROM %1 WHERE PopUserName = ? AND PopServer = ? AND Uidl = ?").arg(m_table));
    for (const QString &id : ids) {
        query.addBindValue(m_user);
        query.addBindValue(m_server);
        query.addBindValue(id);
        if (!query.exec()) {
            error = QStringLiteral("Cannot update the list of fetched mail: ")
                + Store::causeOf(query.lastError());
            return false;
        }
    }
    return true;
}

} // namespace Orvo::Mail
