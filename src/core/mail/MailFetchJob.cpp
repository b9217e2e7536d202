#include "core/mail/MailFetchJob.h"

#include "core/mail/FetchedIds.h"
#include "core/mail/MailStore.h"
#include "core/mail/PopSession.h"
#include "core/mail/SpamFilter.h"
#include "core/store/Database.h"
#include "core/store/SettingsRecord.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

namespace Orvo::Mail {

MailFetchJob::MailFetchJob(const FetchRequest &request) : m_request(request) {}

void MailFetchJob::run()
{
    QString error;
    const bool ok = fetch(error);
    emit progress(0);
    emit finished(ok, ok ? QString() : error);
}

bool MailFetchJob::pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (m_cancel)
            return false;
        QThread::msleep(qMin<qint64>(20, ms - timer.elapsed()));
    }
    return !m_cancel;
}

bool MailFetchJob::fetch(QString &error)
{
    Store::Database db;
    if (!db.openFolder(m_request.dataFolder, error))
        return false;
    Store::SettingsRecord settings(db);
    if (!settings.load(error))
        return false;
    MailStore store(db, settings, m_request.mailFolder);
    FetchedIds fetched(db, m_request.user, m_request.server);

    PopSession::Options options;
    options.server = m_request.server;
    options.user = m_request.user;
    options.password = m_request.password;
    options.caFile = m_request.caFile;
    options.timeoutSeconds = m_request.timeoutSeconds;
    options.cancel = &m_cancel;
    PopSession session(options);

    emit status(QStringLiteral("Checking for Messages ..."));
    QList<qint64> sizes;
    if (!session.list(sizes, error))
        return false;
    if (sizes.isEmpty()) {
        emit status(QString());
        session.close();
        return true;
    }

    // The survey reads headers only to test them; without spam lines it would learn nothing.
    emit status(QStringLiteral("Examining Messages for Spam ..."));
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
                emit status(hit.statusText());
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
    QList<int> wanted;
    for (int n = 1; n <= sizes.size(); ++n) {
        if (!marked.contains(n) && !(m_request.skipFetched && known.contains(ids.value(n))))
            wanted << n;
    }

    emit status(QStringLiteral("Opening connection"));
    for (int i = 0; i < wanted.size(); ++i) {
        const int n = wanted.at(i);
        const qint64 size = qMax<qint64>(1, sizes.at(n - 1));
        emit status(QStringLiteral("Retrieving message %1 of %2").arg(i + 1).arg(wanted.size()));
        int shown = -1;
        const auto onBytes = [this, size, &shown](qint64 received) {
            const int percent = int(qMin<qint64>(100, received * 100 / size));
            if (percent != shown) {
                shown = percent;
                emit progress(percent);
            }
        };
        QByteArray message;
        if (!session.retrieve(n, message, onBytes, error))
            return false;
        const std::optional<qint64> number = store.store(message, QStringLiteral("InBox"), error);
        if (!number)
            return false;   // not stored, so not deleted: the session ends without DELE for it
        ++m_stored;
        emit stored(*number);
        if (m_request.skipFetched && ids.contains(n) && !fetched.remember(ids.value(n), error))
            return false;
        if (!m_request.leaveOnServer && !session.remove(n, error))
            return false;
    }
    emit status(QStringLiteral("Closing connection"));
    session.close();
    emit status(QStringLiteral("Connection closed"));
    return true;
}

} // namespace Orvo::Mail
