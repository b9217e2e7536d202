/*
 * Helpers that let mail tests write through the program's data module and read its files. They add
 * an account row, save one settings line, and read a stored message file from the program's Mail
 * folder.
 */
#include "support/MailFixture.h"

#include "core/mail/MailStore.h"
#include "core/store/TDataMod.h"
#include "support/ProgramFixture.h"

#include <QFile>

namespace Orvo::Test {

bool addMailAccount(Store::TDataMod &data, const MailAccount &account, QString &error)
{
    Store::Table &accounts = data.MlAcctTbl();
    // The && chain stops at the first refused step. The POP user name is always PopRig::user(),
    // whatever the account holds.
    const bool added = accounts.append() && accounts.setValue("PopServer", account.popServer)
        && accounts.setValue("PopUserName", PopRig::user())
        && accounts.setValue("PopPassword", account.popPassword)
        && accounts.setValue("SmtpServer", account.smtpServer)
        && accounts.setValue("SmtpUserName", account.smtpUserName)
        && accounts.setValue("DialUp", account.dialUp)
        && accounts.setValue("ReturnAddress", account.returnAddress) && accounts.post();
    if (!added) {
        error = accounts.lastError();
        // Cancel drops the half-made row, so the table is not left in the middle of an append.
        accounts.cancel();
    }
    return added;
}

bool saveSettingLine(Store::TDataMod &data, Store::Setting setting, const QString &text, QString &error)
{
    data.settings().setLine(setting, text);
    return data.settings().save(error);
}

QByteArray storedMailFile(ProgramFixture &fixture, qint64 number)
{
    // An empty array means the file could not be opened, not that the message is empty.
    QFile file(fixture.context().path(QStringLiteral("Mail/")) + Mail::MailStore::fileName(number));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace Orvo::Test
