/*
 * Runs one efax process per fax session and turns its output into progress texts and a final
 * FaxOutcome. start() clears the per-session state and launches the process. readOutput() splits
 * the merged output into lines and uses them four ways: it keeps each line for the result text,
 * collects received page files, counts sent pages and records the remote ID, and emits a status
 * for each line that has one. For a reception, a watcher on the page folder reports pages as their
 * files appear. onFinished(), or onError() when efax never started, builds the outcome and passes
 * it to finish(), which drops the watcher and the process and emits ended.
 */
#include "core/fax/EfaxEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace Orvo::Fax {

namespace {

// efax prefixes each message with "efax: mm:ss " (and sometimes fractions of a second).
QString messageOf(const QString &line)
{
    // The fraction group is optional, so "efax: 0:12 .34 dialing T555" and "efax: 0:12 dialing
    // T555" both come out as "dialing T555"; a line without the prefix is only trimmed.
    static const QRegularExpression prefix(QStringLiteral(R"(^efax:\s+\d+:\d+\s+(?:\.\d+\s+)?)"));
    QString message = line;
    message.remove(prefix);
    return message.trimmed();
}

// The verbose levels: errors, warnings, session progress, negotiation and modem responses
// (the responses tell "no answer" from "no dial tone").
const QString Verbosity = QStringLiteral("ewinc");

// Time a hung-up efax gets to restore the modem before it is killed.
constexpr int CancelGraceMs = 5000;

} // namespace

EfaxEngine::EfaxEngine(QObject *parent) : FaxEngine(parent) {}

EfaxEngine::~EfaxEngine()
{
    // Signals are disconnected before the kill, so nothing the dying process emits reaches the
    // engine while it is being destroyed; the wait is bounded at two seconds.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

// m_process is set from start() until finish() clears it, and being a QPointer it also reads null
// once the process object is gone.
bool EfaxEngine::isRunning() const { return m_process != nullptr; }

void EfaxEngine::startSend(const SendRequest &request)
{
    QStringList arguments{QStringLiteral("-d"), request.device, QStringLiteral("-o1")};
    // The station identifier and the header are passed only when set, each as an option followed
    // by its value.
    if (!request.stationId.isEmpty())
        arguments << QStringLiteral("-l") << request.stationId;
    if (!request.header.isEmpty())
        arguments << QStringLiteral("-h") << request.header;
    // efax takes the number and the files last.
    arguments << QStringLiteral("-v") << Verbosity << QStringLiteral("-t") << request.dial << request.files;
    // start() ignores the call while a session is running, so a second send emits neither progress
    // nor ended.
    start(arguments);
}

void EfaxEngine::startReceive(const ReceiveRequest &request)
{
    QStringList arguments{QStringLiteral("-d"), request.device, QStringLiteral("-o1")};
    if (!request.stationId.isEmpty())
        arguments << QStringLiteral("-l") << request.stationId;
    // Answer on the first ring, take one call, then end.
    arguments << QStringLiteral("-v") << Verbosity << QStringLiteral("-iS0=1") << QStringLiteral("-w")
              << QStringLiteral("-r") << request.pagePrefix;
    start(arguments);
    // Pages are watched only while a process is held after start(); with none held, no session
    // runs and no watcher is made.
    if (m_process)
        watchPages(request.pagePrefix);
}

void EfaxEngine::watchPages(const QString &pagePrefix)
{
    // The counter restarts at zero, and the watcher replaces any earlier one along with its
    // connection.
    m_pagePrefix = pagePrefix;
    m_pagesArriving = 0;
    m_pageWatcher = std::make_unique<QFileSystemWatcher>();
    connect(m_pageWatcher.get(), &QFileSystemWatcher::directoryChanged, this, &EfaxEngine::checkPages);
    // The folder of the prefix is watched, not the files: "/var/fax/rx/FAX" watches "/var/fax/rx",
    // where the page files will appear.
    m_pageWatcher->addPath(QFileInfo(pagePrefix).absolutePath());
}

void EfaxEngine::checkPages()
{
    // efax names the pages PREFIX.001, PREFIX.002, ... and starts each file as its page begins.
    while (QFileInfo::exists(
        QStringLiteral("%1.%2").arg(m_pagePrefix).arg(m_pagesArriving + 1, 3, 10, QLatin1Char('0')))) {
        // Several pages that appear between two notifications are each reported; with a count of 6
        // the next name checked is "PREFIX.007".
        ++m_pagesArriving;
        emit progress(tr("Receiving page %1").arg(m_pagesArriving));
    }
}

void EfaxEngine::start(const QStringList &arguments)
{
    if (m_process)
        return;
    // Every per-session collection and flag is reset here, so nothing from the last call leaks
    // into this call's outcome.
    m_pending.clear();
    m_output.clear();
    m_pages.clear();
    m_pagesSent = 0;
    m_remoteId.clear();
    m_cancelled = false;
    m_process = new QProcess(this);
    // Merged channels let readAll() pick up efax's messages whichever stream it writes them to.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // The connections are made before the process starts, so no early output or failure is missed.
    connect(m_process, &QProcess::readyRead, this, &EfaxEngine::readOutput);
    connect(m_process, &QProcess::finished, this, &EfaxEngine::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &EfaxEngine::onError);
    emit progress(tr("Initializing modem"));
    m_process->start(m_program, arguments);
}

void EfaxEngine::cancel()
{
    // A second cancel, or one with no session, does nothing.
    if (!m_process || m_cancelled)
        return;
    m_cancelled = true;
    emit progress(tr("Cancelling"));
    // SIGTERM lets efax hang up and reset the modem; a stuck one is killed a little later.
    m_process->terminate();
    // The timer's context is the process itself, so if finish() deletes it first the timer is
    // dropped; the QPointer copy is checked as well.
    QTimer::singleShot(CancelGraceMs, m_process, [process = m_process] {
        if (process)
            process->kill();
    });
}

void EfaxEngine::readOutput()
{
    // This also runs from onFinished(), where the process is still held; once finish() has cleared
    // it there is nothing to read.
    if (!m_process)
        return;
    // A line cut between two reads stays in m_pending until its newline arrives, e.g. "efax: 0:01
    // dia" then "ling T555\n".
    m_pending += m_process->readAll();
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        // Blank lines are neither kept nor parsed.
        if (line.isEmpty())
            continue;
        // Every kept line feeds resultFor() and brokenCallText() once the process ends.
        m_output << line;
        const QString page = receivedPage(line);
        if (!page.isEmpty())
            m_pages << page;
        if (isPageSent(line))
            ++m_pagesSent;
        const QString id = remoteId(line);
        if (!id.isEmpty())
            m_remoteId = id;
        const QString status = statusFor(line);
        if (!status.isEmpty())
            emit progress(status);
    }
}

