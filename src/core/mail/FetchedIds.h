#pragma once

#include <QSet>
#include <QString>

namespace Orvo::Store {
class Database;
}

namespace Orvo::Mail {

/// UIDLs of stored messages, per account and server, in one of two lists: every message
/// ever stored (for "Skip mail fetched before"), or those stored but not yet known to be
/// deleted on the server (so a fetch cut off before QUIT never stores them twice).
class FetchedIds final {
public:
    enum class List { Fetched, PendingDeletion };

    FetchedIds(Store::Database &db, const QString &user, const QString &server, List list = List::Fetched);

    [[nodiscard]] bool load(QSet<QString> &ids, QString &error);
    [[nodiscard]] bool remember(const QString &id, QString &error);
    [[nodiscard]] bool forget(const QSet<QString> &ids, QString &error);

private:
    QString m_table;
    Store::Database &m_db;
    QString m_user;
    QString m_server;
};

} // namespace Orvo::Mail
