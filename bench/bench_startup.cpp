// Start-up time to the first painted window: the suite (on the shipped empty data and on a
// data store of 10,000 contacts and 50,000 mail rows) against a bare Qt window of seven tabs
// and a text editor, started alternately in the same run. Wall time from process start to
// the printed "first-window-ms" line, so loading and linking count too.
//   bench_startup [runs]      (needs a display: bench/run uses xvfb-run)
#include "core/store/AliasRegistry.h"
#include "core/store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Resolves a sibling build target from this executable's folder: the benchmark sits one level
// below the build root, so "src/app/OrvoOffice" becomes the executable's folder followed by
// /../src/app/OrvoOffice.
QString binary(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") + name;
}

// Times one launch from just before start() until a chunk of stdout contains "first-window-ms",
// then gives the process up to 10 s to finish. If output ends, or 30 s pass with no output, the
// process is killed and -1 is returned, which median() sorts to the front.
double timedStart(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    while (process.waitForReadyRead(30000)) {
        if (process.readAllStandardOutput().contains("first-window-ms")) {
            const double ms = timer.nsecsElapsed() / 1e6;
            process.waitForFinished(10000);
            return ms;
        }
    }
    process.kill();
    process.waitForFinished();
    return -1;
}

// Takes the element at size()/2 of the sorted copy: for 10 runs that is index 5, the upper of the
// two middle values. An empty list gives -1, the same value a failed launch records.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// Builds a program folder whose Data store holds the given number of generated contacts and mails.
// Returns false, with error set, if the store cannot be created or opened.
bool makeProgramFolder(const QString &root, int contacts, int mails, QString &error)
{
    const QString data = root + QStringLiteral("/Data");
    if (!Orvo::Store::Database::createEmpty(data, error))
        return false;
    Orvo::Store::Database db;
    if (!db.openFolder(data, error))
        return false;
    QSqlQuery query(db.connection());
    // All inserts go into one transaction committed at the end, so the 60,000 rows of the big
    // folder are written together rather than row by row.
    query.exec(QStringLiteral("BEGIN"));
    query.prepare(QStringLiteral("INSERT INTO contacts (RecordNumber, LastName, FirstName, CompanyName, "
                                 "PhoneNumber) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 1; i <= contacts; ++i) {
        query.addBindValue(i);
        // Last names are scattered rather than kept in record order: i = 2 gives (2 * 7919) %
        // 100000 = 15838, so "Name15838". The width of 5 pads smaller values with zeros.
        query.addBindValue(QStringLiteral("Name%1").arg((i * 7919) % 100000, 5, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("First%1").arg(i));
        query.addBindValue(QStringLiteral("Company %1").arg(i % 500));
        // The width of 4 is only a minimum: i = 7 gives "555-0007", while i = 10000 gives
        // "555-10000".
        query.addBindValue(QStringLiteral("555-%1").arg(i, 4, 10, QLatin1Char('0')));
        query.exec();
    }
    query.prepare(QStringLiteral("INSERT INTO email (RecordNum, MailCategory, SenderName, SenderAddress, "
                                 "MailDate, MailTime, Subject) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const QStringList folders = {QStringLiteral("InBox"), QStringLiteral("Sent"), QStringLiteral("Trash")};
    for (int i = 1; i <= mails; ++i) {
        query.addBindValue(i);
        // Folders rotate by i % 3: record 1 goes to Sent, 2 to Trash and 3 to InBox.
        query.addBindValue(folders[i % 3]);
        query.addBindValue(QStringLiteral("Sender %1").arg(i % 900));
        query.addBindValue(QStringLiteral("sender%1@example.org").arg(i % 900));
        // Days run from 01 to 28: i = 27 gives 28, and i = 28 wraps back to 01.
        query.addBindValue(QStringLiteral("2026-11-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("09:30:00"));
        query.addBindValue(QStringLiteral("Subject %1").arg(i));
        query.exec();
    }
    query.exec(QStringLiteral("COMMIT"));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least three runs are made. A missing argument means ten, and a non-numeric one makes atoi
    // return 0, so three.
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 10;
    QTemporaryDir dir;
    QString error;
    const QString emptyRoot = dir.path() + QStringLiteral("/empty");
    const QString bigRoot = dir.path() + QStringLiteral("/big");
    // Both folders live in the temporary directory and are removed with it when main returns.
    if (!makeProgramFolder(emptyRoot, 0, 0, error) || !makeProgramFolder(bigRoot, 10000, 50000, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Each suite variant gets its own config folder, in which an AliasRegistry maps "OrvoData" to
    // that variant's Data folder. The result of setFolder is not checked.
    auto suiteEnv = [&](const QString &root, const QString &config) {
        Orvo::Store::AliasRegistry registry(config);
        QString ignored;
        (void)registry.setFolder(QStringLiteral("OrvoData"), root + QStringLiteral("/Data"), ignored);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVO_CONFIG_DIR"), config);
        env.insert(QStringLiteral("ORVO_PROGRAM_DIR"), root);
        env.insert(QStringLiteral("ORVO_REPORT_STARTUP"), QStringLiteral("exit"));
        return env;
    };
    const QProcessEnvironment emptyEnv = suiteEnv(emptyRoot, dir.path() + QStringLiteral("/config-empty"));
    const QProcessEnvironment bigEnv = suiteEnv(bigRoot, dir.path() + QStringLiteral("/config-big"));
    const QString suite = binary(QStringLiteral("src/app/OrvoOffice"));
    const QString bare = binary(QStringLiteral("bench/bench_startup_bare"));

    std::vector<double> bareTimes, emptyTimes, bigTimes;
    // Each iteration starts bare, then empty, then big, so slow drift in the machine's load
    // affects all three series alike.
    for (int i = 0; i < runs; ++i) {
        bareTimes.push_back(timedStart(bare, QProcessEnvironment::systemEnvironment()));
        emptyTimes.push_back(timedStart(suite, emptyEnv));
        bigTimes.push_back(timedStart(suite, bigEnv));
    }
    const double bareMs = median(bareTimes), emptyMs = median(emptyTimes), bigMs = median(bigTimes);
    std::printf("start-up to first painted window, median of %d runs\n", runs);
    std::printf("  bare Qt window (7 tabs + editor): %8.1f ms\n", bareMs);
    std::printf("  suite, shipped empty data:        %8.1f ms  (%.2fx)\n", emptyMs, emptyMs / bareMs);
    std::printf("  suite, 10,000 contacts + 50,000 mails: %8.1f ms  (%.2fx)\n", bigMs, bigMs / bareMs);
    // Both suite medians must be positive, which rules out a -1 from failed launches, and at most
    // three times the bare median: a bare 200 ms allows 600 ms. The exit code is 0 either way.
    std::printf("goal: within 3x of the bare window: %s\n",
                (emptyMs > 0 && bigMs > 0 && emptyMs <= 3 * bareMs && bigMs <= 3 * bareMs) ? "met"
                                                                                           : "NOT met");
    return 0;
}
