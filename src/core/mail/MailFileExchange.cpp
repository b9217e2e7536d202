/*
 * Imports mail from an mbox file or from single .eml files into a category of the mail store, and
 * exports a category's messages back out as one mbox file or as a folder of .eml files. Both
 * import paths end in store, which hashes each message with SHA-256 and drops those whose hash is
 * already recorded for a message still present in the email table. It passes the rest to
 * MailStore::storeAll and records each new hash against its record number from the callback
 * storeAll runs. Both export paths begin with collect, which lists the category's rows in date
 * order, builds each message's mbox From line and reads its mail file. Each call opens its own
 * database connection, checks the JobControl for a cancel between steps and reports progress
 * through it.
 */
#include "core/mail/MailFileExchange.h"

#include "core/mail/MailFileReader.h"
#include "core/mail/MailStore.h"
#include "core/platform/BackgroundJob.h"
#include "core/store/Database.h"
#include "core/store/SettingsRecord.h"
#include "core/store/SqlErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <openssl/sha.h>
#include <unistd.h>

namespace Orvo::Mail {

namespace {

// With a count of 1 it gives "1 file"; any other count, zero included, takes the plural form, such
// as "3 files".
QString plural(qsizetype count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// OpenSSL's SHA-256 uses the processor's hashing instructions: ten times Qt's own on a
// large mailbox.
QByteArray hashOf(const QByteArray &message)
{
    // The 32-byte digest becomes 64 hex characters, the form compared against and written to the
    // Hash column.
    unsigned char digest[SHA256_DIGEST_LENGTH];
    ::SHA256(reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()), digest);
    return QByteArray(reinterpret_cast<const char *>(digest), SHA256_DIGEST_LENGTH).toHex();
}

/// Gives the finished file `from` the name `to` unless a file has it.
bool placeNew(const QString &from, const QString &to, bool &taken, QString &error)
{
    // The names are encoded to the local file name encoding because the POSIX calls below take
    // byte paths.
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    taken = false;
    // With RENAME_NOREPLACE the check for an existing target and the rename are one step: a file
    // that appeared meanwhile makes it fail with EEXIST instead of being overwritten.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Where the flag is rejected (EINVAL) or the call is absent (ENOSYS), link gives the same
    // refusal of an existing target; unlinking the source then leaves the file under the new name
    // only.
    if ((errno == EINVAL || errno == ENOSYS) && ::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    // A taken name tells the caller to try the next candidate; any other errno is reported as the
    // failure.
    taken = errno == EEXIST;
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

/// A file name from a subject: no folder separators or characters other systems refuse.
QString nameFrom(const QString &subject)
{
    // Matches slash, backslash, colon, asterisk, question mark, double quote, angle brackets, the
    // bar and control characters 0 to 31.
    static const QRegularExpression refused(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    QString name = subject;
    name.replace(refused, QStringLiteral("_"));
    // For example "Re:  a/b" becomes "Re_  a_b", then "Re_ a_b" once runs of whitespace are
    // collapsed; the name is capped at 80 characters.
    name = name.simplified().left(80);
    // Leading dots are stripped so the name is never hidden and never "." or ".."; an empty or
    // all-dot subject falls back to "message".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("message") : name;
}

/// The "From " line of an mbox: the sender and the date in the asctime layout.
QByteArray fromLine(const QString &address, QDate date, QTime time)
{
    // An invalid date or time falls back to the epoch day or midnight, so the line always has
    // every field.
    const QDateTime when(date.isValid() ? date : QDate(1970, 1, 1), time.isValid() ? time : QTime(0, 0));
    // The C locale keeps the day and month names in English whatever the user's locale is.
    const QLocale c = QLocale::c();
    // The day is padded with a space to width 2, so day 5 becomes " 5", as in the asctime layout.
    const QString day = QString::number(when.date().day()).rightJustified(2, QLatin1Char(' '));
    // The line's fields are separated by spaces, so an empty sender or one containing a space is
    // replaced by MAILER-DAEMON.
    const QString sender =
        address.isEmpty() || address.contains(QLatin1Char(' ')) ? QStringLiteral("MAILER-DAEMON") : address;
    return QStringLiteral("From %1 %2 %3 %4 %5\n")
        .arg(sender, c.toString(when, QStringLiteral("ddd MMM")), day,
             c.toString(when, QStringLiteral("HH:mm:ss")), c.toString(when, QStringLiteral("yyyy")))
        .toUtf8();
}

} // namespace

MailFileExchange::MailFileExchange(const QString &dataFolder, const QString &mailFolder)
    : m_dataFolder(dataFolder), m_mailFolder(mailFolder)
{
    // The trailing slash lets collect append a file name directly.
    if (!m_mailFolder.endsWith(QLatin1Char('/')))
        m_mailFolder += QLatin1Char('/');
}

bool MailFileExchange::importMbox(const QString &path, const QString &category, Platform::JobControl &job,
                                  QString &summary, QString &error) const
{
    const QString name = QFileInfo(path).fileName();
    job.progress(0, 0, QStringLiteral("Reading %1 ...").arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot import %1: %2").arg(name, file.errorString());
        return false;
    }
    QList<QByteArray> messages;
    QList<MessageFields> fields;
    // The whole file is read into memory and split by the reader, which also returns each
    // message's fields and stops early on a cancel.
    if (!MailFileReader::readMbox(
            file.readAll(), name, messages, error, [&job] { return job.cancelled(); }, &fields))
        return false;
    return store(messages, fields, name, category, job, summary, error);
}

bool MailFileExchange::importEml(const QStringList &paths, const QString &category, Platform::JobControl &job,
                                 QString &summary, QString &error) const
{
    QList<QByteArray> messages;
    for (const QString &path : paths) {
        // A cancel while reading returns false with no error and stores nothing.
        if (job.cancelled())
            return false;
        const QString name = QFileInfo(path).fileName();
        job.progress(messages.size(), paths.size(), QStringLiteral("Reading %1 ...").arg(name));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("Cannot import %1: %2").arg(name, file.errorString());
            return false;
        }
        QByteArray message;
        if (!MailFileReader::readEml(file.readAll(), name, message, error))
            return false;
        messages << message;
    }
    const QString source =
        paths.size() == 1 ? QFileInfo(paths.first()).fileName() : plural(paths.size(), "file", "files");
    // No fields are passed, so the store reads them from each message.
    return store(messages, {}, source, category, job, summary, error);
}

bool MailFileExchange::store(const QList<QByteArray> &messages, const QList<MessageFields> &fields,
                             const QString &source, const QString &category, Platform::JobControl &job,
                             QString &summary, QString &error) const
{
    Store::Database db;
    if (!db.openFolder(m_dataFolder, error))
        return false;
    Store::SettingsRecord settings(db);
    if (!settings.load(error))
        return false;
    QSet<QByteArray> known;
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    // A hash counts only while the message it stored is still kept.
    if (!query.exec(QStringLiteral("SELECT Hash FROM mailimports JOIN email USING (RecordNum)"))) {
        error = QStringLiteral("Cannot import %1: %2").arg(source, Store::causeOf(query.lastError()));
        return false;
    }
    while (query.next())
        known.insert(query.value(0).toByteArray());
    QList<QByteArray> fresh;
    QList<MessageFields> freshFields; // empty: the store reads them
    QList<QByteArray> hashes;
    // Each new hash joins known, so a message repeated within this same import is stored only
    // once.
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const QByteArray hash = hashOf(messages.at(i));
        if (known.contains(hash))
            continue;
        known.insert(hash);
        fresh << messages.at(i);
        if (i < fields.size())
            freshFields << fields.at(i);
        hashes << hash;
    }
    // A cancel after hashing returns before anything is stored.
    if (job.cancelled())
        return false;
    job.progress(0, 0, QStringLiteral("Storing %1 ...").arg(plural(fresh.size(), "message", "messages")));
    MailStore mail(db, settings, m_mailFolder);
    QList<qint64> numbers;
    const auto remember = [&](QString &rememberError) {
        QSqlQuery insert(db.connection());
        // OR REPLACE lets a conflicting existing row be replaced instead of failing the whole
        // store.
        insert.prepare(QStringLiteral("INSERT OR REPLACE INTO mailimports (Hash, RecordNum) VALUES (?, ?)"));
        // Each hashes.at(i) is paired with numbers.at(i), which relies on storeAll filling numbers
        // in the order of fresh.
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            insert.addBindValue(QString::fromLatin1(hashes.at(i)));
            insert.addBindValue(numbers.at(i));
            if (!insert.exec()) {
                rememberError = Store::causeOf(insert.lastError());
                return false;
            }
        }
        // The last moment a cancel keeps everything out.
        if (job.cancelled()) {
            rememberError = QStringLiteral("cancelled");
            return false;
        }
        return true;
    };
    // A false return from remember makes storeAll fail; when a cancel caused it, the error is
    // cleared so that no error text is shown.
    if (!mail.storeAll(fresh, freshFields, category, numbers, error, remember)) {
        if (job.cancelled())
            error.clear();
        else
            error = QStringLiteral("Cannot import %1: %2").arg(source, error);
        return false;
    }
    summary = QStringLiteral("Imported %1 from %2 into %3.")
                  .arg(plural(fresh.size(), "message", "messages"), source, category);
    // The second line counts every message left out, whether it was stored before or repeated in
    // this import.
    if (messages.size() > fresh.size())
        summary += QLatin1Char('\n')
            + QStringLiteral("%1 already stored and left out.")
                  .arg(plural(messages.size() - fresh.size(), "message was", "messages were"));
    return true;
}

bool MailFileExchange::collect(const QString &category, const QList<qint64> &numbers, const QString &doing,
                               Platform::JobControl &job, QList<Outgoing> &out, QString &error) const
{
    Store::Database db;
    if (!db.openFolder(m_dataFolder, error))
        return false;
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    // Ordering by date, then time, then record number gives a stable order even among messages
    // with the same timestamp.
    query.prepare(QStringLiteral("SELECT RecordNum, SenderAddress, MailDate, MailTime, Subject FROM email"
                                 " WHERE MailCategory = ? ORDER BY MailDate, MailTime, RecordNum"));
    query.addBindValue(category);
    if (!query.exec()) {
        error = QStringLiteral("%1: %2").arg(doing, Store::causeOf(query.lastError()));
        return false;
    }
    // An empty list of numbers selects the whole category.
    const QSet<qint64> wanted(numbers.cbegin(), numbers.cend());
    while (query.next()) {
        const qint64 number = query.value(0).toLongLong();
        // The message bytes stay empty here and are filled from the mail files in the loop below.
        if (wanted.isEmpty() || wanted.contains(number))
            out.append({number,
                        query.value(1).toString(),
                        query.value(4).toString(),
                        fromLine(query.value(1).toString(),
                                 QDate::fromString(query.value(2).toString(), Qt::ISODate),
                                 QTime::fromString(query.value(3).toString(), Qt::ISODate)),
                        {}});
    }
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (job.cancelled())
            return false;
        job.progress(i, out.size(),
                     QStringLiteral("Reading message %1 of %2 ...").arg(i + 1).arg(out.size()));
        QFile file(m_mailFolder + MailStore::fileName(out[i].number));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("%1: the mail file %2 cannot be read: %3")
                        .arg(doing, MailStore::fileName(out[i].number), file.errorString());
            return false;
        }
        out[i].bytes = file.readAll();
    }
    return true;
}

