#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

class QLocalServer;

namespace Orvo::Platform {

/// Keeps one copy of the suite running per user and configuration folder. The first copy
/// listens on a local socket; a later copy finds it there, asks it to come forward and
/// ends. A window caption plays no part, so a copy showing another caption is still found.
/// The socket lives where only its owner can reach it, and each side checks that the other
/// runs as the same user: a listener someone else made never keeps the suite from starting.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    /// `key` is the socket's path (keyFor); only a peer running as `trustedUser` counts.
    explicit SingleInstance(const QString &key, uid_t trustedUser = ::geteuid(), QObject *parent = nullptr);
    ~SingleInstance() override;

    /// The socket's path for a configuration folder: in $XDG_RUNTIME_DIR when that is a folder
    /// of this user's that nobody else may enter, otherwise in `configDir` itself (made
    /// owner-only when the socket is taken). Copies with different folders run side by side.
    static QString keyFor(const QString &configDir);

    /// True when another copy of this user answered and was asked to come forward.
    bool notifyRunning();
    /// Starts listening; false when the name cannot be taken.
    [[nodiscard]] bool listen();

    /// The user id of the process at the other end of a connected local socket, when known.
    static std::optional<uid_t> peerUser(qintptr socketDescriptor);

signals:
    void raiseRequested();

private:
    QString m_key;
    uid_t m_trustedUser;
    QLocalServer *m_server = nullptr;
};

} // namespace Orvo::Platform
