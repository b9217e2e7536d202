#include "core/mail/MailStore.h"

#include "core/platform/PrivateFiles.h"
#include "core/store/Database.h"
#include "core/store/SqlErrorText.h"
#include "core/store/SettingsRecord.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
#include <mutex>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Orvo::Mail {

const QString MailStore::NoSubject = QStringLiteral("(no subject)");
// The zero of the date-time values the data store shares with the older files.
const QDate MailStore::ZeroDate = QDate(1899, 12, 30);

void ensureGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

GMimeMessage *parseMessage(const QByteArray &raw)
{
    ensureGMime();
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    return message;
}

namespace {

/// A parsed message that frees itself.
class Parsed final {
public:
    explicit Parsed(const QByteArray &raw) { m_message = parseMessage(raw); }
    ~Parsed()
    {
        if (m_message)
            g_object_unref(m_message);
    }
    Parsed(const Parsed &) = delete;
    Parsed &operator=(const Parsed &) = delete;
    GMimeMessage *message() const { return m_message; }

private:
    GMimeMessage *m_message = nullptr;
};

/// The header alone, ended by a blank line for the parser: the header fields need nothing
/// more, and parsing a body of attachments for them would be wasted. A TOP answer may end
/// right after its header. The header ends at the first blank line, CRLF or bare LF.
QByteArray headerPart(const QByteArray &raw)
{
    qsizetype end = raw.indexOf("\r\n\r\n");
    const qsizetype bareEnd = raw.indexOf("\n\n");
    if (end < 0 || (bareEnd >= 0 && bareEnd < end))
        end = bareEnd;
    return (end < 0 ? raw : raw.left(end)) + "\r\n\r\n";
}

/// Header text as decoded, with every control character (line breaks above all) turned into a
/// space: a subject that decodes to "Hi\r\nBcc: x@y" must not reach a reply, a printout or a
/// grid as two lines.
QString fromUtf8(const char *text)
{
    if (!text)
        return {};
    QString value = QString::fromUtf8(text);
    for (QChar &c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return value.trimmed();
}

} // namespace

MailStore::MailStore(Store::Database &db, Store::SettingsRecord &settings, const QString &mailFolder)
    : m_db(db), m_settings(settings),
      m_mailFolder(mailFolder.endsWith(QLatin1Char('/')) ? mailFolder : mailFolder + QLatin1Char('/'))
{
}

QString MailStore::fileName(qint64 number)
{
    return QStringLiteral("jm%1").arg(number, 6, 10, QLatin1Char('0'));
}

QString MailStore::filePath(qint64 number) const { return m_mailFolder + fileName(number); }

QString MailStore::headerValue(const QByteArray &raw, const QByteArray &name)
{
    return headerValues(raw, {name}).value(0);
}

QStringList MailStore::headerValues(const QByteArray &raw, const QList<QByteArray> &names)
{
    Parsed parsed(headerPart(raw));
    QStringList values;
    for (const QByteArray &name : names)
        values << (parsed.message()
                       ? fromUtf8(g_mime_object_get_header(GMIME_OBJECT(parsed.message()), name.constData()))
                       : QString());
    return values;
}

MessageFields MailStore::fieldsOf(const QByteArray &raw)
{
    Parsed parsed(headerPart(raw));
    return fieldsOf(parsed.message());
}

MessageFields MailStore::fieldsOf(_GMimeMessage *message)
{
    MessageFields fields;
    fields.date = ZeroDate;
    fields.time = QTime(0, 0);
    if (message) {
        InternetAddressList *from = g_mime_message_get_from(message);
        if (from && internet_address_list_length(from) > 0) {
            InternetAddress *first = internet_address_list_get_address(from, 0);
            fields.senderName = fromUtf8(internet_address_get_name(first));
            if (INTERNET_ADDRESS_IS_MAILBOX(first))
                fields.senderAddress =
                    fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(first)));
        }
        fields.subject = fromUtf8(g_mime_message_get_subject(message));
        // GMime keeps the offset the header was written with, so these parts are the
        // date and time as written, without conversion to local time.
        if (GDateTime *when = g_mime_message_get_date(message)) {
            const QDate date(g_date_time_get_year(when), g_date_time_get_month(when),
                             g_date_time_get_day_of_month(when));
            const QTime time(g_date_time_get_hour(when), g_date_time_get_minute(when),
                             g_date_time_get_second(when));
            if (date.isValid() && time.isValid()) {
                fields.date = date;
                fields.time = time;
            }
        }
    }
    if (fields.subject.isEmpty())
        fields.subject = NoSubject;
    return fields;
}

