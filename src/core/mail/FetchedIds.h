#pragma once

#include <QSet>
#include <QString>

namespace Orvo::Store {
class Database;
}

namespace Orvo::Mail {

/// The UIDLs of messages already stored, per account and server, for "Skip mail fetched
/// before".
class FetchedIds final {
public:
    FetchedIds(Store::Database &db, const QString &user, const QString &server);

    [[nodiscard]] bool load(QSet<QString> &ids, QString &error);
    [[nodiscard]] bool remember(const QString &id, QString &error);

private:
    Store::Database &m_db;
    QString m_user;
    QString m_server;
};

} // namespace Orvo::Mail
