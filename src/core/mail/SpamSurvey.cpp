#include "core/mail/SpamSurvey.h"

#include "core/mail/MailStore.h"
#include "core/mail/SpamFilter.h"
#include "core/mail/TransferReport.h"

#include <QElapsedTimer>
#include <QThread>

namespace Orvo::Mail {

SpamSurvey::SpamSurvey(const PopSession::Options &options, const Lines &lines, TransferReport *report,
                       const std::atomic_bool &stop)
    : m_options(options), m_lines(lines), m_report(report), m_stop(stop)
{
    // Its own flag: the fetch ends the survey when it no longer needs it, whatever the user did.
    m_options.cancel = &m_quit;
}

SpamSurvey::~SpamSurvey()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SpamSurvey::start()
{
    m_thread = std::thread([this] { run(); });
}

void SpamSurvey::compareWith(const QHash<int, QString> &ids)
{
    {
        std::lock_guard lock(m_mutex);
        m_fetchIds = ids;
        m_fetchIdsKnown = true;
    }
    m_changed.notify_all();
}

bool SpamSurvey::unavailable()
{
    std::unique_lock lock(m_mutex);
    // A server that serves one connection at a time leaves the second one waiting for its
    // greeting; the fetch does not wait for it longer than a login normally takes.
    if (!m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_compared || m_finished; })) {
        m_quit = true;
        m_unavailable = true;
    }
    return m_unavailable;
}

SpamSurvey::Verdict SpamSurvey::verdict(int n)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this, n] { return m_tested >= n || m_finished; });
    if (m_tested >= n)
        return m_spam.contains(n) ? Verdict::Spam : Verdict::Clean;
    return m_failed ? Verdict::Failed : Verdict::Stopped;
}

QString SpamSurvey::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

QSet<int> SpamSurvey::spam() const
{
    std::lock_guard lock(m_mutex);
    return m_spam;
}

bool SpamSurvey::test(const QByteArray &header, const Lines &lines, TransferReport *report,
                      const std::function<bool()> &stopped, bool &spam)
{
    const QStringList subjectAndSender = MailStore::headerValues(header, {"Subject", "From"});
    const QList<SpamHit> hits =
        spamHits(subjectAndSender.value(0), subjectAndSender.value(1), lines.subjects, lines.addresses);
    spam = !hits.isEmpty();
    for (const SpamHit &hit : hits) {
        report->setStatus(hit.statusText());
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < lines.pauseMs) {
            if (stopped())
                return false;
            QThread::msleep(qMin<qint64>(20, lines.pauseMs - timer.elapsed()));
        }
        if (stopped())
            return false;
    }
    return true;
}

void SpamSurvey::run()
{
    // Logs in while the fetch reads its ids, and then waits for them.
    PopSession session(m_options);
    QString error;
    QHash<int, QString> own;
    if (!session.uidl(own, error))
        return finish(false, true, error);
    QHash<int, QString> ids;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_fetchIdsKnown || m_quit; });
        if (m_quit)
            return;
        ids = m_fetchIds;
    }
    // Numbers name messages only within a session: another client deleting or adding mail
    // between the two logins would make message n here another message there.
    if (own != ids)
        return finish(false, true, QStringLiteral("The mailbox changed while it was read"));
    const int count = int(own.size());
    {
        std::lock_guard lock(m_mutex);
        m_compared = true;
    }
    m_changed.notify_all();
    const auto stopped = [this] { return m_stop.load() || m_quit.load(); };
    const bool read = session.headers(
        count,
        [&](int n, const QByteArray &header) {
            bool spam = false;
            // The user's Cancel, or the fetch no longer needs the survey.
            if (stopped() || !test(header, m_lines, m_report, stopped, spam))
                return false;
            {
                std::lock_guard lock(m_mutex);
                if (spam)
                    m_spam.insert(n);
                m_tested = n;
            }
            m_changed.notify_all();
            return true;
        },
        error);
    if (!read)
        return finish(!m_quit && !stopped(), false, error);
    finish(false, false, QString());
}

void SpamSurvey::finish(bool failed, bool unavailable, const QString &error)
{
    {
        std::lock_guard lock(m_mutex);
        m_failed = failed;
        m_unavailable = unavailable;
        m_error = error;
        m_finished = true;
    }
    m_changed.notify_all();
}

} // namespace Orvo::Mail
