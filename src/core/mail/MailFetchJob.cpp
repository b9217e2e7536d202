#include "core/mail/MailFetchJob.h"

#include "core/mail/FetchedIds.h"
#include "core/mail/MailStore.h"
#include "core/mail/PopSession.h"
#include "core/mail/ServerAddress.h"
#include "core/mail/SpamSurvey.h"
#include "core/store/Database.h"
#include "core/store/SettingsRecord.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <memory>
#include <thread>

namespace Orvo::Mail {

namespace {
// Retrieval waits while this much has arrived but is not yet stored.
constexpr qint64 MaxPendingBytes = 32 * 1024 * 1024;
} // namespace

void MailFetchJob::storeQueued(StoreQueue &queue, const QHash<int, QString> &ids)
{
    const auto fail = [&queue](const QString &error) {
        {
            std::lock_guard lock(queue.mutex);
            queue.failed = true;
            queue.error = error;
        }
        queue.changed.notify_all();
    };
    QString error;
    Store::Database db;
    if (!db.openFolder(m_request.dataFolder, error))
        return fail(error);
    Store::SettingsRecord settings(db);
    if (!settings.load(error))
        return fail(error);
    MailStore store(db, settings, m_request.mailFolder);
    FetchedIds fetched(db, m_request.user, m_request.server);
    FetchedIds pending(db, m_request.user, m_request.server, FetchedIds::List::PendingDeletion);
    for (;;) {
        QList<StoreQueue::Message> batch;
        {
            std::unique_lock lock(queue.mutex);
            queue.changed.wait(lock, [&queue] { return !queue.pending.isEmpty() || queue.producerDone; });
            if (queue.pending.isEmpty())
                return;
            batch.swap(queue.pending);
            queue.pendingBytes = 0;
        }
        queue.changed.notify_all();
        QList<QByteArray> messages;
        for (const StoreQueue::Message &message : std::as_const(batch))
            messages << message.raw;
        // In the same transaction as the rows: a message is stored exactly when its id is.
        const auto rememberIds = [&](QString &idError) {
            for (const StoreQueue::Message &message : std::as_const(batch)) {
                if (!ids.contains(message.n))
                    continue;
                if (m_request.skipFetched && !fetched.remember(ids.value(message.n), idError))
                    return false;
                if (!m_request.leaveOnServer && !pending.remember(ids.value(message.n), idError))
                    return false;
            }
            return true;
        };
        QList<qint64> numbers;
        if (!store.storeAll(messages, QStringLiteral("InBox"), numbers, error, rememberIds))
            return fail(error);
        m_stored += int(numbers.size());
        m_report->addStored(int(numbers.size()));
        {
            std::lock_guard lock(queue.mutex);
            for (const StoreQueue::Message &message : std::as_const(batch))
                queue.stored << message.n;
        }
    }
}

MailFetchJob::MailFetchJob(const FetchRequest &request, TransferReport *report)
    : m_request(request), m_report(report ? report : &m_ownReport)
{
    qRegisterMetaType<ServerCertificate>();
}

void MailFetchJob::run()
{
    QString error;
    const bool ok = fetch(error);
    m_report->setPercent(0);
    emit finished(ok, ok ? QString() : error);
}

void MailFetchJob::reportRejectedCertificate(const QString &reason, bool changed)
{
    // Read here, in the worker, so the window never waits on the network to show it.
    const ServerAddress address = ServerAddress::parse(m_request.server, PopSession::DefaultPort);
    QString probeError;
    const std::optional<ServerCertificate> certificate =
        probeCertificate(QStringLiteral("pop3"), address.host, address.port,
                         address.port == PopSession::TlsPort, 15000, probeError);
    if (certificate)
        emit certificateRejected(*certificate, reason, changed);
}

/// One fetch's state, handed from phase to phase.
struct MailFetchJob::Run {
    Store::Database db;
    PopSession::Options options;
    std::unique_ptr<PopSession> session;
    QList<qint64> sizes; // by server number - 1
    QHash<int, QString> ids;
    bool surveying = false;
    SpamSurvey::Lines lines;
    std::unique_ptr<SpamSurvey> survey;
    QSet<int> storedBefore; // stored by an earlier fetch, still on the server
    QList<int> wanted;
    StoreQueue queue;
    std::thread storer;
    QSet<int> spamHere; // found by this session's own test, when the survey could not run beside it
    QSet<int> marked;   // DELE sent on this session
    bool surveyStopped = false;

