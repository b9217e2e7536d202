#pragma once

#include "core/mail/PopSession.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Orvo::Mail {

class TransferReport;

/// The spam test of a fetch, reading the headers (TOP n 1) on a POP3 session of its own
/// while the fetch's session retrieves: 2000 headers then cost the user no time of their
/// own, since the retrieval waits only when it catches up with the survey. The survey
/// marks nothing on the server; the fetch's session deletes what it finds.
///
/// Both sessions must see the same mailbox: the survey compares the server's unique ids
/// with the fetch's before it reads a header. When they differ, or the server refuses a
/// second session (RFC 1939 lets it lock the maildrop), unavailable() tells the fetch to
/// survey on its own session instead.
class SpamSurvey final {
public:
    struct Lines {
        QStringList subjects;
        QStringList addresses;
        int pauseMs = 500; // after each matching line, as the status shows it
    };

    SpamSurvey(const PopSession::Options &options, const Lines &lines, TransferReport *report,
               const std::atomic_bool &stop);
    ~SpamSurvey();
    SpamSurvey(const SpamSurvey &) = delete;
    SpamSurvey &operator=(const SpamSurvey &) = delete;

    /// Logs in and reads the server's unique ids while the fetch reads its own.
    void start();
    /// The ids the fetch's session knows; the survey reads headers only when its own match.
    void compareWith(const QHash<int, QString> &ids);

    /// Waits until the survey has either started reading headers or cannot: true when it
    /// cannot (refused, another mailbox, or no greeting within 5 seconds), and the fetch
    /// must survey on its own session.
    bool unavailable();

    enum class Verdict { Clean, Spam, Stopped, Failed };
    /// Waits until message n has been tested. Stopped: the user's Cancel ended the survey
    /// first; Failed: the survey session broke (error() says why).
    Verdict verdict(int n);
    QString error() const;

    /// Every message found to be spam so far.
    QSet<int> spam() const;

    /// The test of one header, shared with the fetch's own survey: every matching line
    /// shows its status and pauses. False when the user's Cancel came during a pause.
    static bool test(const QByteArray &header, const Lines &lines, TransferReport *report,
                     const std::function<bool()> &stopped, bool &spam);

private:
    void run();
    void finish(bool failed, bool unavailable, const QString &error);

    PopSession::Options m_options;
    Lines m_lines;
    TransferReport *m_report;
    const std::atomic_bool &m_stop;
    std::atomic_bool m_quit = false; // the fetch is over: stop at once
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QHash<int, QString> m_fetchIds;
    bool m_fetchIdsKnown = false;
    int m_tested = 0;        // messages 1..m_tested are tested
    bool m_compared = false; // the ids were compared
    bool m_unavailable = false;
    bool m_finished = false;
    bool m_failed = false;
    QString m_error;
    QSet<int> m_spam;
};

} // namespace Orvo::Mail
