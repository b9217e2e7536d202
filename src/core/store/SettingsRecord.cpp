/*
 * Holds the settings memo as lines. m_stored mirrors the text last read or written, and m_pending
 * maps line numbers to edits not yet saved; line() prefers the edit. load() must run first,
 * because setLine() refuses any number beyond the stored lines. save() and takeNextNumbers()
 * re-read the row inside an immediate transaction, change only their own lines, write the whole
 * memo back and then refresh m_stored.
 */
#include "core/store/SettingsRecord.h"

#include "core/store/SqlErrorText.h"

#include "core/store/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Orvo::Store {

const QString SettingsRecord::RecordName = QStringLiteral("SetupRecord");

SettingsRecord::SettingsRecord(Database &db, QObject *parent) : QObject(parent), m_db(db) {}

// An empty memo gives no lines rather than one empty line. Lines are split on CRLF, the separator
// writeStored() joins with, so "a\r\nb" becomes ["a", "b"] and is written back unchanged.
QStringList SettingsRecord::splitLines(const QString &memo)
{
    if (memo.isEmpty())
        return {};
    return memo.split(QStringLiteral("\r\n"));
}

bool SettingsRecord::readStored(QStringList &lines, QString &error) const
{
    QSqlQuery query(m_db.connection());
    query.prepare(QStringLiteral("SELECT Memo1 FROM refdocs WHERE RecordName = ?"));
    query.addBindValue(RecordName);
    if (!query.exec()) {
        error = QStringLiteral("Cannot read the settings record: %1").arg(causeOf(query.lastError()));
        return false;
    }
    // A missing row is an error, not an empty record.
    if (!query.next()) {
        error = QStringLiteral("The settings record is missing from the data store");
        return false;
    }
    lines = splitLines(query.value(0).toString());
    return true;
}

bool SettingsRecord::writeStored(const QStringList &lines, QString &error)
{
    QSqlQuery query(m_db.connection());
    query.prepare(QStringLiteral("UPDATE refdocs SET Memo1 = ? WHERE RecordName = ?"));
    query.addBindValue(lines.join(QStringLiteral("\r\n")));
    query.addBindValue(RecordName);
    if (!query.exec()) {
        error = QStringLiteral("Cannot save the settings record: %1").arg(causeOf(query.lastError()));
        return false;
    }
    return true;
}

bool SettingsRecord::load(QString &error)
{
    QStringList lines;
    if (!readStored(lines, error))
        return false;
    m_stored = lines;
    return true;
}

QString SettingsRecord::line(int number) const
{
    const auto pending = m_pending.constFind(number);
    if (pending != m_pending.constEnd())
        return *pending;
    return m_stored.value(number);
}

std::optional<qint64> SettingsRecord::number(Setting setting, QString &error) const
{
    bool ok = false;
    const QString text = line(setting);
    // Surrounding spaces are trimmed, so " 42 " gives 42; an empty line fails to parse.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        error = QStringLiteral("'%1' is not a valid integer value (settings line %2)")
                    .arg(text)
                    .arg(int(setting));
        return std::nullopt;
    }
    return value;
}

void SettingsRecord::setLine(int number, const QString &text)
{
    // With nothing loaded every number is refused; text longer than MaxLineLength is cut.
    if (number < 0 || number >= m_stored.size())
        return;
    m_pending[number] = text.left(MaxLineLength);
}

bool SettingsRecord::save(QString &error)
{
    // With no edit there is no transaction and no saved() signal.
    if (m_pending.isEmpty())
        return true;
    Transaction transaction(m_db.connection(), true);
    QStringList lines;
    // The lines are re-read under the write lock, so lines that another connection changed since
    // load() are kept; a pending number at or beyond the stored size is skipped.
    if (!readStored(lines, error))
        return false;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it.key() < lines.size())
            lines[it.key()] = it.value();
    }
    if (!writeStored(lines, error) || !transaction.commit(error))
        return false;
    // Reached only after the commit; on failure the transaction rolls back on scope exit and the
    // pending edit stays for another try.
    m_stored = lines;
    m_pending.clear();
    emit saved();
    return true;
}

void SettingsRecord::cancel() { m_pending.clear(); }

std::optional<qint64> SettingsRecord::takeNextNumber(Setting counter, QString &error)
{
    return takeNextNumbers(counter, 1, error);
}

std::optional<qint64> SettingsRecord::takeNextNumbers(Setting counter, qint64 count, QString &error)
{
    // The write lock is taken before the read, so two connections cannot both read the same last
    // number. Example: the line holds 41 and count is 3, so 44 is stored and 42 returned; the
    // caller owns 42, 43 and 44.
    Transaction transaction(m_db.connection(), true);
    QStringList lines;
    if (!readStored(lines, error))
        return std::nullopt;
    const int index = int(counter);
    bool ok = false;
    const qint64 last = lines.value(index).trimmed().toLongLong(&ok);
    if (!ok || index >= lines.size() || count < 1) {
        error = QStringLiteral("'%1' is not a valid integer value (settings line %2)")
                    .arg(lines.value(index))
                    .arg(index);
        return std::nullopt;
    }
    lines[index] = QString::number(last + count);
    if (!writeStored(lines, error) || !transaction.commit(error))
        return std::nullopt;
    m_stored = lines;
    // Dropping a pending edit of the counter keeps a later save() from writing an older value over
    // it.
    m_pending.remove(index);
    return last + 1;
}

} // namespace Orvo::Store