    ~Run()
    {
        if (storer.joinable()) {
            {
                std::lock_guard lock(queue.mutex);
                queue.producerDone = true;
            }
            queue.changed.notify_all();
            storer.join();
        }
    }
};

bool MailFetchJob::fetch(QString &error)
{
    Run run;
    if (!openSession(run, error))
        return false;
    if (run.sizes.isEmpty()) {
        m_report->setStatus(QString());
        run.session->close();
        return true;
    }
    if (!startSpamSurvey(run, error) || !chooseWanted(run, error))
        return false;
    startStoring(run);
    bool ok = testHeadersHere(run, error);
    // A Cancel during a spam pause retrieves nothing and ends like any other.
    if (ok && !run.surveyStopped && !m_stop)
        ok = retrieveWanted(run, error);
    return endSession(run, ok, error);
}

bool MailFetchJob::openSession(Run &run, QString &error)
{
    if (!run.db.openFolder(m_request.dataFolder, error))
        return false;
    PopSession::Options &options = run.options;
    options.server = m_request.server;
    options.user = m_request.user;
    options.password = m_request.password;
    options.caFile = m_request.caFile;
    options.timeoutSeconds = m_request.timeoutSeconds;
    options.cancel = &m_cancel;
    options.trustedCertificate = m_request.trustedCertificate;
    options.requireTls = m_request.requireTls;
    run.session = std::make_unique<PopSession>(options);

    m_report->setStatus(QStringLiteral("Checking for Messages ..."));
    if (!run.session->list(run.sizes, error)) {
        if (run.session->certificateRejected())
            reportRejectedCertificate(error, run.session->certificateChanged());
        return false;
    }
    if (run.session->encrypted())
        emit encryptedConnection();
    return true;
}

bool MailFetchJob::startSpamSurvey(Run &run, QString &error)
{
    // The spam test reads every header (TOP n 1) on a second session that runs ahead of
    // the retrieval; without spam lines it would learn nothing and is left out. It logs in
    // only once this session has: a server that serves one session at a time (RFC 1939
    // lets it lock the maildrop) must keep the survey out, not the fetch.
    run.surveying = !m_request.spamSubjects.isEmpty() || !m_request.spamAddresses.isEmpty();
    run.lines = {m_request.spamSubjects, m_request.spamAddresses, m_request.spamPauseMs};
    if (run.surveying) {
        run.survey = std::make_unique<SpamSurvey>(run.options, run.lines, m_report, m_stop);
        run.survey->start();
    }
    const bool needIds = m_request.skipFetched || !m_request.leaveOnServer;
    bool haveIds = false;
    if (needIds || run.surveying) {
        // A server without UIDL can still be surveyed, on this session.
        haveIds = run.session->uidl(run.ids, error);
        if (!haveIds && needIds)
            return false;
    }
    m_report->setStatus(QStringLiteral("Examining Messages for Spam ..."));
    if (!haveIds)
        run.survey.reset();
    return true;
}

bool MailFetchJob::chooseWanted(Run &run, QString &error)
{
    FetchedIds fetched(run.db, m_request.user, m_request.server);
    QSet<QString> known;
    if (m_request.skipFetched && !fetched.load(known, error))
        return false;
    // Messages stored by an earlier fetch whose session ended before QUIT are still on the
    // server: they are deleted now, not stored a second time. Those no longer there were
    // deleted by a later QUIT and leave the list.
    if (!m_request.leaveOnServer) {
        FetchedIds pending(run.db, m_request.user, m_request.server, FetchedIds::List::PendingDeletion);
        QSet<QString> pendingIds;
        if (!pending.load(pendingIds, error))
            return false;
        QSet<QString> gone = pendingIds;
        for (auto it = run.ids.cbegin(); it != run.ids.cend(); ++it) {
            if (pendingIds.contains(it.value())) {
                run.storedBefore.insert(it.key());
                gone.remove(it.value());
            }
        }
        if (!pending.forget(gone, error))
            return false;
    }
    for (int n = 1; n <= run.sizes.size(); ++n) {
        if (!run.storedBefore.contains(n) && !(m_request.skipFetched && known.contains(run.ids.value(n))))
            run.wanted << n;
    }
    return true;
}

void MailFetchJob::startStoring(Run &run)
{
    // A second thread stores the messages, in batches of whatever has arrived meanwhile,
    // each with one flush to disk, while this one goes on retrieving. Messages are marked
    // for deletion (DELE) only once stored, after the retrieval: the server applies the
    // marks at QUIT either way, and marking them together costs the server far less.
    // Every message received whole is stored, even when the session fails afterwards.
    run.queue.stored = run.storedBefore.values();
    run.storer = std::thread([this, &run] { storeQueued(run.queue, run.ids); });
}

bool MailFetchJob::testHeadersHere(Run &run, QString &error)
{
    // The status strip shows only the newest text: the spam lines' texts come after this
    // one, which the survey's tests cannot begin before it has the ids.
    m_report->setStatus(QStringLiteral("Opening connection"));
    if (run.survey)
        run.survey->compareWith(run.ids);
    // Without the survey beside it, this session tests every header before it retrieves:
    // asked for all together, the headers cost little more than one round trip.
    if (run.surveying && run.survey && run.survey->unavailable())
        run.survey.reset();
    if (!run.surveying || run.survey)
        return true;
    return run.session->headers(
        int(run.sizes.size()),
        [&](int n, const QByteArray &header) {
            bool spam = false;
            run.surveyStopped = !SpamSurvey::test(
                header, run.lines, m_report, [this] { return m_stop || m_cancel; }, spam);
            if (spam)
                run.spamHere.insert(n);
            return !run.surveyStopped && !m_stop;
        },
        error);
}

bool MailFetchJob::retrieveWanted(Run &run, QString &error)
{
    // A Cancel lets the messages asked for finish; the rest stay on the server for next
    // time. Every message's verdict is awaited, wanted or not, so that all spam is marked.
    const QSet<int> wantedSet(run.wanted.cbegin(), run.wanted.cend());
    int considered = 0;
    int retrieving = 0;
    bool surveyFailed = false;
    StoreQueue &queue = run.queue;
    PopSession::Feed feed;
    feed.next = [&] {
        while (!m_stop && considered < run.sizes.size()) {
            const int n = ++considered;
            SpamSurvey::Verdict found = SpamSurvey::Verdict::Clean;
            if (run.survey)
                found = run.survey->verdict(n);
            else if (run.spamHere.contains(n))
                found = SpamSurvey::Verdict::Spam;
            if (found == SpamSurvey::Verdict::Stopped)
                return 0;
            if (found == SpamSurvey::Verdict::Failed) {
                surveyFailed = true;
                return 0;
            }
            if (found == SpamSurvey::Verdict::Spam || !wantedSet.contains(n))
                continue;
            {
                // The storer keeps up with the line; if it falls behind, asking waits.
                std::unique_lock lock(queue.mutex);
                queue.changed.wait(lock,
                                   [&queue] { return queue.failed || queue.pendingBytes < MaxPendingBytes; });
                if (queue.failed)
                    return 0;
            }
            return n;
        }
        return 0;
    };
    feed.sizeOf = [&run](int n) { return qMax<qint64>(1, run.sizes.at(n - 1)); };
    feed.arriving = [&](int) {
        // The count leaves out the spam known so far: exact once the survey has passed
        // every message, which it does long before the retrieval ends.
        const QSet<int> spamSoFar = run.survey ? run.survey->spam() : run.spamHere;
        const qsizetype toRetrieve = run.wanted.size() - (spamSoFar & wantedSet).size();
        m_report->setStatus(QStringLiteral("Retrieving message %1 of %2").arg(++retrieving).arg(toRetrieve));
        m_report->setPercent(0);
    };
    feed.progress = [&](int n, qint64 received) {
        m_report->setPercent(int(qMin<qint64>(100, received * 100 / qMax<qint64>(1, run.sizes.at(n - 1)))));
    };
    feed.received = [&](int n, QByteArray &message) {
        m_report->setPercent(100);
        {
            std::lock_guard lock(queue.mutex);
            queue.pendingBytes += message.size();
            queue.pending.append({n, std::move(message)});
        }
        queue.changed.notify_all();
    };
    if (!run.session->retrieve(feed, error))
        return false;
    if (surveyFailed) {
        error = run.survey->error();
        return false;
    }
    return true;
}

bool MailFetchJob::markForDeletion(Run &run, QString &error)
{
    QList<int> done;
    {
        std::lock_guard lock(run.queue.mutex);
        done.swap(run.queue.stored);
    }
    // Spam leaves the server whether or not the user keeps mail there.
    QSet<int> toMark = run.survey ? run.survey->spam() : run.spamHere;
    if (!m_request.leaveOnServer)
        toMark.unite(QSet<int>(done.cbegin(), done.cend()));
    QList<int> order = (toMark - run.marked).values();
    std::sort(order.begin(), order.end());
    if (!run.session->remove(order, error))
        return false;
    run.marked.unite(QSet<int>(order.cbegin(), order.cend()));
    return true;
}

bool MailFetchJob::endSession(Run &run, bool ok, QString &error)
{
    {
        std::lock_guard lock(run.queue.mutex);
        run.queue.producerDone = true;
    }
    run.queue.changed.notify_all();
    run.storer.join();
    if (run.queue.failed) {
        error = ok ? run.queue.error : error + QLatin1Char('\n') + run.queue.error;
        ok = false;
    }
    if (!ok) {
        // What was stored may still be marked while the session stands, so that the QUIT
        // that ends it removes those messages from the server.
        QString ignored;
        run.session->setFinishing();
        (void)markForDeletion(run, ignored);
        return false;
    }
    if (!markForDeletion(run, error))
        return false;
    m_report->setStatus(QStringLiteral("Closing connection"));
    run.session->close();
    m_report->setStatus(QStringLiteral("Connection closed"));
    if (m_stop || m_cancel || run.surveyStopped) {
        error = QStringLiteral("Mail transfer canceled");
        return false;
    }
    return true;
}

} // namespace Orvo::Mail
