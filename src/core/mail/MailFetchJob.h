#pragma once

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
    explicit MailFetchJob(const FetchRequest &request);

    /// Stops the transfer; safe from any thread.
    void cancel() { m_cancel = true; }
    int storedCount() const { return m_stored; }

public slots:
    void run();

signals:
    void status(const QString &text);
    void progress(int percent);
    void stored(qint64 number);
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

    bool fetch(QString &error);
    void storeQueued(StoreQueue &queue, const QHash<int, QString> &ids);
    bool pause(int ms);

    FetchRequest m_request;
    std::atomic_bool m_cancel = false;
    std::atomic_int m_stored = 0;
};

} // namespace Orvo::Mail
