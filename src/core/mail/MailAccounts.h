#pragma once

#include "core/store/Filter.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace Orvo::Platform {
class Prompter;
}
namespace Orvo::Store {
class AliasRegistry;
class Table;
} // namespace Orvo::Store

namespace Orvo::Mail {

/// The mail accounts over the shared account table: the add/edit/confirm/cancel/delete
/// toolbar of the Setup dialog with its idle and editing states, the account counter, the
/// listing filter each place sets, and the rule that a password is scrambled exactly when
/// the user typed a new one (an untouched scrambled form is written back byte for byte).
class MailAccounts final : public QObject {
    Q_OBJECT
public:
    /// Where accounts are listed; each place sets its own filtering on entry.
    enum class Use { Setup, Fetch, Send };

    /// The longest password whose scrambled form fits the stored field (UTF-8 bytes).
    static constexpr int MaxPasswordBytes = 127;

    MailAccounts(Store::Table &table, const Store::AliasRegistry &registry, Platform::Prompter &prompter,
                 QObject *parent = nullptr);

    /// Installs the scrambling hook on the account table; every instance installs the same
    /// hook, which reads only the table and the registry.
    static void installScrambler(Store::Table &table, const Store::AliasRegistry &registry);
    /// The scrambler key: the registry's value, or the built-in default.
    static QString key(const Store::AliasRegistry &registry);

    static Store::Filter fetchFilter(); // PopServer <> '' and PopUserName <> ''
    static Store::Filter sendFilter();  // SmtpServer <> '' and SmtpUserName <> ''
    static void listFor(Store::Table &table, Use use);
    /// The user's own addresses, left out of a reply to all: "Your email address" and the
    /// sender address of every account that forms it from its login and server.
    static QStringList ownAddresses(const QSqlDatabase &db, const QString &returnEmailAddress);

    Store::Table &table() const { return m_table; }
    int count() const;
    bool isEditing() const { return m_editing; }

    /// Toolbar commands. Add and Edit enter the editing state; OK saves, Cancel discards,
    /// both re-read the table and return to idle. Remove asks first.
    bool addAccount();
    bool editAccount();
    bool saveAccount();
    void cancelAccountEdit();
    bool deleteAccount();

    /// The delete question for the current account.
    QString deleteQuestion() const;

    /// Field writes from the account panel while editing; setPassword marks the password as
    /// typed by the user, which is what makes the hook scramble it.
    bool setField(const QString &field, const QVariant &value);
    bool setPassword(const QString &plain) { return setField(QStringLiteral("PopPassword"), plain); }

    /// The current account's password in plain text; empty when none is stored.
    QString password() const;

signals:
    void editingChanged(bool editing);
    /// After every saved or deleted account, with the table's new record count.
    void countChanged(int count);

private:
    void setEditing(bool editing);

    Store::Table &m_table;
    const Store::AliasRegistry &m_registry;
    Platform::Prompter &m_prompter;
    bool m_editing = false;
};

} // namespace Orvo::Mail
