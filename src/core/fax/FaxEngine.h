#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace Orvo::Fax {

/// One fax to send: the image files in order (cover page first), the dial string with its
/// tone or pulse prefix ("T5551234"), the station identifier and the header line, in which
/// "%d" stands for the page number.
struct SendRequest {
    QString device;
    QStringList files;
    QString dial;
    QString stationId;
    QString header;
};

/// Waiting for one call: pages are written to files starting with `pagePrefix`.
struct ReceiveRequest {
    QString device;
    QString pagePrefix;
    QString stationId;
};

/// How a fax session ended. `text` is the result text shown to the user ("OK" on success);
/// `pageFiles` lists the pages a reception reported whole, in order; `pages` counts the pages
/// that went through whole, either way; `remoteId` is the identifier the far machine gave
/// (empty when it gave none).
struct FaxOutcome {
    bool ok = false;
    bool cancelled = false;
    QString text;
    QStringList pageFiles;
    int pages = 0;
    QString remoteId;
};

/// The modem dialogue behind the fax commands. One session at a time; start* return at once
/// and `ended` follows, also after cancel().
class FaxEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~FaxEngine() override = default;

    virtual bool isRunning() const = 0;
    virtual void startSend(const SendRequest &request) = 0;
    virtual void startReceive(const ReceiveRequest &request) = 0;
    /// Hangs up and ends the session; `ended` reports it as cancelled.
    virtual void cancel() = 0;

signals:
    void progress(const QString &statusText);
    void ended(const Orvo::Fax::FaxOutcome &outcome);
};

} // namespace Orvo::Fax
