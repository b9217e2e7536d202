#pragma once

#include "core/fax/FaxEngine.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace Orvo::Platform {
class Clock;
}

namespace Orvo::Fax {

/// The one fax session of the program, sending or waiting for a call, with the history
/// logs. While a session runs the modem is taken: a second command only shows the status.
class FaxStation final : public QObject {
    Q_OBJECT
public:
    /// `programFolder` ends with '/'.
    FaxStation(const QString &programFolder, FaxEngine &engine, const Platform::Clock &clock,
               QObject *parent = nullptr);
    ~FaxStation() override;

    bool isRunning() const { return m_engine.isRunning(); }
    bool isReceiving() const { return m_receiving; }

    /// Sends `request` and logs it under `faxName` to `number`. `temporaries` are deleted
    /// when the session ends. False (with nothing started) while a session runs.
    bool send(const SendRequest &request, const QString &faxName, const QString &number,
              const QStringList &temporaries = {});
    /// Waits for one call on `device` and keeps the fax it brings in "Fax-Recv".
    bool receive(const QString &device, const QString &stationId = {});
    void cancel();

    /// The text shown at the end: "OK" (or the result text) on success, otherwise
    /// "Fax error: " + the reason.
    static QString endMessage(const FaxOutcome &outcome);

signals:
    void progress(const QString &statusText);
    /// The session is over; `message` is what the user is told, `savedFax` the path of a
    /// received fax, also of the whole pages kept from a call that broke off (empty otherwise).
    void ended(bool ok, const QString &message, const QString &savedFax);

private:
    void onEnded(const FaxOutcome &outcome);
    /// The history line for a session that ended: the pages that went through and, for a
    /// reception, who called.
    QString logEntry(const FaxOutcome &outcome, const QString &savedFax) const;
    FaxOutcome keepReceivedFax(const FaxOutcome &outcome, QString &savedFax);

    QString m_folder;
    FaxEngine &m_engine;
    const Platform::Clock &m_clock;
    bool m_receiving = false;
    QString m_logPath;
    QString m_description;
    QStringList m_temporaries;
    std::unique_ptr<QTemporaryDir> m_pageDir;
};

} // namespace Orvo::Fax
