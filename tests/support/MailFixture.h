#pragma once

#include "core/mail/DialUp.h"
#include "core/store/SettingsRecord.h"
#include "support/MailRig.h"

#include <QByteArray>
#include <QString>

namespace Orvo::Store {
class TDataMod;
}

namespace Orvo::Test {

class ProgramFixture;

/// A dial-up line that never dials: connected only when the test says so.
class FakeDialUp final : public Mail::DialUp {
public:
    bool connected = false;
    QStringList entries() const override { return {}; }
    bool isConnected() const override { return connected; }
    bool dial(const QString &, QString &) override { return false; }
    void hangUp() override {}
};

/// One mail account as the mail tests add it; the POP login is the POP rig's user.
struct MailAccount {
    QString popServer = QStringLiteral("127.0.0.1:1");
    /// Typed as the user types it: the accounts table stores it scrambled.
    QString popPassword = PopRig::password();
    QString smtpServer = QStringLiteral("127.0.0.1:1");
    QString smtpUserName = QStringLiteral("orvo");
    bool dialUp = false;
    bool returnAddress = true;
};

/// Appends the account to the accounts table; false, with the reason, when it was refused.
[[nodiscard]] bool addMailAccount(Store::TDataMod &data, const MailAccount &account, QString &error);

/// Writes one settings line and saves the settings; false, with the reason, when they could
/// not be saved.
[[nodiscard]] bool saveSettingLine(Store::TDataMod &data, Store::Setting setting, const QString &text,
                                   QString &error);

/// The stored file of message `number` in the program's mail folder; empty when there is none.
QByteArray storedMailFile(ProgramFixture &fixture, qint64 number);

} // namespace Orvo::Test
