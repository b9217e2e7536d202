#include "core/store/Schema.h"

#include "core/store/SqlErrorText.h"

#include "core/store/Database.h"

#include <QDir>
#include <QFile>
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

/// The steps in order. A gap or a duplicate in the numbering is a build mistake: the list
/// then stops before it, so no database is ever moved past a step it did not run.
const QList<Step> &steps()
{
    static const QList<Step> list = [] {
        registerSchemaResources();
        QList<Step> found;
        const QDir folder(QStringLiteral(":/data/migrations"));
        const QStringList names = folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            bool numbered = false;
            const int version = name.section(QLatin1Char('-'), 0, 0).toInt(&numbered);
            if (!numbered || version != found.size() + 1)
                break;
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                break;
            found.append({version, name, QString::fromUtf8(file.readAll())});
        }
        return found;
    }();
    return list;
}

bool hasTables(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' LIMIT 1"))
        && query.next();
}

} // namespace

int Schema::currentVersion() { return int(steps().size()); }

int Schema::versionOf(QSqlDatabase db, QString &error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        error = QStringLiteral("Cannot read the data version: %1").arg(causeOf(query.lastError()));
        return -1;
    }
    return query.value(0).toInt();
}

bool Schema::upgrade(QSqlDatabase db, Start start, QString &error)
{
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
            error =
                QStringLiteral("This data was written by a newer version of Orvo Office (data version %1; "
                               "this program knows up to %2). Open it with the newer version.")
                    .arg(version)
                    .arg(target);
            return false;
        }
        if (version == target)
            return true;
        const Step &step = steps().at(version);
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
