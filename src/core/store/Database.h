#pragma once

#include "core/store/TableInfo.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

namespace Orvo::Store {

class AliasRegistry;

/// One SQLite connection to the suite's database file. Each thread that touches the data
/// opens its own Database on the same folder; SQLite's write-ahead log lets them share it.
/// Every write goes through a transaction, so a crash or a full disk never leaves half a row.
class Database final {
public:
    static constexpr auto AliasName = "OrvoData";
    static constexpr auto FileName = "orvodata.sqlite";
    /// The tables every copy of the data must have.
    static const QStringList &tableNames();

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /// Opens the database in `folder`, takes other users' permissions off it and brings its
    /// schema up to date (Schema::upgrade); refuses a missing file, a file that is not a
    /// database, one written by a newer program and one that lacks any of the nine tables.
    [[nodiscard]] bool openFolder(const QString &folder, QString &error);
    /// Opens the folder that the alias "OrvoData" names in the registry.
    [[nodiscard]] bool openAlias(const AliasRegistry &registry, QString &error);
    bool isOpen() const;
    QString folder() const { return m_folder; }

    QSqlDatabase connection() const;
    /// The table's fields, keys and named indexes, read once from the catalogue.
    const TableInfo &tableInfo(const QString &table);

    /// Builds a new, empty database in `folder`, owner-only, through every schema step, with
    /// the shipped settings record and mail folders. Refuses to touch an existing file.
    [[nodiscard]] static bool createEmpty(const QString &folder, QString &error);

private:
    QString m_connectionName;
    QString m_folder;
    QHash<QString, TableInfo> m_infos;
};

/// Runs a scope's statements as one transaction: committed by commit(), rolled back when
/// the scope is left without it. `immediate` takes the write lock at once, so a
/// read-modify-write (a counter) cannot interleave with another connection.
class Transaction final {
public:
    explicit Transaction(QSqlDatabase db, bool immediate = false);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    [[nodiscard]] bool commit(QString &error);

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

} // namespace Orvo::Store
