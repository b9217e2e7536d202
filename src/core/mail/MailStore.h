#pragma once

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>

namespace Orvo::Store {
class Database;
class SettingsRecord;
} // namespace Orvo::Store

struct _GMimeMessage; // GMimeMessage, without GMime's headers

namespace Orvo::Mail {

/// What a stored message's row says about it, read from its header.
struct MessageFields {
    QString senderName; // display name of the first From mailbox, encoded words decoded
    QString senderAddress;
    QString subject; // "(no subject)" when empty
    QDate date;      // the Date header's date and time as written; the zero
    QTime time;      // date-time when the header is missing or unreadable
};

/// The mail store: every kept message is one `email` row plus the file "Mail/jm" + its
/// number in at least six digits. Numbers come from the settings counter and are never
/// given twice. The file is written first, under a temporary name and renamed, and the row
/// after it, so a row never points at a half-written file; the caller deletes a message on
/// its server only after store() succeeded. A number whose file or row already exists is
/// passed over, so an older message's file is never replaced, and the files of a store that
/// failed are removed again.
class MailStore final {
public:
    static const QString NoSubject;
    static const QDate ZeroDate;

    MailStore(Store::Database &db, Store::SettingsRecord &settings, const QString &mailFolder);

    /// "jm000042": the file name of message `number`.
    static QString fileName(qint64 number);
    /// The fields a fetched message's row takes.
    static MessageFields fieldsOf(const QByteArray &raw);
    /// The same from a message GMime has read already (null gives the empty fields).
    static MessageFields fieldsOf(_GMimeMessage *message);
    /// Header value by name, case-insensitive, unfolded, encoded words decoded; empty when
    /// absent. Works on a header alone (a TOP answer) as well as on a whole message.
    static QString headerValue(const QByteArray &raw, const QByteArray &name);
    /// The values of several headers, in the order named, from one reading of the header.
    static QStringList headerValues(const QByteArray &raw, const QList<QByteArray> &names);

    /// Stores a fetched message in `category`; the new number, or nullopt and a message.
    [[nodiscard]] std::optional<qint64> store(const QByteArray &raw, const QString &category, QString &error);
    /// Stores several messages with one flush to disk and one transaction: all of them or,
    /// on failure, none of their rows. `numbers` receives their numbers in order;
    /// `inTransaction` runs after the rows are added and before the commit (false fails).
    [[nodiscard]] bool storeAll(const QList<QByteArray> &messages, const QString &category,
                                QList<qint64> &numbers, QString &error,
                                const std::function<bool(QString &)> &inTransaction = {});
    /// The same with each message's row fields given, read already by whoever read the
    /// messages (an mbox import), so the headers are not parsed twice.
    [[nodiscard]] bool storeAll(const QList<QByteArray> &messages, const QList<MessageFields> &fields,
                                const QString &category, QList<qint64> &numbers, QString &error,
                                const std::function<bool(QString &)> &inTransaction = {});
    /// Stores a message the user wrote: its row takes `fields` (the first recipient as the
    /// address, the time it was sent or queued) instead of what its header says.
    [[nodiscard]] std::optional<qint64> storeOwn(const QByteArray &raw, const QString &category,
                                                 const MessageFields &fields, QString &error);
    /// The file path of message `number`.
    QString filePath(qint64 number) const;
    /// What a store killed half-way leaves in the mail folder: its temporary files and the
    /// message files whose rows were never committed. A file with a row is never among them,
    /// nor any file of another name. Nothing when the rows cannot be read (and a message).
    /// Meant for when the store opens, before anything stores again.
    QStringList leftoverFiles(QString &error) const;

private:
    bool storeMessages(const QList<QByteArray> &messages, const QString &category,
                       const QList<MessageFields> &fields, QList<qint64> &numbers, QString &error,
                       const std::function<bool(QString &)> &inTransaction);
    bool rowExists(qint64 number, QString &error) const;
    QSet<qint64> rowsBetween(qint64 first, qint64 last, QString &error) const;

    Store::Database &m_db;
    Store::SettingsRecord &m_settings;
    QString m_mailFolder; // with a trailing '/'
};

/// Sets GMime up once per process; every user of GMime calls it first.
void ensureGMime();
/// The message GMime reads from raw bytes, or null; the caller releases it (g_object_unref).
_GMimeMessage *parseMessage(const QByteArray &raw);

} // namespace Orvo::Mail
