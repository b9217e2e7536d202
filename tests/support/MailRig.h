#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace Orvo::Test {

/// A free TCP port on 127.0.0.1, found by binding port 0. It is free again once this
/// returns, so another test's server may take it first: a rig tells its own server by the
/// token in its greeting.
quint16 freeLocalPort();

/// A word of random letters no other rig's server greets with.
QByteArray rigToken();

/// Waits until a server on 127.0.0.1:port sends a greeting line starting with `prefix` and
/// holding `token`: another server that took the port answers with another token. Gives up
/// at once when `server` has ended (it could not bind the port).
bool waitForGreeting(quint16 port, const QByteArray &prefix, const QByteArray &token, const QProcess &server,
                     int timeoutMs = 15000);

/// A private dovecot POP3 server on 127.0.0.1 and a random port, with one user whose
/// maildir the test seeds. With `tls` it offers STLS with a self-signed certificate
/// whose file the client must trust explicitly (caFile()).
class PopRig final {
public:
    explicit PopRig(bool tls = false);
    ~PopRig();

    [[nodiscard]] bool start(QString &error);
    void stop();
    /// Before start(): the server holds the mailbox locked for the whole of a session and
    /// keeps a second one waiting meanwhile, as RFC 1939 allows.
    void lockSessions() { m_lockSessions = true; }

    quint16 port() const { return m_port; }
    QString server() const; // "127.0.0.1:port"
    static QString user() { return QStringLiteral("orvo"); }
    static QString password() { return QStringLiteral("Secret7"); }
    QString caFile() const { return m_tls ? m_dir.path() + QStringLiteral("/cert.pem") : QString(); }

    /// Puts a message into the user's maildir as a new message; it waits there in the
    /// order added.
    bool addMessage(const QByteArray &raw);
    /// Takes every message out of the maildir, as if all had been deleted.
    void removeAll();
    /// The messages on the server now, as their raw texts in server order.
    QList<QByteArray> messages() const;

private:
    QString maildir() const;
    bool m_tls;
    bool m_lockSessions = false;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    int m_added = 0;
};

/// An SMTP sink on 127.0.0.1 and a random port that keeps every message it receives. With
/// `tls` it takes mail only after STARTTLS, with a self-signed certificate of its own whose
/// file the client must trust explicitly (caFile()).
class SmtpRig final {
public:
    explicit SmtpRig(bool tls = false);
    ~SmtpRig();

    /// Before start(): with `tls`, mail is taken on the plain connection too, as a server
    /// does whose STARTTLS is only offered.
    void allowPlainMail();

    /// Before start(): offer AUTH and take this login; `alsoWithoutTls` offers it on the
    /// plain connection too. A kept message then has the line "AUTH:user" after RCPT TO.
    /// With `mailOnlyAfterLogin`, MAIL FROM without a login is refused (530).
    void requireLogin(const QString &user, const QString &password, bool alsoWithoutTls = false,
                      bool mailOnlyAfterLogin = false);

    [[nodiscard]] bool start(QString &error);
    void stop();

    quint16 port() const { return m_port; }
    QString server() const;
    QString caFile() const;
    /// What arrived, in order: "MAIL FROM:...\nRCPT TO:a,b\n\n" followed by the message.
    QList<QByteArray> received() const;

private:
    bool m_tls;
    bool m_lockSessions = false;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

/// A scripted POP3 server that serves two messages and drops the connection halfway
/// through the second retrieval; it logs the commands it receives.
class DroppingPopRig final {
public:
    DroppingPopRig();
    ~DroppingPopRig();
    [[nodiscard]] bool start(QString &error);
    QString server() const;
    QStringList commands() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

/// A relay on 127.0.0.1 and a random port to a local server, passing the server's bytes on
/// at `bytesPerSecond`: a test can then act while a message is still arriving.
class SlowLineRig final {
public:
    SlowLineRig();
    ~SlowLineRig();
    [[nodiscard]] bool start(quint16 targetPort, int bytesPerSecond, QString &error);
    QString server() const;

private:
    QProcess m_process;
    quint16 m_port = 0;
};

/// A man in the middle between the client and a local mail server: it can delete the
/// server's STARTTLS (SMTP) and STLS (POP3) offers, and it keeps every byte the client sent,
/// so a test can tell what crossed the line unencrypted.
class StripTlsRig final {
public:
    StripTlsRig();
    ~StripTlsRig();
    [[nodiscard]] bool start(quint16 targetPort, QString &error);
    QString server() const;
    /// From the next connection on, the server's encryption offer is deleted (or passed).
    [[nodiscard]] bool setStripping(bool strip);
    /// Everything the client sent so far, as it went over the line.
    QByteArray clientBytes() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

/// The SHA-256 fingerprint of the certificate in a PEM file, in hex as an account keeps a
/// trusted certificate; empty when openssl cannot read it.
QString sha256Of(const QString &certificateFile);

/// The folder of the rig scripts and configuration templates.
QString rigsFolder();

} // namespace Orvo::Test
