#pragma once

#include "core/mail/DialUp.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <functional>

namespace Orvo::Mail {

/// Dial-up through pppd: the phone book is the files of the peers folder, dialling runs
/// `pon ENTRY`, hanging up `poff ENTRY` (both without blocking the window: either may take
/// many seconds), and a link is up while a ppp interface has an address. The folder, the programs and the link test can be replaced (tests use fakes).
class PppDialUp final : public DialUp {
    Q_OBJECT
public:
    explicit PppDialUp(QObject *parent = nullptr);

    QString peersFolder = QStringLiteral("/etc/ppp/peers");
    QString ponProgram = QStringLiteral("pon");
    QString poffProgram = QStringLiteral("poff");
    std::function<bool()> linkUp; // default: a ppp interface with an IP address
    int pollMs = 1000;

    QStringList entries() const override;
    bool isConnected() const override;
    [[nodiscard]] bool dial(const QString &entry, QString &error) override;
    void hangUp() override;

    static bool pppInterfaceUp();

private:
    void poll();

    void ponFinished(QProcess *pon, bool ok);

    QTimer m_poll;
    QPointer<QProcess> m_pon;
    QString m_entry;
    bool m_wasUp = false;
};

} // namespace Orvo::Mail