std::optional<qint64> MailStore::store(const QByteArray &raw, const QString &category, QString &error)
{
    QList<qint64> numbers;
    if (!storeAll({raw}, category, numbers, error))
        return std::nullopt;
    return numbers.value(0);
}

namespace {

/// Flushes the file system that holds `folder`, then the folder's own entries.
bool syncFolder(const QString &folder, bool wholeFileSystem)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = (!wholeFileSystem || ::syncfs(fd) == 0) && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

enum class PlaceResult { Placed, Taken, Failed };

/// Gives the temporary file its name unless that name is taken. A plain rename() would
/// silently replace the file there.
PlaceResult placeWithoutReplacing(const QString &from, const QString &to, QString &error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return PlaceResult::Placed;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the flag: a hard link refuses an existing name just as well.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return PlaceResult::Placed;
        }
    }
    if (errno == EEXIST)
        return PlaceResult::Taken;
    error = QString::fromLocal8Bit(std::strerror(errno));
    return PlaceResult::Failed;
}

} // namespace

QSet<qint64> MailStore::rowsBetween(qint64 first, qint64 last, QString &error) const
{
    QSet<qint64> rows;
    QSqlQuery query(m_db.connection());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT RecordNum FROM email WHERE RecordNum BETWEEN ? AND ?"));
    query.addBindValue(first);
    query.addBindValue(last);
    if (!query.exec()) {
        error = Store::causeOf(query.lastError());
        return rows;
    }
    while (query.next())
        rows.insert(query.value(0).toLongLong());
    return rows;
}

QStringList MailStore::leftoverFiles(QString &error) const
{
    static const QRegularExpression messageName(QStringLiteral("^jm(\\d{6,})$"));
    static const QRegularExpression temporaryName(QStringLiteral("^\\.jm\\d{6,}\\.part$"));
    QStringList leftovers;
    QMap<qint64, QString> messageFiles;
    const QDir folder(m_mailFolder);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (temporaryName.match(name).hasMatch()) {
            leftovers << folder.filePath(name);
            continue;
        }
        const QRegularExpressionMatch match = messageName.match(name);
        bool numbered = false;
        const qint64 number = match.hasMatch() ? match.captured(1).toLongLong(&numbered) : 0;
        // Only the name the store gives that number: "jm0000042" is nobody's file.
        if (numbered && fileName(number) == name)
            messageFiles.insert(number, folder.filePath(name));
    }
    if (messageFiles.isEmpty())
        return leftovers;
    QString queryError;
    const QSet<qint64> rows = rowsBetween(messageFiles.firstKey(), messageFiles.lastKey(), queryError);
    if (!queryError.isEmpty()) {
        error = QStringLiteral("Cannot read which mail files have rows: %1").arg(queryError);
        return {};
    }
    for (auto it = messageFiles.cbegin(); it != messageFiles.cend(); ++it) {
        if (!rows.contains(it.key()))
            leftovers << it.value();
    }
    return leftovers;
}

bool MailStore::rowExists(qint64 number, QString &error) const
{
    QSqlQuery query(m_db.connection());
    query.prepare(QStringLiteral("SELECT 1 FROM email WHERE RecordNum = ?"));
    query.addBindValue(number);
    if (!query.exec()) {
        error = Store::causeOf(query.lastError());
        return false;
    }
    return query.next();
}

std::optional<qint64> MailStore::storeOwn(const QByteArray &raw, const QString &category,
                                          const MessageFields &fields, QString &error)
{
    QList<qint64> numbers;
    if (!storeMessages({raw}, category, {fields}, numbers, error, {}))
        return std::nullopt;
    return numbers.value(0);
}

bool MailStore::storeAll(const QList<QByteArray> &messages, const QString &category, QList<qint64> &numbers,
                         QString &error, const std::function<bool(QString &)> &inTransaction)
{
    return storeMessages(messages, category, {}, numbers, error, inTransaction);
}

bool MailStore::storeAll(const QList<QByteArray> &messages, const QList<MessageFields> &fields,
                         const QString &category, QList<qint64> &numbers, QString &error,
                         const std::function<bool(QString &)> &inTransaction)
{
    return storeMessages(messages, category, fields, numbers, error, inTransaction);
}

