#pragma once

#include <QObject>
#include <QString>
#include <mutex>

namespace Orvo::Mail {

/// The latest state of a transfer, written by the worker as often as it likes and read by
/// the window when it has time. However fast the worker goes, at most one notification is
/// waiting in the window's queue, and what the window reads is always the newest state: a
/// status strip never replays thousands of old texts after the transfer has ended.
class TransferReport final : public QObject {
    Q_OBJECT
public:
    struct Snapshot {
        QString status;
        int percent = 0;
        int stored = 0; // messages stored since the transfer began
    };

    explicit TransferReport(QObject *parent = nullptr) : QObject(parent) {}

    // Any thread.
    void setStatus(const QString &text);
    void setPercent(int percent);
    void addStored(int count);

    /// The window's thread: the newest state; the next change notifies again.
    Snapshot take();

signals:
    /// Something changed since the last take().
    void updated();

private:
    void changed(std::unique_lock<std::mutex> &lock);

    std::mutex m_mutex;
    Snapshot m_state;
    bool m_notified = false;
};

} // namespace Orvo::Mail
