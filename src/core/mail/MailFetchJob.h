#pragma once

#include "core/mail/ServerCertificate.h"
#include "core/mail/TransferReport.h"

#include <QObject>
#include <QStringList>
#include <QHash>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Orvo::Mail {

/// What one fetch needs, copied out of the account and the settings before it starts.
struct FetchRequest {
    QString dataFolder; // the folder of the database
    QString mailFolder; // where the jm files go
    QString server;     // "host" or "host:port"
    QString user;
    QString password;
    QString caFile;
    QByteArray trustedCertificate; // SHA-256 of the certificate the user trusts for the server
    bool requireTls = false;       // see TlsRequirement
    bool leaveOnServer = false;
    bool skipFetched = false; // retrieve only messages whose UIDL was never stored
    QStringList spamSubjects;
    QStringList spamAddresses;
    int spamPauseMs = 500;
    int timeoutSeconds = 120;
};

/// The network part of a fetch, run in a worker thread on its own database connection:
/// survey, spam test, deletion of spam, retrieval and storing. A message is deleted on the
/// server only after its file and row are stored, and deletions take effect only when the
/// session ends with QUIT, so a dropped connection loses nothing and deletes nothing.
class MailFetchJob final : public QObject {
    Q_OBJECT
public:
    /// `report` (living in the window's thread) receives status, progress and stored counts;
    /// without one they go nowhere.
    explicit MailFetchJob(const FetchRequest &request, TransferReport *report = nullptr);

    /// The user's Cancel: no further message is retrieved; the one in hand is finished and
    /// stored, every stored message is marked for deletion, and the session ends with QUIT.
    /// Safe from any thread.
    void stopAfterCurrent() { m_stop = true; }
    /// Drops the connection at once (also mid-message); the server keeps every message.
    void cancel() { m_cancel = true; }
    int storedCount() const { return m_stored; }

public slots:
    void run();

signals:
    /// The server's certificate was not accepted; `certificate` is what it presented, to be
    /// shown to the user. `changed`: a trusted certificate was replaced by another.
    /// Emitted before finished().
    void certificateRejected(const Orvo::Mail::ServerCertificate &certificate, const QString &reason,
                             bool changed);
    /// The server was reached over an encrypted connection, which the account then
    /// requires of it; before finished().
    void encryptedConnection();
    void finished(bool ok, const QString &error);

private:
    /// Messages handed from the retrieving thread to the storing one, and back the
    /// server numbers of those stored.
    struct StoreQueue {
        struct Message {
            int n;
            QByteArray raw;
        };
        std::mutex mutex;
        std::condition_variable changed;
        QList<Message> pending;
        qint64 pendingBytes = 0;
        bool producerDone = false;
        bool failed = false;
        QString error;
        QList<int> stored;
    };

    struct Run;
    // The phases of one fetch, in order.
    bool fetch(QString &error);
    bool openSession(Run &run, QString &error);
    bool startSpamSurvey(Run &run, QString &error);
    bool chooseWanted(Run &run, QString &error);
    void startStoring(Run &run);
    bool testHeadersHere(Run &run, QString &error);
    bool retrieveWanted(Run &run, QString &error);
    bool markForDeletion(Run &run, QString &error);
    bool endSession(Run &run, bool ok, QString &error);
    void storeQueued(StoreQueue &queue, const QHash<int, QString> &ids);
    void reportRejectedCertificate(const QString &reason, bool changed);

    FetchRequest m_request;
    TransferReport m_ownReport;
    TransferReport *m_report;
    std::atomic_bool m_cancel = false;
    std::atomic_bool m_stop = false;
    std::atomic_int m_stored = 0;
};

} // namespace Orvo::Mail

Q_DECLARE_METATYPE(Orvo::Mail::ServerCertificate)
