#include "core/store/Schema.h"

#include "core/store/SqlErrorText.h"

#include "core/store/Database.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

// The steps are compiled into this static library; its resources must be registered by
// hand before their first use.
static void registerSchemaResources() { Q_INIT_RESOURCE(data); }

namespace Orvo::Store {

namespace {

struct Step {
    int version = 0;
    QString name;
    QString script;
};

struct Steps {
    QList<Step> list;
    QString problem; // why the compiled-in steps cannot be used; empty when they can
};

/// The steps in order. The build refuses a gap or a misnamed file; the same check here
/// keeps a program built some other way from moving a database past a step it never ran.
const Steps &steps()
{
    static const Steps all = [] {
        registerSchemaResources();
        Steps found;
        const QDir folder(QStringLiteral(":/data/migrations"));
        const QStringList names = folder.entryList(QDir::Files, QDir::Name);
        found.problem = Schema::checkStepNames(names);
        if (!found.problem.isEmpty())
            return found;
        for (const QString &name : names) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                found.problem = QStringLiteral("the schema step %1 cannot be read").arg(name);
                found.list.clear();
                return found;
            }
            found.list.append({int(found.list.size()) + 1, name, QString::fromUtf8(file.readAll())});
        }
        return found;
    }();
    return all;
}

bool hasTables(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' LIMIT 1"))
        && query.next();
}

} // namespace

int Schema::currentVersion() { return int(steps().list.size()); }

QStringList Schema::stepNames()
{
    QStringList names;
    for (const Step &step : steps().list)
        names << step.name;
    return names;
}

QString Schema::checkStepNames(const QStringList &names)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-[a-z0-9]+(-[a-z0-9]+)*\\.sql$"));
    QStringList sorted = names;
    sorted.sort();
    int expected = 1;
    for (const QString &name : std::as_const(sorted)) {
        const QRegularExpressionMatch match = form.match(name);
        if (!match.hasMatch())
            return QStringLiteral("the schema step %1 is not named NNNN-what-it-does.sql").arg(name);
        if (match.captured(1).toInt() != expected)
            return QStringLiteral("the schema step %1 should be step %2: the steps are numbered from 0001 "
                                  "without gaps or repeats")
                .arg(name)
                .arg(expected);
        ++expected;
    }
    return {};
}

int Schema::versionOf(QSqlDatabase db, QString &error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        error = QStringLiteral("Cannot read the data version: %1").arg(causeOf(query.lastError()));
        return -1;
    }
    return query.value(0).toInt();
}

int Schema::versionOfFile(const QString &path, QString &error)
{
    static QAtomicInt counter;
    const QString name = QStringLiteral("orvo-version-%1").arg(counter.fetchAndAddRelaxed(1));
    int version = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            error = QStringLiteral("Cannot read the data version: %1").arg(causeOf(db.lastError()));
        else
            version = versionOf(db, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return version;
}

QString Schema::refusalOf(int version)
{
    const int target = currentVersion();
    if (version <= target)
        return {};
    return QStringLiteral("This data was written by a newer version of Orvo Office (data version %1; "
                          "this program knows up to %2). Open it with the newer version.")
        .arg(version)
        .arg(target);
}

bool Schema::upgrade(QSqlDatabase db, Start start, QString &error)
{
    if (!steps().problem.isEmpty()) {
        error = QStringLiteral("This program's schema steps are broken: %1").arg(steps().problem);
        return false;
    }
    const int target = currentVersion();
    for (;;) {
        // The write lock first, then the version: another connection opening the same
        // folder at the same moment waits here and then finds the step already done.
        Transaction transaction(db, true);
        if (!transaction.isActive()) {
            error = QStringLiteral("Cannot upgrade the data: %1").arg(causeOf(db.lastError()));
            return false;
        }
        int version = versionOf(db, error);
        if (version < 0)
            return false;
        if (version == 0 && start == Start::Existing) {
            // Made before versions existed. A file without any table is not the suite's data
            // at all: leave it as it is, and let the caller's check of the tables refuse it.
            if (!hasTables(db))
                return true;
            version = 1;
        }
        if (version > target) {
            error = refusalOf(version);
            return false;
        }
        if (version == target)
            return true;
        const Step &step = steps().list.at(version);
        if (!runScript(db, step.script, error)) {
            error = QStringLiteral("Cannot upgrade the data to version %1 (%2): %3")
                        .arg(step.version)
                        .arg(step.name, error);
            return false;
        }
        // The pragma takes no bound value; the number is the program's own.
        QSqlQuery stamp(db);
        if (!stamp.exec(QStringLiteral("PRAGMA user_version = %1").arg(step.version))) {
            error = QStringLiteral("Cannot record the data version %1: %2")
                        .arg(step.version)
                        .arg(causeOf(stamp.lastError()));
            return false;
        }
        if (!transaction.commit(error))
            return false;
    }
}

bool Schema::runScript(QSqlDatabase db, const QString &script, QString &error)
{
    QString statement;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        statement += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                error = causeOf(query.lastError());
                return false;
            }
            statement.clear();
        }
    }
    return true;
}

} // namespace Orvo::Store
