#include "core/mail/MailFolders.h"

#include "core/mail/MailStore.h"
#include "core/platform/Prompter.h"
#include "core/store/Database.h"
#include "core/store/SqlErrorText.h"
#include "core/store/TDataMod.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace Orvo::Mail {

using Platform::Prompter;

namespace {
const QString Category = QStringLiteral("MailCategory");
const QString Trash = QStringLiteral("Trash");
} // namespace

const QStringList &MailFolders::required()
{
    static const QStringList names{QStringLiteral("InBox"), QStringLiteral("OutBox"), QStringLiteral("Sent"),
                                   Trash};
    return names;
}

MailFolders::MailFolders(Store::TDataMod &data, Platform::Prompter &prompter, QString mailFolder)
    : m_data(data), m_prompter(prompter), m_mailFolder(std::move(mailFolder))
{
    if (!m_mailFolder.endsWith(QLatin1Char('/')))
        m_mailFolder += QLatin1Char('/');
}

bool MailFolders::failed(const QString &error) const
{
    m_prompter.show(Prompter::Kind::Error, error);
    return false;
}

QStringList MailFolders::names() const
{
    QStringList result;
    Store::Table &folders = m_data.ECatTbl();
    (void)folders.refresh();
    for (int i = 0; i < folders.recordCount(); ++i)
        result << folders.valueAt(i, folders.info().fieldIndex(QStringLiteral("CategoryName"))).toString();
    return result;
}

int MailFolders::show(const QString &name)
{
    m_shown = name;
    Store::Table &mail = m_data.EmailTbl();
    const Store::Filter filter = Store::Filter::where(Category, Store::Filter::Op::Equal, name);
    if (mail.isFiltered() && mail.filter() == filter)
        (void)mail.refresh(); // the same folder again: read what others stored meanwhile
    mail.setFilter(filter);
    mail.setFiltered(true);
    return mail.recordCount();
}

int MailFolders::shownCount() const { return m_data.EmailTbl().recordCount(); }

std::optional<QString> MailFolders::create()
{
    const std::optional<QString> answer = m_prompter.input(
        QStringLiteral("Mail Category"), QStringLiteral("Enter new mail category"), QString());
    if (!answer || answer->isEmpty())
        return std::nullopt;
    const QString name = *answer;
    for (const QString &existing : names()) {
        if (existing.compare(name, Qt::CaseInsensitive) == 0) {
            m_prompter.show(Prompter::Kind::Information,
                            QStringLiteral("Category \"") + name + QStringLiteral("\" already exists!"));
            return std::nullopt;
        }
    }
    if (name.size() > NameWidth) {
        m_prompter.show(Prompter::Kind::Information,
                        QStringLiteral("A mail folder name can have at most %1 characters.").arg(NameWidth));
        return std::nullopt;
    }
    Store::Table &folders = m_data.ECatTbl();
    if (!folders.append() || !folders.setValue(QStringLiteral("CategoryName"), name) || !folders.post()) {
        const QString error = folders.lastError();
        folders.cancel();
        failed(QStringLiteral("Cannot create the folder %1: %2").arg(name, error));
        return std::nullopt;
    }
    return name;
}

bool MailFolders::remove(const QString &name)
{
    if (required().contains(name)) {
        m_prompter.show(Prompter::Kind::Information,
                        QStringLiteral("The folder ") + name
                            + QStringLiteral(" is required by Orvo Mail.\r\n  Can not delete ..."));
        return false;
    }
    QSqlDatabase db = m_data.db().connection();
    QSqlQuery count(db);
    count.prepare(QStringLiteral("SELECT COUNT(*) FROM email WHERE MailCategory = :Mcat"));
    count.bindValue(QStringLiteral(":Mcat"), name);
    if (!count.exec() || !count.next())
        return failed(
            QStringLiteral("Cannot read the folder %1: %2").arg(name, Store::causeOf(count.lastError())));
    if (count.value(0).toInt() > 0) {
        m_prompter.show(Prompter::Kind::Information, name + QStringLiteral("\r\nis not empty!"));
        return false;
    }
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("Delete from mailcats Where CategoryName = :Mcat"));
    remove.bindValue(QStringLiteral(":Mcat"), name);
    if (!remove.exec())
        return failed(
            QStringLiteral("Cannot delete the folder %1: %2").arg(name, Store::causeOf(remove.lastError())));
    (void)m_data.ECatTbl().refresh();
    return true;
}

bool MailFolders::moveCurrentTo(const QString &folder)
{
    Store::Table &mail = m_data.EmailTbl();
    if (mail.position() < 0)
        return false;
    if (!mail.edit() || !mail.setValue(Category, folder) || !mail.post()) {
        const QString error = mail.lastError();
        mail.cancel();
        return failed(QStringLiteral("Cannot move the message to %1: %2").arg(folder, error));
    }
    return true;
}

bool MailFolders::moveCurrentToTrash()
{
    if (m_shown == Trash)
        return false;
    return moveCurrentTo(Trash);
}

bool MailFolders::emptyTrash()
{
    if (m_prompter.ask(Prompter::Kind::Confirmation,
                       QStringLiteral("Are you SURE you want to delete email\r\n   in the Trash folder?"),
                       Prompter::Button::Ok | Prompter::Button::Cancel)
        != Prompter::Button::Ok)
        return false;
    QSqlDatabase db = m_data.db().connection();
    Store::Transaction transaction(db, true);
    QSqlQuery select(db);
    select.setForwardOnly(true);
    select.prepare(QStringLiteral("SELECT RecordNum FROM email WHERE MailCategory = ?"));
    select.addBindValue(Trash);
    if (!select.exec())
        return failed(QStringLiteral("Cannot read the Trash: ") + Store::causeOf(select.lastError()));
    QList<qint64> numbers;
    while (select.next())
        numbers << select.value(0).toLongLong();
    select.finish();
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM email WHERE MailCategory = ?"));
    remove.addBindValue(Trash);
    QString error;
    if (!remove.exec() || !transaction.commit(error)) {
        (void)m_data.EmailTbl().refresh();
        return failed(QStringLiteral("Cannot empty the Trash: ")
                      + (error.isEmpty() ? Store::causeOf(remove.lastError()) : error));
    }
    // The rows are gone first: a file left by a failed removal is only an orphan, while a
    // row without its file would be a message that cannot be read.
    for (qint64 number : std::as_const(numbers))
        QFile::remove(m_mailFolder + MailStore::fileName(number));
    (void)m_data.EmailTbl().refresh();
    return true;
}

} // namespace Orvo::Mail
