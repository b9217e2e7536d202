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
    if (m_pon)
        m_pon->kill(); // a dial still under way is replaced by the new one
    m_entry = entry;
    m_wasUp = false;
    auto *pon = new QProcess(this);
    m_pon = pon;
    connect(pon, &QProcess::finished, this, [this, pon](int exitCode, QProcess::ExitStatus status) {
        ponFinished(pon, exitCode == 0 && status == QProcess::NormalExit);
    });
    connect(pon, &QProcess::errorOccurred, this, [this, pon](QProcess::ProcessError problem) {
        if (problem == QProcess::FailedToStart)
            ponFinished(pon, false);
    });
    pon->start(ponProgram, {entry});
    emit statusChange(QStringLiteral("Dialing"));
    return true;
}

void PppDialUp::ponFinished(QProcess *pon, bool ok)
{
    if (pon != m_pon)
        return; // a dial the user replaced or hung up
    const QString failure = QString::fromLocal8Bit(pon->readAllStandardError()).trimmed();
    pon->deleteLater();
    m_pon = nullptr;
    if (!ok) {
        const QString entry = m_entry;
        m_entry.clear();
        emit dialFailed(QStringLiteral("%1 %2 failed: %3").arg(ponProgram, entry, failure));
        return;
    }
    m_poll.start(pollMs);
    poll();
}

void PppDialUp::hangUp()
{
    m_poll.stop();
    if (m_pon) {
        m_pon->kill();
        m_pon->deleteLater();
    }
    if (m_entry.isEmpty())
        return;
    // poff ends the link in its own time; the window and the program need not wait for it.
    QProcess::startDetached(poffProgram, {m_entry});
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
