#include "core/mail/FetchedIds.h"

#include "core/store/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Orvo::Mail {

FetchedIds::FetchedIds(Store::Database &db, const QString &user, const QString &server)
    : m_db(db), m_user(user), m_server(server.trimmed().toLower())
{
}

bool FetchedIds::load(QSet<QString> &ids, QString &error)
{
    QSqlQuery query(m_db.connection());
    query.prepare(QStringLiteral("SELECT Uidl FROM fetcheduidls WHERE PopUserName = ? AND PopServer = ?"));
    query.addBindValue(m_user);
    query.addBindValue(m_server);
    if (!query.exec()) {
        error = QStringLiteral("Cannot read the list of fetched mail: ") + query.lastError().text();
        return false;
    }
    ids.clear();
    while (query.next())
        ids.insert(query.value(0).toString());
    return true;
}

bool FetchedIds::remember(const QString &id, QString &error)
{
    QSqlQuery query(m_db.connection());
    query.prepare(
        QStringLiteral("INSERT OR IGNORE INTO fetcheduidls (PopUserName, PopServer, Uidl) VALUES (?, ?, ?)"));
    query.addBindValue(m_user);
    query.addBindValue(m_server);
    query.addBindValue(id);
    if (!query.exec()) {
        error = QStringLiteral("Cannot remember fetched message %1: %2").arg(id, query.lastError().text());
        return false;
    }
    return true;
}

} // namespace Orvo::Mail