bool MailFileExchange::exportMbox(const QString &category, const QList<qint64> &numbers, const QString &path,
                                  Platform::JobControl &job, QString &summary, QString &error) const
{
    const QString name = QFileInfo(path).fileName();
    const QString doing = QStringLiteral("Cannot export to %1").arg(name);
    QList<Outgoing> messages;
    if (!collect(category, numbers, doing, job, messages, error))
        return false;
    // QSaveFile replaces the target only on commit, so a cancel or a failure leaves any existing
    // file at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("%1: %2").arg(doing, file.errorString());
        return false;
    }
    for (const Outgoing &message : std::as_const(messages)) {
        if (job.cancelled()) {
            file.cancelWriting();
            return false;
        }
        // Lines end in LF alone in an mbox, as the programs that read one expect.
        QByteArray body = message.bytes;
        body.replace("\r\n", "\n");
        if (!body.endsWith('\n'))
            body.append('\n');
        file.write(message.fromLine);
        file.write(MailFileReader::quote(body));
        // A blank line closes each message before the next From line.
        file.write("\n");
    }
    if (!file.commit()) {
        error = QStringLiteral("%1: %2").arg(doing, file.errorString());
        return false;
    }
    summary = QStringLiteral("Exported %1 from %2 to %3.")
                  .arg(plural(messages.size(), "message", "messages"), category, name);
    return true;
}

