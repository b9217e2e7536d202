// Importing an mbox of 10,000 messages, from the command in the e-mail page to the rows
// shown in its list and the summary said, side by side with Python's mailbox reading the
// same file (every message's From, Subject and Date, the least a mail program reads to list
// it). Rounds alternate; a fresh program folder for each of ours, since the same file is
// never stored twice; medians of wall and processor time (both threads of ours; the
// interpreter's own, without its start-up), the longest stall of the window's event loop
// and the load average are printed.
// Usage: bench_mailimport [rounds [messages]]   (run under QT_QPA_PLATFORM=offscreen)
#include "LoadAverage.h"
#include "StallMeter.h"
#include "core/mail/MailFileReader.h"
#include "support/ProgramFixture.h"
#include "ui/mail/TEmailPage.h"
#include "ui/widgets/DbGrid.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace Orvo;
using Orvo::Bench::loadAverage;
using Orvo::Bench::StallMeter;

namespace {

/// An archive such as a mail program exports: text messages of about 2 KB, one in ten with
/// "From " lines in its body (quoted, as mboxrd writes them), one in twenty multipart.
QByteArray archive(int count)
{
    QByteArray out;
    for (int n = 1; n <= count; ++n) {
        const QByteArray address = "u" + QByteArray::number((n * 7919) % 100003) + "@example.org";
        out += "From " + address + " Fri Dec 11 08:30:00 2026\n";
        out += "From: Sender " + QByteArray::number(n) + " <" + address
            + ">\nTo: me@example.org\nSubject: Message " + QByteArray::number(n)
            + "\nDate: Fri, 11 Dec 2026 08:30:00 +0100\nMessage-ID: <" + QByteArray::number(n)
            + "@example.org>\nMIME-Version: 1.0\n";
        if (n % 20 == 0)
            out += "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\n";
        else
            out += "Content-Type: text/plain; charset=utf-8\n\n";
        if (n % 10 == 0)
            out += ">From the minutes of the last meeting:\n";
        for (int line = 0; line < 26; ++line)
            out += "The quick brown fox jumps over the lazy dog, again and again and again.\n";
        if (n % 20 == 0)
            out += "--b\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: "
                   "base64\n\nAAECAwQF\n--b--\n";
        out += "\n";
    }
    return out;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figures {
    double wallMs = 0;
    double cpuMs = 0;
    double stallMs = 0;
};

/// One import through the page of a fresh program folder.
std::optional<Figures> ours(const QString &mbox, int count)
{
    Test::ProgramFixture fixture;
    if (!fixture.isValid())
        return std::nullopt;
    Ui::TEmailPage page(fixture.context());
    page.resize(1000, 700);
    page.show();
    auto *tree = page.findChild<QTreeWidget *>(QStringLiteral("MlTreeView"));
    auto *list = page.findChild<Ui::DbGrid *>(QStringLiteral("MlDBListView"));
    tree->setCurrentItem(
        tree->findItems(QStringLiteral("InBox"), Qt::MatchExactly | Qt::MatchRecursive).value(0));
    QApplication::processEvents();
    fixture.prompter.files << mbox;

    StallMeter stalls;
    stalls.start();
    Figures figures;
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer poll;
    const double cpuBefore = processorSeconds();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Done when the summary is said and the list shows the rows.
        if (fixture.prompter.shown.size() >= 2 && list->model().rowCount() == count) {
            figures.wallMs = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    });
    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        poll.start(1);
        page.findChild<QAction *>(QStringLiteral("MlMiImportMbox"))->trigger();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    figures.cpuMs = (processorSeconds() - cpuBefore) * 1000;
    figures.stallMs = stalls.stop();
    if (figures.wallMs == 0) {
        std::fprintf(stderr, "ours did not finish: %s\n",
                     qPrintable(fixture.prompter.shown.join(QLatin1Char('|'))));
        return std::nullopt;
    }
    return figures;
}

/// Python's mailbox on the same file; its own wall and processor time, without start-up. With
/// `maildir`, it also does the work an import does: every message into a file of its own (a
/// Maildir, written as Python writes one) and the files flushed to disk once at the end.
std::optional<Figures> python(const QString &mbox, int count, const QString &maildir = {})
{
    QStringList arguments{QStringLiteral("-c"), QStringLiteral(R"(
import os, sys, time, mailbox
wall, cpu = time.perf_counter(), time.process_time()
box = mailbox.Maildir(sys.argv[2], create=True) if len(sys.argv) > 2 else None
n = 0
for message in mailbox.mbox(sys.argv[1]):
    message.get_from(); message['from']; message['subject']; message['date']
    if box is not None:
        box.add(message)
    n += 1
if box is not None:
    os.sync()
print(n, (time.perf_counter() - wall) * 1000, (time.process_time() - cpu) * 1000)
)"),
                          mbox};
    if (!maildir.isEmpty())
        arguments << maildir;
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return std::nullopt;
    const QStringList parts =
        QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (parts.size() != 3 || parts[0].toInt() != count) {
        std::fprintf(stderr, "python read %s messages\n", qPrintable(parts.value(0)));
        return std::nullopt;
    }
    return Figures{parts[1].toDouble(), parts[2].toDouble(), 0};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    QTemporaryDir dir;
    const QString mbox = dir.filePath(QStringLiteral("archive.mbox"));
    {
        QFile file(mbox);
        const QByteArray bytes = archive(count);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    std::printf("bench_mailimport: mbox of %d messages (%lld bytes); %d rounds; load before: %s\n", count,
                QFile(mbox).size(), rounds, qPrintable(loadAverage()));
    const bool havePython = QFile::exists(QStringLiteral("/usr/bin/python3"));
    QList<double> ourWall, ourCpu, ourStall, pyWall, pyCpu, pyStoreWall, pyStoreCpu, readWall;
    QFile source(mbox);
    const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    for (int round = 0; round < rounds; ++round) {
        const std::optional<Figures> mine = ours(mbox, count);
        if (!mine)
            return 1;
        ourWall << mine->wallMs;
        ourCpu << mine->cpuMs;
        ourStall << mine->stallMs;
        // The peer reports nothing where Python is missing; ours still runs.
        Figures peer;
        if (const std::optional<Figures> run = havePython ? python(mbox, count) : std::nullopt) {
            peer = *run;
            pyWall << peer.wallMs;
            pyCpu << peer.cpuMs;
        }
        Figures storing;
        const QString maildir = dir.filePath(QStringLiteral("maildir%1").arg(round));
        if (const std::optional<Figures> run = havePython ? python(mbox, count, maildir) : std::nullopt) {
            storing = *run;
            pyStoreWall << storing.wallMs;
            pyStoreCpu << storing.cpuMs;
        }
        // Secondary: the reading alone (GMime through the mbox, the rows' fields), nothing stored.
        QElapsedTimer reading;
        reading.start();
        QList<QByteArray> messages;
        QList<Mail::MessageFields> fields;
        QString error;
        if (!Mail::MailFileReader::readMbox(bytes, QStringLiteral("archive.mbox"), messages, error, {},
                                            &fields)
            || messages.size() != count)
            return 1;
        readWall << double(reading.nsecsElapsed()) / 1e6;
        std::printf(
            "  round %d: ours %.0f ms wall, %.0f ms processor, longest stall %.1f ms; python %.0f ms wall, "
            "%.0f ms processor; python storing %.0f ms wall, %.0f ms processor\n",
            round + 1, mine->wallMs, mine->cpuMs, mine->stallMs, peer.wallMs, peer.cpuMs, storing.wallMs,
            storing.cpuMs);
        std::fflush(stdout);
    }
    std::printf("median: ours %.0f ms wall, %.0f ms processor (longest stall %.1f ms); python's mailbox %.0f "
                "ms wall, "
                "%.0f ms processor; ratio (python / ours) %.2fx wall, %.2fx processor; load after: %s\n",
                median(ourWall), median(ourCpu), median(ourStall), median(pyWall), median(pyCpu),
                median(pyWall) / std::max(1.0, median(ourWall)),
                median(pyCpu) / std::max(1.0, median(ourCpu)), qPrintable(loadAverage()));
    std::printf(
        "the same work (python's mailbox reading and storing each message in a file of its own, "
        "one flush): %.0f ms wall, %.0f ms processor; ratio (python / ours) %.2fx wall, %.2fx processor\n",
        median(pyStoreWall), median(pyStoreCpu), median(pyStoreWall) / std::max(1.0, median(ourWall)),
        median(pyStoreCpu) / std::max(1.0, median(ourCpu)));
    std::printf("secondary, the reading alone: ours %.0f ms (%.2fx python's whole run)\n", median(readWall),
                median(pyWall) / std::max(1.0, median(readWall)));
    return 0;
}
