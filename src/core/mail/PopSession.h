#pragma once

#include "core/mail/CertificatePin.h"
#include "core/mail/PopReplies.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace Orvo::Mail {

/// One POP3 session: libcurl connects and logs in (TLS on port 995, STLS when the server
/// offers it and required when the options say so, certificates verified), then the session speaks POP3 itself over that
/// connection. That lets it send many commands before reading their replies when the server
/// announces PIPELINING (RFC 2449), so a mailbox of small messages is not read at one round
/// trip a message. Deletions take effect only when the session ends with QUIT (at close());
/// a session whose connection was lost or that was cancelled mid-reply ends without it, and
/// the server keeps every message. 120 seconds without a reply end the session.
class PopSession final {
public:
    struct Options {
        QString server; // "host" or "host:port"
        QString user;
        QString password;
        QString caFile;                // extra trusted certificates; empty: the system's
        QByteArray trustedCertificate; // SHA-256 of the one certificate the user trusts, if any
        int timeoutSeconds = 120;
        bool requireTls = false;                  // refuse a server that does not offer STLS (TlsRequirement)
        const std::atomic_bool *cancel = nullptr; // set from another thread to stop
    };
    static constexpr int DefaultPort = 110;
    static constexpr int TlsPort = 995;

    /// How a run of retrievals is fed and reported, all on the calling thread.
    struct Feed {
        /// The next message to ask for, or 0 when there is none (any more).
        std::function<int()> next;
        /// Its size from LIST, which bounds how much is asked for ahead.
        std::function<qint64(int n)> sizeOf;
        /// Message n begins to arrive; then the bytes of it received so far.
        std::function<void(int n)> arriving;
        std::function<void(int n, qint64 received)> progress;
        /// Message n arrived whole.
        std::function<void(int n, QByteArray &message)> received;
    };

    explicit PopSession(const Options &options);
    ~PopSession();
    PopSession(const PopSession &) = delete;
    PopSession &operator=(const PopSession &) = delete;

    /// LIST: the size of every waiting message, in server order (message n at n-1).
    [[nodiscard]] bool list(QList<qint64> &sizes, QString &error);
    /// UIDL: the unique id of every waiting message by its number.
    [[nodiscard]] bool uidl(QHash<int, QString> &ids, QString &error);
    /// TOP n 1 for messages 1 to count in turn: their header lines (and one body line).
    /// `header` returns false to ask for no more.
    [[nodiscard]] bool headers(int count, const std::function<bool(int n, const QByteArray &header)> &header,
                               QString &error);
    /// RETR for every message the feed names. Every message received whole is handed on,
    /// even when a later one fails.
    [[nodiscard]] bool retrieve(const Feed &feed, QString &error);
    /// DELE for each of `numbers`: marks them; the server removes them at QUIT.
    [[nodiscard]] bool remove(const QList<int> &numbers, QString &error);
    /// Ends the session with QUIT, when it still stands, and closes the connection.
    void close();

    bool cancelled() const { return !m_finishing && m_options.cancel && m_options.cancel->load(); }
    /// After a cancel or a failure, lets the closing commands (DELE for what was stored)
    /// through while the session still stands; a lost session is never reopened.
    void setFinishing() { m_finishing = true; }
    /// The last command failed because the server's certificate was not accepted: unknown
    /// to the system's authorities, or not the one the user trusted.
    bool certificateRejected() const { return m_certificateRejected; }
    /// The trusted certificate was there, but the server presented another.
    bool certificateChanged() const { return m_pin.mismatched(); }
    /// The session logged in over an encrypted connection.
    bool encrypted() const { return m_opened && m_pin.tlsBegun(); }

private:
    struct Command {
        int n = 0;
        QByteArray line;
        bool multiline = false;
        qint64 expected = 0; // bytes the reply is likely to take
    };
    /// Sends the commands `next` hands out, keeping several in flight when the server
    /// pipelines, and hands every reply in order to `reply`. Stops asking after a refusal,
    /// but reads every reply already asked for, so the session stays in step.
    bool exchange(const std::function<std::optional<Command>()> &next,
                  const std::function<void(const Command &, PopReplies::Reply &)> &reply,
                  const std::function<void(const Command &, qint64)> &progress, QString &error);
    bool single(const QByteArray &line, bool multiline, PopReplies::Reply &reply, QString &error);
    bool open(QString &error);
    bool sendPending(QString &error);
    bool receive(QString &error); // waits for more of the replies
    void drop();
    QString serverError(const QString &text) const;

    Options m_options;
    QString m_baseUrl;
    void *m_curl = nullptr;
    bool m_opened = false;
    bool m_broken = false;     // the connection is gone or out of step: no QUIT, no reopening
    bool m_pipelining = false; // the server announced PIPELINING
    bool m_finishing = false;
    bool m_certificateRejected = false;
    CertificatePin m_pin;
    QByteArray m_outgoing;
    PopReplies m_replies;
};

} // namespace Orvo::Mail