void EfaxEngine::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // The output still unread is drained first; a last line with no newline gets one, so it is
    // parsed like the others.
    readOutput();
    if (!m_pending.isEmpty()) {
        m_pending.append('\n');
        readOutput();
    }
    FaxOutcome outcome;
    outcome.cancelled = m_cancelled;
    outcome.pageFiles = m_pages;
    // A send counts its "sent ->" lines and a reception its received page files; the outcome's
    // count is their sum.
    outcome.pages = m_pagesSent + int(m_pages.size());
    outcome.remoteId = m_remoteId;
    // The order matters: our own cancel wins over a crash, and both win over the exit code, which
    // for a terminated efax would otherwise read as a broken call.
    if (m_cancelled) {
        outcome.text = tr("Fax cancelled");
    } else if (status == QProcess::CrashExit) {
        outcome.text = tr("The fax program stopped unexpectedly");
    } else {
        // Only a normal exit with code 0 counts as success.
        outcome.ok = exitCode == 0;
        outcome.text = resultFor(exitCode, m_output);
    }
    finish(outcome);
}

void EfaxEngine::onError(QProcess::ProcessError error)
{
    // FailedToStart is the only error with no finished() after it, so only then is the outcome
    // built here, with ok false and no pages.
    if (error != QProcess::FailedToStart)
        return; // a crash or a signal also ends in finished()
    FaxOutcome outcome;
    outcome.text =
        tr("The fax program could not be started: %1").arg(m_process ? m_process->errorString() : QString());
    finish(outcome);
}

void EfaxEngine::finish(const FaxOutcome &outcome)
{
    // The watcher goes first so no page progress follows ended; deleteLater is used because
    // finish() can run inside the process's own finished signal.
    m_pageWatcher.reset();
    if (m_process) {
        m_process->disconnect(this);
        m_process->deleteLater();
        m_process = nullptr;
    }
    emit ended(outcome);
}

QString EfaxEngine::statusFor(const QString &line)
{
    // The checks run in order and the first match wins; the remote ID is tested before the
    // training, page and error lines.
    const QString message = messageOf(line);
    static const QRegularExpression pageOf(QStringLiteral(R"((\d+) of (\d+)\]$)"));
    if (message.startsWith(QLatin1String("opened ")))
        return tr("Initializing modem");
    if (message.startsWith(QLatin1String("dialing ")))
        return tr("Dialing %1").arg(message.mid(8));
    if (message == QLatin1String("waiting for activity"))
        return tr("Waiting for a call");
    if (message == QLatin1String("activity detected"))
        return tr("Incoming call");
    if (message == QLatin1String("fax call answered"))
        return tr("Answering");
    if (message == QLatin1String("connected"))
        return tr("Connected");
    if (const QString id = remoteId(line); !id.isEmpty())
        return tr("Remote ID: %1").arg(id);
    if (message.startsWith(QLatin1String("received CFR"))
        || message.startsWith(QLatin1String("received TCF")))
        return tr("Training passed");
    if (message.startsWith(QLatin1String("header:["))) {
        // A header line ending "2 of 5]" gives "Sending page 2 of 5"; without that ending the page
        // count is left out.
        const QRegularExpressionMatch match = pageOf.match(message);
        return match.hasMatch() ? tr("Sending page %1 of %2").arg(match.captured(1), match.captured(2))
                                : tr("Sending page");
    }
    if (isPageSent(line))
        return tr("Page sent");
    if (message.startsWith(QLatin1String("received -> ")))
        return tr("Page received");
    if (message.startsWith(QLatin1String("sent DCN")) || message.startsWith(QLatin1String("received DCN")))
        return tr("Disconnecting");
    // efax's own error lines are shown unchanged.
    if (message.startsWith(QLatin1String("Error: ")))
        return message;
    return {};
}

