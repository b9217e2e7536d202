#include "core/mail/MailFolders.h"

#include "core/mail/MailFileSweeper.h"
#include "core/mail/MailStore.h"
#include "core/platform/Prompter.h"
#include "core/store/Database.h"
#include "core/store/SqlErrorText.h"
#include "core/store/TDataMod.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Orvo::Mail {

using Platform::Prompter;

namespace {
const QString Category = QStringLiteral("MailCategory");
const QString Trash = QStringLiteral("Trash");
// Rows moved by one statement: well under SQLite's limit of bound values, and few
// statements for a folder's worth of mail.
constexpr qsizetype MoveBatch = 500;
} // namespace

const QStringList &MailFolders::required()
{
    static const QStringList names{QStringLiteral("InBox"), QStringLiteral("OutBox"), QStringLiteral("Sent"),
                                   Trash};
    return names;
}

MailFolders::MailFolders(Store::TDataMod &data, Platform::Prompter &prompter, QString mailFolder)
    : m_data(data), m_prompter(prompter), m_mailFolder(std::move(mailFolder)),
      m_sweeper(std::make_unique<MailFileSweeper>())
{
    if (!m_mailFolder.endsWith(QLatin1Char('/')))
        m_mailFolder += QLatin1Char('/');
    // A fetch killed while storing leaves its temporary files and the files of messages whose
    // rows it never committed; nothing shows or deletes them later, so they go now, before
    // anything stores again.
    if (!m_data.isOpen())
        return;
    QString error;
    const MailStore store(m_data.db(), m_data.settings(), m_mailFolder);
    m_sweeper->remove(store.leftoverFiles(error));
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
}

MailFolders::~MailFolders() = default;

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

bool MailFolders::moveTo(const QList<qint64> &rowIds, const QString &folder)
{
    if (rowIds.isEmpty())
        return false;
    Store::Table &mail = m_data.EmailTbl();
    const Store::TableInfo &info = mail.info();
    // Cut to the field's width as a single move stores it, so the rows land where the
    // folder's other messages are.
    const QVariant stored = Store::toStorage(info.fields[info.fieldIndex(Category)], folder);
    QString error;
    {
        QSqlDatabase db = m_data.db().connection();
        Store::Transaction transaction(db, true);
        QSqlQuery update(db);
        for (qsizetype from = 0; from < rowIds.size() && error.isEmpty(); from += MoveBatch) {
            const qsizetype count = std::min<qsizetype>(MoveBatch, rowIds.size() - from);
            // The statement differs only in its number of marks: a full batch is prepared once.
            if (from == 0 || count != MoveBatch) {
                const QStringList marks(count, QStringLiteral("?"));
                update.prepare(QStringLiteral("UPDATE email SET MailCategory = ? WHERE rowid IN (%1)")
                                   .arg(marks.join(QLatin1Char(','))));
            }
            update.addBindValue(stored);
            for (qsizetype i = from; i < from + count; ++i)
                update.addBindValue(rowIds[i]);
            if (!update.exec())
                error = Store::causeOf(update.lastError());
        }
        if (error.isEmpty())
            (void)transaction.commit(error);
    } // a failed move is rolled back here, before the rows are read again
    (void)mail.refresh();
    if (!error.isEmpty())
        return failed(QStringLiteral("Cannot move the messages to %1: %2").arg(folder, error));
    return true;
}

bool MailFolders::moveToTrash(const QList<qint64> &rowIds)
{
    if (m_shown == Trash)
        return false;
    return moveTo(rowIds, Trash);
}

bool MailFolders::emptyTrash()
{
    if (m_prompter.ask(Prompter::Kind::Confirmation,
                       QStringLiteral("Are you SURE you want to delete email\r\n   in the Trash folder?"),
                       Prompter::Button::Ok | Prompter::Button::Cancel)
        != Prompter::Button::Ok)
        return false;
    QStringList files;
    QString error;
    {
        QSqlDatabase db = m_data.db().connection();
        Store::Transaction transaction(db, true);
        QSqlQuery select(db);
        select.setForwardOnly(true);
        select.prepare(QStringLiteral("SELECT RecordNum FROM email WHERE MailCategory = ?"));
        select.addBindValue(Trash);
        if (select.exec()) {
            while (select.next())
                files << m_mailFolder + MailStore::fileName(select.value(0).toLongLong());
            select.finish();
            QSqlQuery remove(db);
            remove.prepare(QStringLiteral("DELETE FROM email WHERE MailCategory = ?"));
            remove.addBindValue(Trash);
            if (!remove.exec())
                error = Store::causeOf(remove.lastError());
        } else {
            error = Store::causeOf(select.lastError());
        }
        if (error.isEmpty())
            (void)transaction.commit(error);
    } // a failed deletion is rolled back here, before the rows are read again
    (void)m_data.EmailTbl().refresh();
    if (!error.isEmpty())
        return failed(QStringLiteral("Cannot empty the Trash: ") + error);
    // The rows are gone first: a file left by a failed removal is only an orphan, while a
    // row without its file would be a message that cannot be read.
    m_sweeper->remove(std::move(files));
    return true;
}

} // namespace Orvo::Mail
