#include "core/mail/PppDialUp.h"

#include <QDir>
#include <QNetworkInterface>
#include <QProcess>

namespace Orvo::Mail {

PppDialUp::PppDialUp(QObject *parent) : DialUp(parent)
{
    connect(&m_poll, &QTimer::timeout, this, &PppDialUp::poll);
}

QStringList PppDialUp::entries() const
{
    return QDir(peersFolder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

bool PppDialUp::pppInterfaceUp()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (interface.name().startsWith(QLatin1String("ppp"))
            && interface.flags().testFlag(QNetworkInterface::IsUp) && !interface.addressEntries().isEmpty())
            return true;
    }
    return false;
}

bool PppDialUp::isConnected() const { return linkUp ? linkUp() : pppInterfaceUp(); }

bool PppDialUp::dial(const QString &entry, QString &error)
{
    // The entry name is a file of the peers folder, passed as one argument, never through
    // a shell.
    if (!entries().contains(entry)) {
        error = QStringLiteral("No dial-up entry named %1").arg(entry);
        return false;
    }
    QProcess pon;
    pon.start(ponProgram, {entry});
    if (!pon.waitForFinished(30000) || pon.exitStatus() != QProcess::NormalExit || pon.exitCode() != 0) {
        error = QStringLiteral("%1 %2 failed: %3")
                    .arg(ponProgram, entry, QString::fromLocal8Bit(pon.readAllStandardError()).trimmed());
        return false;
    }
    m_entry = entry;
    m_wasUp = false;
    emit statusChange(QStringLiteral("Dialing"));
    m_poll.start(pollMs);
    poll();
    return true;
}

void PppDialUp::hangUp()
{
    m_poll.stop();
    if (m_entry.isEmpty())
        return;
    QProcess poff;
    poff.start(poffProgram, {m_entry});
    poff.waitForFinished(30000);
    m_entry.clear();
    m_wasUp = false;
}

void PppDialUp::poll()
{
    const bool up = isConnected();
    if (up && !m_wasUp)
        emit statusChange(QStringLiteral("Connected"));
    if (!up && m_wasUp) {
        m_poll.stop();
        emit disconnected();
    }
    m_wasUp = up;
}

} // namespace Orvo::Mail
