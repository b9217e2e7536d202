#include "core/mail/MailFetchJob.h"

#include "core/mail/FetchedIds.h"
#include "core/mail/MailStore.h"
#include "core/mail/PopSession.h"
#include "core/mail/ServerAddress.h"
#include "core/mail/SpamFilter.h"
#include "core/store/Database.h"
#include "core/store/SettingsRecord.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>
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

bool MailFetchJob::pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (m_cancel || m_stop)
            return false;
        QThread::msleep(qMin<qint64>(20, ms - timer.elapsed()));
    }
    return !m_cancel && !m_stop;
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
    PopSession session(options);

    m_report->setStatus(QStringLiteral("Checking for Messages ..."));
    QList<qint64> sizes;
    if (!session.list(sizes, error)) {
        if (session.certificateRejected())
            reportRejectedCertificate(error, session.certificateChanged());
        return false;
    }
    if (sizes.isEmpty()) {
        m_report->setStatus(QString());
        session.close();
        return true;
    }

    // The survey reads headers only to test them; without spam lines it would learn nothing.
    m_report->setStatus(QStringLiteral("Examining Messages for Spam ..."));
    QSet<int> marked;
    if (!m_request.spamSubjects.isEmpty() || !m_request.spamAddresses.isEmpty()) {
        for (int n = 1; n <= sizes.size(); ++n) {
            QByteArray header;
            if (!session.top(n, header, error))
                return false;
            const QList<SpamHit> hits =
                spamHits(MailStore::headerValue(header, "Subject"), MailStore::headerValue(header, "From"),
                         m_request.spamSubjects, m_request.spamAddresses);
            for (const SpamHit &hit : hits) {
                marked.insert(n);
                m_report->setStatus(hit.statusText());
                if (!pause(m_request.spamPauseMs)) {
                    error = QStringLiteral("Mail transfer canceled");
                    return false;
                }
            }
        }
    }
    for (int n = 1; n <= sizes.size(); ++n) {
        if (marked.contains(n) && !session.remove(n, error))
            return false;
    }

    QHash<int, QString> ids;
    QSet<QString> known;
    if (m_request.skipFetched && (!session.uidl(ids, error) || !fetched.load(known, error)))
        return false;
    // Messages stored by an earlier fetch whose session ended before QUIT are still on the
    // server: they are deleted now, not stored a second time. Those no longer there were
    // deleted by a later QUIT and leave the list.
    QSet<int> storedBefore;
    if (!m_request.leaveOnServer) {
        FetchedIds pending(db, m_request.user, m_request.server, FetchedIds::List::PendingDeletion);
        QSet<QString> pendingIds;
        if (!m_request.skipFetched && !session.uidl(ids, error))
            return false;
        if (!pending.load(pendingIds, error))
            return false;
        QSet<QString> gone = pendingIds;
        for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
            if (pendingIds.contains(it.value()) && !marked.contains(it.key())) {
                storedBefore.insert(it.key());
                gone.remove(it.value());
            }
        }
        if (!pending.forget(gone, error))
            return false;
    }
    QList<int> wanted;
    for (int n = 1; n <= sizes.size(); ++n) {
        if (!marked.contains(n) && !storedBefore.contains(n)
            && !(m_request.skipFetched && known.contains(ids.value(n))))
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
    const auto deleteStored = [&](QString &deleteError) {
        QList<int> done;
        {
            std::lock_guard lock(queue.mutex);
            done.swap(queue.stored);
        }
        if (m_request.leaveOnServer)
            return true;
        for (int n : std::as_const(done)) {
            if (!session.remove(n, deleteError))
                return false;
        }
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
    m_report->setStatus(QStringLiteral("Opening connection"));
    // A Cancel lets the message in hand finish; the rest stay on the server for next time.
    for (int i = 0; ok && i < wanted.size() && !m_stop; ++i) {
        const int n = wanted.at(i);
        const qint64 size = qMax<qint64>(1, sizes.at(n - 1));
        m_report->setStatus(QStringLiteral("Retrieving message %1 of %2").arg(i + 1).arg(wanted.size()));
        int shown = -1;
        const auto onBytes = [this, size, &shown](qint64 received) {
            const int percent = int(qMin<qint64>(100, received * 100 / size));
            if (percent != shown) {
                shown = percent;
                m_report->setPercent(percent);
            }
        };
        QByteArray message;
        if (!session.retrieve(n, message, onBytes, error)) {
            ok = false;
            break;
        }
        std::unique_lock lock(queue.mutex);
        queue.changed.wait(lock, [&queue] { return queue.failed || queue.pendingBytes < MaxPendingBytes; });
        if (queue.failed)
            break;
        queue.pendingBytes += message.size();
        queue.pending.append({n, std::move(message)});
        lock.unlock();
        queue.changed.notify_all();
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
    if (m_stop) {
        error = QStringLiteral("Mail transfer canceled");
        return false;
    }
    return true;
}

} // namespace Orvo::Mail
