#include "core/store/Database.h"

#include "core/store/SqlErrorText.h"

#include "core/platform/PrivateFiles.h"
#include "core/store/AliasRegistry.h"
#include "core/store/Schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

// The shipped data files are compiled into this static library; a static library's
// resources must be registered by hand before their first use.
static void registerDataResources() { Q_INIT_RESOURCE(data); }

namespace Orvo::Store {

namespace {

// Shared by every Database and by createEmpty, so each connection name is unique within the
// process, even across threads.
QAtomicInt connectionCounter;

QString readResource(const QString &name)
{
    // The static local runs the registration once, on the first read.
    static const bool registered = (registerDataResources(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

FieldInfo fieldFromDeclaration(const QString &name, const QString &declared, bool notNull)
{
    FieldInfo field;
    field.name = name;
    field.required = notNull;
    const QString type = declared.trimmed().toUpper();
    // Declared types are trimmed and upper-cased first, so "varchar(30)" becomes Text of width 30;
    // any type not matched below, such as REAL, is taken as Memo.
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
    if (const auto match = varchar.match(type); match.hasMatch()) {
        field.type = FieldType::Text;
        field.width = match.captured(1).toInt();
    } else if (type == QLatin1String("INTEGER")) {
        field.type = FieldType::Integer;
    } else if (type == QLatin1String("DATE")) {
        field.type = FieldType::Date;
    } else if (type == QLatin1String("TIME")) {
        field.type = FieldType::Time;
    } else if (type == QLatin1String("BOOLEAN")) {
        field.type = FieldType::Boolean;
    } else {
        field.type = FieldType::Memo;
    }
    return field;
}

QStringList resourceLines(const QString &name, int count = -1)
{
    QStringList lines = readResource(name).split(QLatin1Char('\n'));
    // With a count, the lines are cut or padded with empty ones to exactly that many: a 3-line
    // file asked for 150 gets 147 empty lines. Without a count, empty lines are dropped.
    if (count >= 0) {
        while (lines.size() > count)
            lines.removeLast();
        while (lines.size() < count)
            lines.append(QString());
    } else {
        lines.removeAll(QString());
    }
    return lines;
}

} // namespace

const QStringList &Database::tableNames()
{
    static const QStringList names = {
        QStringLiteral("contacts"), QStringLiteral("cbnotes"),  QStringLiteral("calappts"),
        QStringLiteral("caltasks"), QStringLiteral("webmarks"), QStringLiteral("email"),
        QStringLiteral("mailcats"), QStringLiteral("refdocs"),  QStringLiteral("mailaccts")};
    return names;
}

Database::Database()
    : m_connectionName(QStringLiteral("orvo-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database()
{
    {
        // The handle is scoped so that it is released before removeDatabase, which Qt expects of a
        // connection no longer referenced.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool Database::openFolder(const QString &folder, QString &error)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(FileName));
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("Cannot open the data store: %1 does not exist").arg(path);
        return false;
    }
    // The version is read before anything is changed (permissions, journal mode): a file
    // written by a newer program is refused exactly as it was found.
    const int version = Schema::versionOfFile(path, error);
    if (version < 0) {
        error = QStringLiteral("Cannot open the data store %1: %2").arg(path, error);
        return false;
    }
    if (const QString refusal = Schema::refusalOf(version); !refusal.isEmpty()) {
        error = QStringLiteral("Cannot open the data store %1: %2").arg(path, refusal);
        return false;
    }
    // Older versions made these readable by every local user. Best effort: data that
    // belongs to another account (a shared copy) still opens.
    QString ignored;
    // The folder, the file and SQLite's WAL and shared-memory companions are narrowed; failures,
    // such as a companion that does not exist yet, are ignored.
    for (const QString &part : {folder, path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        (void)Platform::PrivateFiles::tighten(part, ignored);
    // Opening again reuses this object's connection instead of adding a second one under the same
    // name.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    // A locked store is retried for up to 10 seconds before a statement fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        error = QStringLiteral("Cannot open the data store %1: %2").arg(path, causeOf(db.lastError()));
        return false;
    }
    QSqlQuery query(db);
    // A full fsync at every commit: what was saved survives a crash or power loss.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
        || !query.exec(QStringLiteral("PRAGMA synchronous=FULL"))) {
        error = QStringLiteral("Cannot open the data store %1: %2").arg(path, causeOf(query.lastError()));
        db.close();
        return false;
    }
    // The tables are checked only after the upgrade, so tables the upgrade adds count as present.
    if (!Schema::upgrade(db, Schema::Start::Existing, error)) {
        error = QStringLiteral("Cannot open the data store %1: %2").arg(path, error);
        db.close();
        return false;
    }
    QStringList present;
    // If this listing fails, present stays empty and the first table is reported missing.
    if (query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        while (query.next())
            present << query.value(0).toString();
    }
    for (const QString &table : tableNames()) {
        if (!present.contains(table)) {
            error = QStringLiteral("Cannot open the data store %1: the table %2 is missing").arg(path, table);
            db.close();
            return false;
        }
    }
    // Cached table infos describe the previous store, so they are cleared.
    m_folder = QDir(folder).absolutePath();
    m_infos.clear();
    return true;
}

bool Database::openAlias(const AliasRegistry &registry, QString &error)
{
    const auto folder = registry.folderOf(QString::fromLatin1(AliasName));
    if (!folder) {
        error = QStringLiteral("The database alias %1 is not registered in %2")
                    .arg(QString::fromLatin1(AliasName), registry.filePath());
        return false;
    }
    return openFolder(*folder, error);
}

bool Database::isOpen() const { return QSqlDatabase::contains(m_connectionName) && connection().isOpen(); }

QSqlDatabase Database::connection() const { return QSqlDatabase::database(m_connectionName, false); }

const TableInfo &Database::tableInfo(const QString &table)
{
    // Each table is described once and then served from the cache until the next successful
    // openFolder.
    auto it = m_infos.find(table);
    if (it != m_infos.end())
        return *it;

    TableInfo info;
    info.name = table;
    QSqlDatabase db = connection();
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid"));
    query.addBindValue(table);
    QList<std::pair<int, QString>> keyParts;
    // A failed query leaves the info with no fields instead of reporting an error.
    if (query.exec()) {
        while (query.next()) {
            const QString name = query.value(0).toString();
            info.fields.append(
                fieldFromDeclaration(name, query.value(1).toString(), query.value(2).toBool()));
            // pk is the column's 1-based position in the primary key and 0 for other columns;
            // sorting by it puts a composite key in declared order, e.g. pk 2 "B" and pk 1 "A"
            // give A, B.
            if (query.value(3).toInt() > 0)
                keyParts.append({query.value(3).toInt(), name});
        }
    }
    std::sort(keyParts.begin(), keyParts.end());
    for (const auto &part : keyParts)
        info.primaryKey << part.second;

    QSqlQuery indexes(db);
    // origin 'c' keeps only indexes made by CREATE INDEX, not those SQLite makes for UNIQUE or
    // PRIMARY KEY constraints.
    indexes.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'c' ORDER BY name"));
    indexes.addBindValue(table);
    if (indexes.exec()) {
        while (indexes.next()) {
            IndexInfo index;
            index.name = indexes.value(0).toString();
            QSqlQuery columns(db);
            columns.prepare(
                QStringLiteral("SELECT name, coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"));
            columns.addBindValue(index.name);
            if (columns.exec()) {
                while (columns.next()) {
                    index.columns << columns.value(0).toString();
                    index.collations << columns.value(1).toString();
                }
            }
            info.indexes.append(index);
        }
    }
    return *m_infos.insert(table, info);
}

bool Database::createEmpty(const QString &folder, QString &error)
{
    if (!Platform::PrivateFiles::makeFolder(folder, error))
        return false;
    const QString path = QDir(folder).filePath(QString::fromLatin1(FileName));
    if (QFileInfo::exists(path)) {
        error = QStringLiteral("Refusing to overwrite the existing data store %1").arg(path);
        return false;
    }
    // SQLite gives its journal and WAL files the database file's permissions: making the
    // file owner-only before SQLite sees it covers all of them.
    if (!Platform::PrivateFiles::createFile(path, error))
        return false;
    // A separate, uniquely named connection, so creating never touches this object's own
    // connection.
    const QString name = QStringLiteral("orvo-create-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = QStringLiteral("Cannot create %1: %2").arg(path, causeOf(db.lastError()));
        } else {
            // The lambda lets each failure return at once, while close() and removeDatabase still
            // run afterwards.
            ok = [&] {
                if (!Schema::upgrade(db, Schema::Start::Empty, error)) {
                    error = QStringLiteral("Cannot create the empty data: %1").arg(error);
                    return false;
                }
                // The setup record and the mail categories go in together: any failure before
                // commit rolls both back when the transaction leaves scope.
                Transaction transaction(db);
                QSqlQuery insert(db);
                insert.prepare(
                    QStringLiteral("INSERT INTO refdocs (RecordName, Memo1) VALUES ('SetupRecord', ?)"));
                insert.addBindValue(
                    resourceLines(QStringLiteral("settings-record.txt"), 150).join(QStringLiteral("\r\n")));
                if (!insert.exec()) {
                    error = causeOf(insert.lastError());
                    return false;
                }
                for (const QString &folderName : resourceLines(QStringLiteral("mailcats.txt"))) {
                    insert.prepare(QStringLiteral("INSERT INTO mailcats (CategoryName) VALUES (?)"));
                    // Each category name is trimmed, so a trailing carriage return from a CRLF
                    // resource does not end up in the name.
                    insert.addBindValue(folderName.trimmed());
                    if (!insert.exec()) {
                        error = causeOf(insert.lastError());
                        return false;
                    }
                }
                return transaction.commit(error);
            }();
            db.close();
        }
    }
    // The connection's handle has left its scope above, so the name can be removed here.
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        QFile::remove(path);
    return ok;
}

Transaction::Transaction(QSqlDatabase db, bool immediate) : m_db(std::move(db))
{
    QSqlQuery query(m_db);
    // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write; if BEGIN
    // fails, the transaction stays inactive.
    m_active = query.exec(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

Transaction::~Transaction()
{
    // A transaction that started and was never committed is rolled back here.
    if (m_active) {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("ROLLBACK"));
    }
}

bool Transaction::commit(QString &error)
{
    if (!m_active) {
        error = QStringLiteral("No transaction to commit: %1").arg(causeOf(m_db.lastError()));
        return false;
    }
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("COMMIT"))) {
        error = QStringLiteral("Cannot save: %1").arg(causeOf(query.lastError()));
        return false; // the destructor rolls back
    }
    // Marked inactive only after a successful COMMIT, so the destructor never rolls back committed
    // work.
    m_active = false;
    return true;
}

} // namespace Orvo::Store
