/*
 * Finds the one running copy for a configuration folder over a local socket, or becomes it. keyFor
 * picks the socket path and prefers a private runtime folder. A new copy first calls
 * notifyRunning, which connects, checks through peerUser that the listener runs as the trusted
 * user and sends the raise command. When nobody answers, the copy calls listen to take the path
 * itself; the listener admits only same-user peers and turns any message containing "raise" into
 * raiseRequested.
 */
#include "core/platform/SingleInstance.h"

#include "core/platform/PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>

namespace Orvo::Platform {

namespace {

const QByteArray RaiseCommand = QByteArrayLiteral("raise\n");

/// A folder only this user can enter: the socket in it cannot be made or reached by others.
bool isPrivateFolder(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    struct stat status {};
    // lstat does not follow links, so a symbolic link to a folder fails S_ISDIR; the mask 077
    // rejects any group or other permission bit.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

} // namespace

SingleInstance::SingleInstance(const QString &key, uid_t trustedUser, QObject *parent)
    : QObject(parent), m_key(key), m_trustedUser(trustedUser)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::keyFor(const QString &configDir)
{
    const QString folder = QDir(configDir).absolutePath();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) {
        // A hash of the absolute folder gives each configuration folder its own 16-hex-character
        // name inside the shared runtime folder.
        const QByteArray hash =
            QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        return QDir(runtime).filePath(QStringLiteral("orvo-office-%1").arg(QString::fromLatin1(hash)));
    }
    return QDir(folder).filePath(QStringLiteral("instance.socket"));
}

std::optional<uid_t> SingleInstance::peerUser(qintptr socketDescriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    // SO_PEERCRED reports the credentials of the process at the other end. A negative descriptor
    // or a failed call gives no value, and an empty optional never equals a uid, so both callers
    // then treat the peer as foreign.
    if (socketDescriptor < 0
        || ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

bool SingleInstance::notifyRunning()
{
    QLocalSocket socket;
    // Waits at most a second; when nothing answers, the caller goes on and listens itself.
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(1000))
        return false;
    // Whoever listens there as another user is not a copy of ours, whatever it answers.
    if (peerUser(socket.socketDescriptor()) != m_trustedUser) {
        qWarning("The single-instance socket %s belongs to another user; it is not a copy of ours",
                 qPrintable(m_key));
        return false;
    }
    socket.write(RaiseCommand);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    QString error;
    if (!PrivateFiles::makeFolder(QFileInfo(m_key).path(), error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_key)) {
        // A copy that crashed leaves its socket file behind; nobody of ours answers on it.
        QLocalServer::removeServer(m_key);
        if (!m_server->listen(m_key))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Drains every queued connection, because one newConnection signal can stand for several;
        // each socket deletes itself once disconnected.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (peerUser(socket->socketDescriptor()) != m_trustedUser) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("raise"))
                    emit raiseRequested();
            });
        }
    });
    return true;
}

} // namespace Orvo::Platform
