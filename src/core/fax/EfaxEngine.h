#pragma once

#include "core/fax/FaxEngine.h"

#include <QPointer>
#include <QProcess>

#include <memory>

class QFileSystemWatcher;

namespace Orvo::Fax {

/// The modem dialogue through the efax program: one process per session, its verbose
/// progress lines turned into status texts and its exit code into the result text.
///
/// efax keeps its messages in a buffer of its own and writes them out only between the
/// timing-critical steps of a call, so a receiving efax says nothing from answering until the
/// call ends, whatever its output is connected to. The pages it writes show on disk as they
/// arrive, so a reception's page progress is read from its page files instead.
class EfaxEngine final : public FaxEngine {
    Q_OBJECT
public:
    explicit EfaxEngine(QObject *parent = nullptr);
    ~EfaxEngine() override;

    /// The efax program to run (a plain name is looked up on PATH).
    void setProgram(const QString &program) { m_program = program; }

    bool isRunning() const override;
    void startSend(const SendRequest &request) override;
    void startReceive(const ReceiveRequest &request) override;
    void cancel() override;

    /// The status text for one line of efax's output, or an empty text for a line the user
    /// need not see.
    static QString statusFor(const QString &line);
    /// The result text for efax's exit code, refined by what the modem answered and, for a
    /// call that broke off, by how far it got.
    static QString resultFor(int exitCode, const QStringList &output);
    /// The result when efax gave up on the call (exit code 3) or stopped on a signal we did
    /// not send (5): while receiving, the caller hung up after so many whole pages; otherwise
    /// the protocol error or efax's own reason.
    static QString brokenCallText(int exitCode, const QStringList &output);
    /// The page file named by a "received -> FILE" line, or an empty text.
    static QString receivedPage(const QString &line);
    /// The far machine's identifier from a "remote ID -> ..." line, without the padding and
    /// quotes efax may put around it; an empty text for other lines.
    static QString remoteId(const QString &line);
    /// True for the line efax writes when it has sent a page.
    static bool isPageSent(const QString &line);

private:
    void start(const QStringList &arguments);
    void readOutput();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void finish(const FaxOutcome &outcome);
    void watchPages(const QString &pagePrefix);
    void checkPages();

    QString m_program = QStringLiteral("efax");
    QPointer<QProcess> m_process;
    QByteArray m_pending;
    QStringList m_output;
    QStringList m_pages;
    int m_pagesSent = 0;
    QString m_remoteId;
    bool m_cancelled = false;
    std::unique_ptr<QFileSystemWatcher> m_pageWatcher;
    QString m_pagePrefix;
    int m_pagesArriving = 0;
};

} // namespace Orvo::Fax