bool MailStore::storeMessages(const QList<QByteArray> &messages, const QString &category,
                              const QList<MessageFields> &given, QList<qint64> &numbers, QString &error,
                              const std::function<bool(QString &)> &inTransaction)
{
    numbers.clear();
    if (messages.isEmpty())
        return true;
    if (!Platform::PrivateFiles::makeFolder(m_mailFolder, error))
        return false;
    const std::optional<qint64> first =
        m_settings.takeNextNumbers(Store::Setting::LastMailNumber, messages.size(), error);
    if (!first)
        return false;
    // Every file goes to a temporary name first; one flush of the file system makes them
    // all durable (cheaper than one per file), then they take their names.
    QStringList temporary;
    auto dropTemporary = [&temporary] {
        for (const QString &path : std::as_const(temporary))
            QFile::remove(path);
    };
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const qint64 number = *first + i;
        QFile file(m_mailFolder + QLatin1Char('.') + fileName(number) + QStringLiteral(".part"));
        temporary << file.fileName();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(messages.at(i)) != messages.at(i).size() || !file.flush()) {
            error = QStringLiteral("Cannot write mail file %1: %2").arg(fileName(number), file.errorString());
            dropTemporary();
            return false;
        }
        numbers << number;
    }
    if (!syncFolder(m_mailFolder, true)) {
        error = QStringLiteral("Cannot flush the mail folder %1 to disk").arg(m_mailFolder);
        dropTemporary();
        return false;
    }
    // A number whose file or row is already there (a counter behind the data after a
    // restore, two copies of the program on one data folder) is skipped: the file of an
    // older message is never replaced.
    QStringList placed;
    auto dropPlaced = [this, &placed] {
        for (const QString &path : std::as_const(placed))
            QFile::remove(path);
        syncFolder(m_mailFolder, false);
    };
    // One look at the rows for the whole batch; a number taken again later is asked alone.
    const qint64 firstNumber = numbers.first();
    const qint64 lastNumber = numbers.last();
    const QSet<qint64> rowsThere = rowsBetween(firstNumber, lastNumber, error);
    const auto taken = [&](qint64 number) {
        return number >= firstNumber && number <= lastNumber ? rowsThere.contains(number)
                                                             : rowExists(number, error);
    };
    for (qsizetype i = 0; i < messages.size(); ++i) {
        for (;;) {
            const PlaceResult result = taken(numbers.at(i))
                ? PlaceResult::Taken
                : placeWithoutReplacing(temporary.at(i), filePath(numbers.at(i)), error);
            if (result == PlaceResult::Placed)
                break;
            const std::optional<qint64> next = result == PlaceResult::Taken
                ? m_settings.takeNextNumber(Store::Setting::LastMailNumber, error)
                : std::nullopt;
            if (!next) {
                error = QStringLiteral("Cannot write mail file %1: %2").arg(fileName(numbers.at(i)), error);
                dropTemporary();
                dropPlaced();
                return false;
            }
            numbers[i] = *next;
        }
        placed << filePath(numbers.at(i));
    }
    syncFolder(m_mailFolder, false);

    const Store::TableInfo &info = m_db.tableInfo(QStringLiteral("email"));
    auto stored = [&info](const char *field, const QVariant &value) {
        return Store::toStorage(info.fields.value(info.fieldIndex(QLatin1String(field))), value);
    };
    Store::Transaction transaction(m_db.connection());
    QSqlQuery insert(m_db.connection());
    insert.prepare(QStringLiteral(
        "INSERT INTO email (RecordNum, MailCategory, SenderName, SenderAddress, MailDate, MailTime, Subject)"
        " VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const MessageFields fields = i < given.size() ? given.at(i) : fieldsOf(messages.at(i));
        insert.addBindValue(numbers.at(i));
        insert.addBindValue(stored("MailCategory", category));
        insert.addBindValue(stored("SenderName", fields.senderName));
        insert.addBindValue(stored("SenderAddress", fields.senderAddress));
        insert.addBindValue(stored("MailDate", fields.date));
        insert.addBindValue(stored("MailTime", fields.time));
        insert.addBindValue(stored("Subject", fields.subject));
        if (!insert.exec()) {
            error = QStringLiteral("Cannot add the row of message %1: %2")
                        .arg(numbers.at(i))
                        .arg(Store::causeOf(insert.lastError()));
            dropPlaced();
            return false;
        }
    }
    // Without their rows the files would be orphans no window shows and nothing deletes.
    if ((inTransaction && !inTransaction(error)) || !transaction.commit(error)) {
        dropPlaced();
        return false;
    }
    return true;
}

} // namespace Orvo::Mail