QString EfaxEngine::resultFor(int exitCode, const QStringList &output)
{
    // said("NO ANSWER") is true when any kept line holds both "response " and the quoted text
    // "\"NO ANSWER\"".
    const auto said = [&output](const char *response) {
        const QString quoted = QLatin1Char('"') + QLatin1String(response) + QLatin1Char('"');
        for (const QString &line : output) {
            if (line.contains(QLatin1String("response ")) && line.contains(quoted))
                return true;
        }
        return false;
    };
    switch (exitCode) {
    case 0:
        return tr("OK");
    case 1:
        return tr("Called fax number was busy");
    case 2:
        // For exit code 2 the modem's answer decides the text, then an open failure; failing both,
        // a generic connect failure.
        if (said("NO ANSWER"))
            return tr("No answer");
        if (said("NO DIALTONE"))
            return tr("No dial tone");
        if (said("NO CARRIER"))
            return tr("Failed to connect to remote fax");
        for (const QString &line : output) {
            if (line.contains(QLatin1String("can't open")))
                return tr("Modem not responding");
        }
        return tr("Failed to connect to remote fax");
    case 3:
    case 5:
        return brokenCallText(exitCode, output);
    case 4:
        return tr("Modem not responding");
    default:
        return tr("Fax failed (code %1)").arg(exitCode);
    }
}

// Only a reception ("fax call answered") counts pages here. If two "received ->" lines came before
// the hang-up, the text is "hung up after page 2".
QString EfaxEngine::brokenCallText(int exitCode, const QStringList &output)
{
    // A caller that drops the line mid-page leaves efax reading a page that never ends; it
    // gives up with a protocol error or stops itself on a signal, either way. Neither is a
    // cancel: ours is told apart before the exit code is read.
    const auto saidLine = [&output](const char *text) {
        // Each line is compared after its timestamp prefix is removed, so only the start of the
        // message matters.
        return std::any_of(output.cbegin(), output.cend(), [text](const QString &line) {
            return messageOf(line).startsWith(QLatin1String(text));
        });
    };
    if (saidLine("fax call answered")) {
        const auto whole = std::count_if(output.cbegin(), output.cend(),
                                         [](const QString &line) { return !receivedPage(line).isEmpty(); });
        if (whole > 0)
            return tr("The sending fax machine hung up after page %1").arg(whole);
        // Before any page a protocol error may be just that (a failed training, say).
        if (exitCode == 5)
            return tr("The sending fax machine hung up before the first page was complete");
    }
    // Exit code 3 without an answered call, or with one but no page, is reported as a protocol
    // error.
    if (exitCode == 3)
        return tr("Fax protocol error");
    // Otherwise efax's own words ("terminating on signal 15").
    for (const QString &line : output) {
        const QString message = messageOf(line);
        if (message.startsWith(QLatin1String("Error: terminating on signal")))
            return tr("The fax program stopped: %1").arg(message.mid(7));
    }
    return tr("The fax program stopped");
}

QString EfaxEngine::receivedPage(const QString &line)
{
    const QString message = messageOf(line);
    static const QLatin1String marker("received -> ");
    // "efax: 1:23 received -> /var/fax/rx/FAX.001" gives "/var/fax/rx/FAX.001".
    return message.startsWith(marker) ? message.mid(marker.size()).trimmed() : QString();
}

QString EfaxEngine::remoteId(const QString &line)
{
    const QString message = messageOf(line);
    static const QLatin1String marker("remote ID ->");
    if (!message.startsWith(marker))
        return {};
    // The identifier is a padded 20-character field; efax may quote it to show the padding.
    QString id = message.mid(marker.size()).trimmed();
    // The size check keeps a lone quote from being taken as a pair; "\"ABC   \"" becomes "ABC".
    if (id.size() >= 2 && id.startsWith(QLatin1Char('"')) && id.endsWith(QLatin1Char('"')))
        id = id.mid(1, id.size() - 2).trimmed();
    return id;
}

bool EfaxEngine::isPageSent(const QString &line)
{
    // The timestamp prefix is removed first, as for every other line test.
    return messageOf(line).startsWith(QLatin1String("sent -> "));
}

} // namespace Orvo::Fax
