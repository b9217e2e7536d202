// Fetching 2000 messages of about 5 KB from one dovecot, side by side with curl retrieving
// the same messages over one connection, each into a file. Our fetch stores a row and a
// file for each message and, by default, deletes it on the server once both are on disk.
#include "core/mail/MailFetchJob.h"
#include "core/store/TDataMod.h"
#include "support/MailRig.h"
#include "support/ProgramFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Orvo;

namespace {

constexpr int MessageCount = 2000;

QByteArray message(int i)
{
    QByteArray raw = QStringLiteral("From: Sender %1 <sender%1@example.org>\r\nTo: orvo@example.org\r\n"
                                    "Subject: Message number %1\r\nDate: Fri, 11 Dec 2026 08:%2:00 +0000\r\n"
                                    "Message-ID: <%1@bench.example>\r\n\r\n")
                         .arg(i)
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .toUtf8();
    const QByteArray line = "The quick brown fox jumps over the lazy dog, again and again and again.\r\n";
    while (raw.size() < 5000)
        raw += line;
    return raw;
}

bool seed(Test::PopRig &pop)
{
    for (int i = 1; i <= MessageCount; ++i) {
        if (!pop.addMessage(message(i)))
            return false;
    }
    return true;
}

double curlRate(Test::PopRig &pop, bool deleteAfter)
{
    QTemporaryDir out;
    QProcess curl;
    const QString login = Test::PopRig::user() + ":" + Test::PopRig::password();
    const QString all = QStringLiteral("pop3://%1/[1-%2]").arg(pop.server()).arg(MessageCount);
    QStringList arguments{"-s", "-u", login, all, "-o", out.path() + "/m#1"};
    if (deleteAfter)
        arguments << "--next"
                  << "-s"
                  << "-u" << login << "-X"
                  << "DELE"
                  << "-I" << all;
    QElapsedTimer timer;
    timer.start();
    curl.start("curl", arguments);
    curl.waitForFinished(600000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const int files = int(QDir(out.path()).entryList(QDir::Files).size());
    if (curl.exitCode() != 0 || files != MessageCount) {
        std::fprintf(stderr, "curl failed: exit %d, %d files\n", curl.exitCode(), files);
        return 0;
    }
    return MessageCount / seconds;
}

double ourRate(Test::PopRig &pop, bool leaveOnServer)
{
    Test::ProgramFixture fixture;
    Mail::FetchRequest request;
    request.dataFolder = fixture.dataFolder();
    request.mailFolder = fixture.context().path("Mail/");
    request.server = pop.server();
    request.user = Test::PopRig::user();
    request.password = Test::PopRig::password();
    request.leaveOnServer = leaveOnServer;
    Mail::MailFetchJob job(request);
    QString error;
    bool ok = false;
    QObject::connect(&job, &Mail::MailFetchJob::finished, [&](bool done, const QString &text) {
        ok = done;
        error = text;
    });
    QElapsedTimer timer;
    timer.start();
    job.run();
    const double seconds = timer.nsecsElapsed() / 1e9;
    QSqlQuery count(fixture.data().db().connection());
    count.exec("SELECT COUNT(*) FROM email");
    count.next();
    const int rows = count.value(0).toInt();
    const int files = int(QDir(fixture.context().path("Mail")).entryList(QDir::Files).size());
    if (!ok || rows != MessageCount || files != MessageCount) {
        std::fprintf(stderr, "fetch failed: %s; %d rows, %d files\n", qPrintable(error), rows, files);
        return 0;
    }
    return MessageCount / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Test::PopRig pop;
    QString error;
    if (!pop.start(error) || !seed(pop)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The machine is shared: each side runs twice, alternating, and keeps its best.
    double curl = 0, kept = 0;
    for (int round = 0; round < 2; ++round) {
        curl = std::max(curl, curlRate(pop, false));
        kept = std::max(kept, ourRate(pop, true));
    }
    const double curlDeleting = curlRate(pop, true);
    const bool curlEmptied = pop.messages().isEmpty();
    if (!seed(pop))
        return 1;
    const double deleted = ourRate(pop, false);
    const bool emptied = pop.messages().isEmpty();
    std::printf("bench_mail: %d messages of ~5 KB from dovecot over one connection (best of 2)\n",
                MessageCount);
    std::printf("  curl, each into a file:                        %7.0f messages/s\n", curl);
    std::printf("  Orvo, row + file, left on server:              %7.0f messages/s (%3.0f%% of curl)\n", kept,
                curl > 0 ? 100 * kept / curl : 0);
    std::printf("  curl, each into a file, then DELE all + QUIT:  %7.0f messages/s\n", curlDeleting);
    std::printf("  Orvo, row + file, DELE after storing + QUIT:   %7.0f messages/s (%3.0f%% of curl)\n",
                deleted, curlDeleting > 0 ? 100 * deleted / curlDeleting : 0);
    if (!emptied || !curlEmptied)
        std::printf("  [the server was not emptied by the deleting runs]\n");
    return curl > 0 && kept > 0 && deleted > 0 && emptied && curlEmptied ? 0 : 1;
}
