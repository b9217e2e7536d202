/*
 * Wraps the shared account table for the Setup dialog and the mail pages. The constructor installs
 * a hook that scrambles a newly typed POP password before each post, and it reports posts and
 * deletions as count changes. The toolbar methods move the table between browsing and editing and
 * keep m_editing in step, so setField writes only while an add or an edit is open. Static helpers
 * choose the listing filter for each use and collect the user's own sender addresses from the
 * accounts that build them from their login and server.
 */
#include "core/mail/MailAccounts.h"

#include "core/mail/TVeilEncryption.h"
#include "core/platform/Prompter.h"
#include "core/store/AliasRegistry.h"
#include "core/store/Table.h"
#include "core/mail/ServerAddress.h"

#include <QSqlQuery>

namespace Orvo::Mail {

using Platform::Prompter;
using Store::Filter;
using Store::Table;

namespace {
const QString PopPassword = QStringLiteral("PopPassword");
}

MailAccounts::MailAccounts(Table &table, const Store::AliasRegistry &registry, Prompter &prompter,
                           QObject *parent)
    : QObject(parent), m_table(table), m_registry(registry), m_prompter(prompter)
{
    // Assigning beforePost replaces whatever hook the table had. The hook captures only the
    // registry pointer, not this object, so it does not depend on this instance staying alive.
    installScrambler(table, registry);
    connect(&table, &Table::afterPost, this, [this] { emit countChanged(count()); });
    connect(&table, &Table::afterDelete, this, [this] { emit countChanged(count()); });
}

QString MailAccounts::key(const Store::AliasRegistry &registry)
{
    return registry.value(QString::fromLatin1(TVeilEncryption::KeySetting),
                          QString::fromLatin1(TVeilEncryption::DefaultKey));
}

void MailAccounts::installScrambler(Table &table, const Store::AliasRegistry &registry)
{
    const Store::AliasRegistry *keys = &registry;
    table.beforePost = [keys](Table &accounts) {
        // Only a password the user typed is plain text; an untouched one is already scrambled.
        if (!accounts.isModified(PopPassword))
            return true;
        const QString plain = accounts.text(PopPassword);
        // Measured in UTF-8 bytes, not characters: 64 two-byte characters make 128 bytes and are
        // refused.
        if (plain.toUtf8().size() > MaxPasswordBytes)
            return false; // the stored form would be cut; the toolbar says so before posting
        TVeilEncryption encrypt;
        encrypt.Key = key(*keys);
        encrypt.Action = TVeilEncryption::TActionType::atEncryption;
        encrypt.Input = plain;
        encrypt.Transform();
        // The scrambled text replaces the typed text in the record being posted; the result of
        // setValue becomes the hook's result.
        return accounts.setValue(PopPassword, encrypt.Output);
    };
}

Filter MailAccounts::fetchFilter()
{
    return Filter::where(QStringLiteral("PopServer"), Filter::Op::NotEqual, QStringLiteral(""))
        .andWhere(QStringLiteral("PopUserName"), Filter::Op::NotEqual, QStringLiteral(""));
}

Filter MailAccounts::sendFilter()
{
    return Filter::where(QStringLiteral("SmtpServer"), Filter::Op::NotEqual, QStringLiteral(""))
        .andWhere(QStringLiteral("SmtpUserName"), Filter::Op::NotEqual, QStringLiteral(""));
}

void MailAccounts::listFor(Table &table, Use use)
{
    // Setup shows every account and leaves the position alone. Fetch and Send show only accounts
    // with both a server and a login, and move to the first of them.
    switch (use) {
    case Use::Setup:
        table.setFiltered(false);
        return;
    case Use::Fetch:
        table.setFilter(fetchFilter());
        break;
    case Use::Send:
        table.setFilter(sendFilter());
        break;
    }
    table.setFiltered(true);
    table.first();
}

int MailAccounts::count() const { return m_table.recordCount(); }

void MailAccounts::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    emit editingChanged(editing);
}

