/*
 * Starts and stops the faxline emulator, and drives the test's own efax processes on its modems.
 * FaxLine::start runs the emulator and reads the two modem device paths it prints as A= and B=
 * lines; stop ends it. EfaxPeer runs efax as receiver or sender on one device and collects its
 * merged output into m_output. It reports whether the receiver has reached its waiting state and
 * how efax ended. A receiver should pass waitUntilAnswering before the other side dials.
 */
#include "support/FaxLine.h"

#include <QElapsedTimer>

namespace Orvo::Test {

FaxLine::~FaxLine() { stop(); }

bool FaxLine::start(QString &error, double speed)
{
#ifndef ORVO_FAXLINE
    error = QStringLiteral("the fax line was not built");
    return false;
#else
    m_process.start(QStringLiteral(ORVO_FAXLINE), {QStringLiteral("--speed"), QString::number(speed)});
    if (!m_process.waitForStarted(5000)) {
        error = QStringLiteral("faxline did not start: ") + m_process.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray text;
    // Reads until two lines have come or 10 s have passed; the A= and B= lines are picked out
    // below.
    while (timer.elapsed() < 10000 && text.count('\n') < 2) {
        m_process.waitForReadyRead(200);
        text += m_process.readAllStandardOutput();
    }
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("A="))
            m_a = QString::fromLocal8Bit(line.mid(2));
        else if (line.startsWith("B="))
            m_b = QString::fromLocal8Bit(line.mid(2));
    }
    // Either path missing means the emulator gave no terminals in time; its stderr is added as the
    // reason.
    if (m_a.isEmpty() || m_b.isEmpty()) {
        error = QStringLiteral("faxline gave no terminals: ")
            + QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    return true;
#endif
}

void FaxLine::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A polite end first; it is killed only if it has not exited within 5 s.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

EfaxPeer::~EfaxPeer()
{
    // Unlike FaxLine::stop, a running efax is killed at once without a terminate first.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void EfaxPeer::receive(const QString &device, const QString &pagePrefix)
{
    // Merged channels put efax's diagnostics and output into one stream, which waitUntilAnswering
    // and wait read.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("efax"),
                    {QStringLiteral("-d"), device, QStringLiteral("-o1"), QStringLiteral("-v"),
                     QStringLiteral("ewinc"), QStringLiteral("-iS0=1"), QStringLiteral("-w"),
                     QStringLiteral("-r"), pagePrefix});
}

void EfaxPeer::send(const QString &device, const QString &number, const QStringList &files)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("efax"),
                    QStringList{QStringLiteral("-d"), device, QStringLiteral("-o1"), QStringLiteral("-l"),
                                QStringLiteral("5559876"), QStringLiteral("-v"), QStringLiteral("ewinc"),
                                QStringLiteral("-t"), QStringLiteral("T") + number}
                        + files);
}

bool EfaxPeer::waitUntilAnswering(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Polls in 100 ms steps; fails early when efax has ended before printing the phrase.
    while (!m_output.contains(QLatin1String("waiting for activity"))) {
        if (m_process.state() == QProcess::NotRunning || timer.elapsed() > timeoutMs)
            return false;
        m_process.waitForReadyRead(100);
        m_output += QString::fromLocal8Bit(m_process.readAll());
    }
    return true;
}

int EfaxPeer::wait(int timeoutMs)
{
    // waitForFinished() is false for a process that had already ended.
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    m_output += QString::fromLocal8Bit(m_process.readAll());
    // -1 also covers a crash or kill (an abnormal exit), not only a timeout.
    return ended && m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

} // namespace Orvo::Test