bool MailFileExchange::exportEml(const QString &category, const QList<qint64> &numbers, const QString &folder,
                                 Platform::JobControl &job, QString &summary, QString &error) const
{
    const QString doing = QStringLiteral("Cannot export to %1").arg(QDir::toNativeSeparators(folder));
    QList<Outgoing> messages;
    if (!collect(category, numbers, doing, job, messages, error))
        return false;
    const QDir target(folder);
    int written = 0;
    for (const Outgoing &message : std::as_const(messages)) {
        // A cancel here keeps the files already written and still succeeds, with the summary
        // saying how many were left unwritten.
        if (job.cancelled())
            break;
        job.progress(written, messages.size(),
                     QStringLiteral("Writing message %1 of %2 ...").arg(written + 1).arg(messages.size()));
        // The temporary file is made in the target folder so that placing it under its final name
        // stays on one file system; the leading dot hides it meanwhile.
        QTemporaryFile temporary(target.filePath(QStringLiteral(".orvo-eml-XXXXXX")));
        if (!temporary.open() || temporary.write(message.bytes) != message.bytes.size()
            || !temporary.flush()) {
            error = QStringLiteral("%1: %2").arg(doing, temporary.errorString());
            return false;
        }
        const QString base = nameFrom(message.subject);
        // Tries "base.eml", then "base (2).eml", "base (3).eml" and so on; only a taken name moves
        // on to the next candidate, and any other failure ends the export.
        for (int copy = 1;; ++copy) {
            const QString candidate =
                target.filePath(copy == 1 ? base + QStringLiteral(".eml")
                                          : QStringLiteral("%1 (%2).eml").arg(base).arg(copy));
            bool taken = false;
            QString cause;
            if (placeNew(temporary.fileName(), candidate, taken, cause)) {
                // The temporary name no longer exists after the move, so automatic removal is
                // switched off before the temporary object is destroyed.
                temporary.setAutoRemove(false);
                break;
            }
            if (!taken) {
                error = QStringLiteral("%1: %2").arg(doing, cause);
                return false;
            }
        }
        ++written;
    }
    summary = QStringLiteral("Exported %1 from %2 to %3.")
                  .arg(plural(written, "message", "messages"), category, QDir::toNativeSeparators(folder));
    if (written < messages.size())
        summary += QLatin1Char('\n')
            + QStringLiteral("Cancelled: %1 not written.")
                  .arg(plural(messages.size() - written, "message was", "messages were"));
    return true;
}

} // namespace Orvo::Mail