bool MailAccounts::addAccount()
{
    setEditing(true);
    // Editing is entered before the append; if the append fails, the state drops back to idle and
    // the table's error is shown.
    if (!m_table.append()) {
        m_prompter.show(Prompter::Kind::Error, m_table.lastError());
        setEditing(false);
        return false;
    }
    // Boxes the user leaves alone are stored as unticked, not as nothing: the fetch and the
    // composer read them as true or false.
    (void)m_table.setValue(QStringLiteral("DialUp"), false);
    (void)m_table.setValue(QStringLiteral("ReturnAddress"), false);
    return true;
}

bool MailAccounts::editAccount()
{
    // Unlike add, the editing state is entered only after the edit has opened.
    if (!m_table.edit()) {
        m_prompter.show(Prompter::Kind::Error, m_table.lastError());
        return false;
    }
    setEditing(true);
    return true;
}

bool MailAccounts::saveAccount()
{
    // Stays in editing on a refusal, so the user can correct the account or cancel.
    if (m_table.isModified(PopPassword) && m_table.text(PopPassword).toUtf8().size() > MaxPasswordBytes) {
        m_prompter.show(Prompter::Kind::Information,
                        QStringLiteral("The POP password is too long: at most %1 characters can be stored.")
                            .arg(MaxPasswordBytes));
        return false;
    }
    // A failed post leaves this object in editing, so the user can retry or cancel.
    if (!m_table.post()) {
        m_prompter.show(Prompter::Kind::Error, m_table.lastError());
        return false;
    }
    (void)m_table.refresh();
    setEditing(false);
    return true;
}

void MailAccounts::cancelAccountEdit()
{
    m_table.cancel();
    (void)m_table.refresh();
    setEditing(false);
}

QString MailAccounts::deleteQuestion() const
{
    return QStringLiteral("Are you sure you want to delete\r\n") + m_table.text(QStringLiteral("SmtpServer"))
        + QStringLiteral("  ") + m_table.text(QStringLiteral("PopServer")) + QStringLiteral("\r\n")
        + m_table.text(QStringLiteral("SmtpUserName")) + QStringLiteral("   ")
        + m_table.text(QStringLiteral("PopUserName")) + QStringLiteral(" ?");
}

bool MailAccounts::deleteAccount()
{
    // An empty table has nothing to delete, and any answer other than Yes leaves the account in
    // place.
    if (m_table.isEmpty())
        return false;
    if (m_prompter.ask(Prompter::Kind::Confirmation, deleteQuestion(),
                       Prompter::Button::Yes | Prompter::Button::Cancel)
        != Prompter::Button::Yes)
        return false;
    if (!m_table.remove()) {
        m_prompter.show(Prompter::Kind::Error, m_table.lastError());
        return false;
    }
    (void)m_table.refresh();
    return true;
}

bool MailAccounts::setField(const QString &field, const QVariant &value)
{
    // Writes outside Add or Edit are refused, so the panel cannot change a record that is only
    // being browsed.
    if (!m_editing)
        return false;
    return m_table.setValue(field, value);
}

QString MailAccounts::password() const
{
    // Unscrambled with the same registry key the post hook uses.
    return TVeilEncryption::unscramble(m_table.text(PopPassword), key(m_registry));
}

QStringList MailAccounts::ownAddresses(const QSqlDatabase &db, const QString &returnEmailAddress)
{
    QStringList own;
    if (!returnEmailAddress.trimmed().isEmpty())
        own << returnEmailAddress.trimmed();
    QSqlQuery query(db);
    // WHERE ReturnAddress keeps only the rows whose flag is set. If the query fails, the list
    // holds only the typed return address.
    query.prepare(QStringLiteral("SELECT SmtpUserName, SmtpServer FROM mailaccts WHERE ReturnAddress"));
    if (query.exec()) {
        while (query.next()) {
            const QString user = query.value(0).toString().trimmed();
            // The server may carry a port, as in "host:587"; only the host part goes into the
            // address.
            const QString host = ServerAddress::parse(query.value(1).toString(), 0).host;
            if (!user.isEmpty() && !host.isEmpty())
                own << user + QLatin1Char('@') + host;
        }
    }
    return own;
}

} // namespace Orvo::Mail
