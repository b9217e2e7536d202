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

bool MailFetchJob::fetch(QString &error)
{
    Store::Database db;
    if (!db.openFolder(m_request.dataFolder, error))
        return false;
    FetchedIds fetched(db, m_request.user, m_request.server);

    PopSession::Options options;
    options.server = m_request.server;
    options.user = m_request.user;
    options.password = m_request.password;
    options.caFile = m_request.caFile;
    options.timeoutSeconds = m_request.timeoutSeconds;
    options.cancel = &m_cancel;

    options.trustedCertificate = m_request.trustedCertificate;
    options.requireTls = m_request.requireTls;
    PopSession session(options);

    m_report->setStatus(QStringLiteral("Checking for Messages ..."));
    QList<qint64> sizes;
    if (!session.list(sizes, error)) {
        if (session.certificateRejected())
            reportRejectedCertificate(error, session.certificateChanged());
        return false;
    }
    if (session.encrypted())
        emit encryptedConnection();
    if (sizes.isEmpty()) {
        m_report->setStatus(QString());
        session.close();
        return true;
    }

    // The spam test reads every header (TOP n 1) on a second session that runs ahead of
    // the retrieval; without spam lines it would learn nothing and is left out. It logs in
    // only once this session has: a server that serves one session at a time (RFC 1939
    // lets it lock the maildrop) must keep the survey out, not the fetch.
    const bool surveying = !m_request.spamSubjects.isEmpty() || !m_request.spamAddresses.isEmpty();
    const SpamSurvey::Lines lines{m_request.spamSubjects, m_request.spamAddresses, m_request.spamPauseMs};
    std::unique_ptr<SpamSurvey> survey;
    if (surveying) {
        survey = std::make_unique<SpamSurvey>(options, lines, m_report, m_stop);
        survey->start();
    }

    QHash<int, QString> ids;
    const bool needIds = m_request.skipFetched || !m_request.leaveOnServer;
    bool haveIds = false;
    if (needIds || surveying) {
        // A server without UIDL can still be surveyed, on this session.
        haveIds = session.uidl(ids, error);
        if (!haveIds && needIds)
            return false;
    }
    m_report->setStatus(QStringLiteral("Examining Messages for Spam ..."));
    if (!haveIds)
        survey.reset();

    QSet<QString> known;
    if (m_request.skipFetched && !fetched.load(known, error))
        return false;
    // Messages stored by an earlier fetch whose session ended before QUIT are still on the
    // server: they are deleted now, not stored a second time. Those no longer there were
    // deleted by a later QUIT and leave the list.
    QSet<int> storedBefore;
    if (!m_request.leaveOnServer) {
        FetchedIds pending(db, m_request.user, m_request.server, FetchedIds::List::PendingDeletion);
        QSet<QString> pendingIds;
        if (!pending.load(pendingIds, error))
            return false;
        QSet<QString> gone = pendingIds;
        for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
            if (pendingIds.contains(it.value())) {
                storedBefore.insert(it.key());
                gone.remove(it.value());
            }
        }
        if (!pending.forget(gone, error))
            return false;
    }
    QList<int> wanted;
    for (int n = 1; n <= sizes.size(); ++n) {
        if (!storedBefore.contains(n) && !(m_request.skipFetched && known.contains(ids.value(n))))
            wanted << n;
    }

    // A second thread stores the messages, in batches of whatever has arrived meanwhile,
    // each with one flush to disk, while this one goes on retrieving. Messages are marked
    // for deletion (DELE) only once stored, after the retrieval: the server applies the
    // marks at QUIT either way, and marking them together costs the server far less.
    // Every message received whole is stored, even when the session fails afterwards.
    StoreQueue queue;
    queue.stored = storedBefore.values();
    std::thread storer([this, &queue, &ids] { storeQueued(queue, ids); });
    // Spam found by this session's own test, when the survey could not run beside it.
    QSet<int> spamHere;
    QSet<int> marked; // DELE sent on this session
    const auto deleteStored = [&](QString &deleteError) {
        QList<int> done;
        {
            std::lock_guard lock(queue.mutex);
            done.swap(queue.stored);
        }
        // Spam leaves the server whether or not the user keeps mail there.
        QSet<int> toMark = survey ? survey->spam() : spamHere;
        if (!m_request.leaveOnServer)
            toMark.unite(QSet<int>(done.cbegin(), done.cend()));
        QList<int> order = (toMark - marked).values();
        std::sort(order.begin(), order.end());
        if (!session.remove(order, deleteError))
            return false;
        marked.unite(QSet<int>(order.cbegin(), order.cend()));
        return true;
    };
    const auto finishStoring = [&] {
        {
            std::lock_guard lock(queue.mutex);
            queue.producerDone = true;
        }
        queue.changed.notify_all();
        storer.join();
    };

    bool ok = true;
    // The status strip shows only the newest text: the spam lines' texts come after this
    // one, which the survey's tests cannot begin before it has the ids.
    m_report->setStatus(QStringLiteral("Opening connection"));
    if (survey)
        survey->compareWith(ids);
    // Without the survey beside it, this session tests every header before it retrieves:
    // asked for all together, the headers cost little more than one round trip.
    if (surveying && survey && survey->unavailable())
        survey.reset();
    bool surveyStopped = false;
    if (surveying && !survey) {
        ok = session.headers(
            int(sizes.size()),
            [&](int n, const QByteArray &header) {
                bool spam = false;
                surveyStopped = !SpamSurvey::test(
                    header, lines, m_report, [this] { return m_stop || m_cancel; }, spam);
                if (spam)
                    spamHere.insert(n);
                return !surveyStopped && !m_stop;
            },
            error);
    }

    // A Cancel lets the messages asked for finish; the rest stay on the server for next
    // time. Every message's verdict is awaited, wanted or not, so that all spam is marked.
    const QSet<int> wantedSet(wanted.cbegin(), wanted.cend());
    int considered = 0;
    int retrieving = 0;
    bool surveyFailed = false;
    PopSession::Feed feed;
    feed.next = [&] {
        while (!m_stop && considered < sizes.size()) {
            const int n = ++considered;
            SpamSurvey::Verdict found = SpamSurvey::Verdict::Clean;
            if (survey)
                found = survey->verdict(n);
            else if (spamHere.contains(n))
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
    feed.sizeOf = [&sizes](int n) { return qMax<qint64>(1, sizes.at(n - 1)); };
    feed.arriving = [&](int) {
        // The count leaves out the spam known so far: exact once the survey has passed
        // every message, which it does long before the retrieval ends.
        const QSet<int> spamSoFar = survey ? survey->spam() : spamHere;
        const qsizetype toRetrieve = wanted.size() - (spamSoFar & wantedSet).size();
        m_report->setStatus(QStringLiteral("Retrieving message %1 of %2").arg(++retrieving).arg(toRetrieve));
        m_report->setPercent(0);
    };
    feed.progress = [&](int n, qint64 received) {
        m_report->setPercent(int(qMin<qint64>(100, received * 100 / qMax<qint64>(1, sizes.at(n - 1)))));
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
    // A Cancel during a spam pause retrieves nothing and ends like any other.
    if (ok && !surveyStopped && !m_stop) {
        ok = session.retrieve(feed, error);
        if (ok && surveyFailed) {
            error = survey->error();
            ok = false;
        }
    }
    finishStoring();
    if (queue.failed) {
        error = ok ? queue.error : error + QLatin1Char('\n') + queue.error;
        ok = false;
    }
    if (!ok) {
        // What was stored may still be marked while the session stands, so that the QUIT
        // that ends it removes those messages from the server.
        QString ignored;
        session.setFinishing();
        (void)deleteStored(ignored);
        return false;
    }
    if (!deleteStored(error))
        return false;
    m_report->setStatus(QStringLiteral("Closing connection"));
    session.close();
    m_report->setStatus(QStringLiteral("Connection closed"));
    if (m_stop || m_cancel || surveyStopped) {
        error = QStringLiteral("Mail transfer canceled");
        return false;
    }
    return true;
}

} // namespace Orvo::Mail
