#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace Orvo::Test {

/// The emulated fax line of tests/rigs/faxline: two fax modems on pseudo-terminals that
/// ring each other, running several times faster than real time.
class FaxLine final {
public:
    static constexpr auto BusyNumber = "5550100";
    static constexpr auto NoAnswerNumber = "5550199";
    static constexpr auto AnswerNumber = "5551234";

    ~FaxLine();
    [[nodiscard]] bool start(QString &error, double speed = 4.0);
    void stop();

    QString modemA() const { return m_a; }
    QString modemB() const { return m_b; }

private:
    QProcess m_process;
    QString m_a;
    QString m_b;
};

/// An efax process of the test's own on one of the line's modems.
class EfaxPeer final {
public:
    ~EfaxPeer();
    void receive(const QString &device, const QString &pagePrefix);
    /// Waits until the receiving efax has set its modem up and waits for a call: a call that
    /// comes earlier meets a modem still being set up. False when it did not get there.
    bool waitUntilAnswering(int timeoutMs = 20000);
    void send(const QString &device, const QString &number, const QStringList &files);
    /// Waits for efax to end; its exit code, or -1 when it did not end in time.
    int wait(int timeoutMs = 60000);
    QString output() const { return m_output; }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QString m_output;
};

} // namespace Orvo::Test
