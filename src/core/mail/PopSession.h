#pragma once

#include "core/mail/CertificatePin.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace Orvo::Mail {

/// One POP3 session over libcurl: every command of a fetch goes over the same connection,
/// so deletions take effect only when the session ends with QUIT (at close()). A session
/// that ends by an error or a cancel drops the connection without QUIT, and the server
/// keeps every message. TLS on port 995, STARTTLS when the server offers it, certificates
/// verified; 120 seconds without a reply end the session.
class PopSession final {
public:
    struct Options {
        QString server; // "host" or "host:port"
        QString user;
        QString password;
        QString caFile;                // extra trusted certificates; empty: the system's
        QByteArray trustedCertificate; // SHA-256 of the one certificate the user trusts, if any
        int timeoutSeconds = 120;
        const std::atomic_bool *cancel = nullptr; // set from another thread to stop
    };
    static constexpr int DefaultPort = 110;
    static constexpr int TlsPort = 995;

    explicit PopSession(const Options &options);
    ~PopSession();
    PopSession(const PopSession &) = delete;
    PopSession &operator=(const PopSession &) = delete;

    /// LIST: the size of every waiting message, in server order (message n at n-1).
    [[nodiscard]] bool list(QList<qint64> &sizes, QString &error);
    /// UIDL: the unique id of every waiting message by its number.
    [[nodiscard]] bool uidl(QHash<int, QString> &ids, QString &error);
    /// TOP n 1: the header lines of message n (and one body line).
    [[nodiscard]] bool top(int n, QByteArray &header, QString &error);
    /// RETR n; `progress` gets the bytes received so far.
    [[nodiscard]] bool retrieve(int n, QByteArray &message, const std::function<void(qint64)> &progress,
                                QString &error);
    /// DELE n: marks message n; the server removes it at QUIT.
    [[nodiscard]] bool remove(int n, QString &error);
    /// Ends the session with QUIT and closes the connection.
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

private:
    bool perform(const QString &path, const char *command, bool noBody, QByteArray &out,
                 const std::function<void(qint64)> &progress, QString &error);
    bool connectionAlive() const;
    static size_t onData(char *data, size_t size, size_t count, void *self);
    static int onProgress(void *self, long long, long long, long long, long long);

    Options m_options;
    QString m_baseUrl;
    void *m_curl = nullptr;
    bool m_connected = false;
    bool m_finishing = false; // a command has succeeded on the session
    bool m_certificateRejected = false;
    CertificatePin m_pin;
    QByteArray *m_sink = nullptr;
    const std::function<void(qint64)> *m_progress = nullptr;
};

} // namespace Orvo::Mail
