#pragma once

#include <QObject>
#include <QStringList>

namespace Orvo::Mail {

/// Dial-up networking as the mail page needs it: the phone-book entries, whether a dial-up
/// link with an address is up, dialling an entry and hanging up. Dialling and hanging up
/// run in the background: status changes, a failed dial and an unasked disconnection
/// arrive as signals.
class DialUp : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DialUp() override = default;

    virtual QStringList entries() const = 0;
    virtual bool isConnected() const = 0;
    /// Starts dialling; false at once only when the entry cannot be dialled at all.
    [[nodiscard]] virtual bool dial(const QString &entry, QString &error) = 0;
    virtual void hangUp() = 0;

signals:
    void statusChange(const QString &text);
    void disconnected();
    /// A dial started by dial() did not succeed.
    void dialFailed(const QString &error);
};

} // namespace Orvo::Mail
