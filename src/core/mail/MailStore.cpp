#include "core/mail/MailStore.h"

#include "core/store/Database.h"
#include "core/store/SettingsRecord.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
#include <mutex>

namespace Orvo::Mail {

const QString MailStore::NoSubject = QStringLiteral("(no subject)");
// The zero of the date-time values the data store shares with the older files.
const QDate MailStore::ZeroDate = QDate(1899, 12, 30);

void ensureGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

namespace {

/// A parsed message that frees itself.
class Parsed final {
public:
    explicit Parsed(const QByteArray &raw)
    {
        ensureGMime();
        GMimeStream *stream = g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size()));
        GMimeParser *parser = g_mime_parser_new_with_stream(stream);
        m_message = g_mime_parser_construct_message(parser, nullptr);
        g_object_unref(parser);
        g_object_unref(stream);
    }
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

QString fromUtf8(const char *text) { return text ? QString::fromUtf8(text).trimmed() : QString(); }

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
    // A TOP answer may end right after the header: give the parser a body separator.
    QByteArray text = raw;
    if (!text.contains("\n\n") && !text.contains("\r\n\r\n"))
        text += "\r\n\r\n";
    Parsed parsed(text);
    if (!parsed.message())
        return {};
    return fromUtf8(g_mime_object_get_header(GMIME_OBJECT(parsed.message()), name.constData()));
}

MessageFields MailStore::fieldsOf(const QByteArray &raw)
{
    MessageFields fields;
    fields.date = ZeroDate;
    fields.time = QTime(0, 0);
    Parsed parsed(raw);
    if (GMimeMessage *message = parsed.message()) {
        InternetAddressList *from = g_mime_message_get_from(message);
        if (from && internet_address_list_length(from) > 0) {
            InternetAddress *first = internet_address_list_get_address(from, 0);
            fields.senderName = fromUtf8(internet_address_get_name(first));
            if (INTERNET_ADDRESS_IS_MAILBOX(first))
                fields.senderAddress = fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(first)));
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
    if (!QDir().mkpath(m_mailFolder)) {
        error = QStringLiteral("Cannot create the mail folder %1").arg(m_mailFolder);
        return std::nullopt;
    }
    const std::optional<qint64> number = m_settings.takeNextNumber(Store::Setting::LastMailNumber, error);
    if (!number)
        return std::nullopt;
    QSaveFile file(filePath(*number));
    if (!file.open(QIODevice::WriteOnly) || file.write(raw) != raw.size() || !file.commit()) {
        error = QStringLiteral("Cannot write mail file %1: %2").arg(fileName(*number), file.errorString());
        return std::nullopt;
    }
    const MessageFields fields = fieldsOf(raw);
    const Store::TableInfo &info = m_db.tableInfo(QStringLiteral("email"));
    auto stored = [&info](const char *field, const QVariant &value) {
        return Store::toStorage(info.fields.value(info.fieldIndex(QLatin1String(field))), value);
    };
    Store::Transaction transaction(m_db.connection());
    QSqlQuery insert(m_db.connection());
    insert.prepare(QStringLiteral(
        "INSERT INTO email (RecordNum, MailCategory, SenderName, SenderAddress, MailDate, MailTime, Subject)"
        " VALUES (?, ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(*number);
    insert.addBindValue(stored("MailCategory", category));
    insert.addBindValue(stored("SenderName", fields.senderName));
    insert.addBindValue(stored("SenderAddress", fields.senderAddress));
    insert.addBindValue(stored("MailDate", fields.date));
    insert.addBindValue(stored("MailTime", fields.time));
    insert.addBindValue(stored("Subject", fields.subject));
    if (!insert.exec()) {
        error = QStringLiteral("Cannot add the row of message %1: %2").arg(*number).arg(insert.lastError().text());
        return std::nullopt;
    }
    if (!transaction.commit(error))
        return std::nullopt;
    return number;
}

} // namespace Orvo::Mail
