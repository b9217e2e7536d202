/*
 * Turns a failed query's error into a short cause for a message. The driver's native code is
 * reduced to SQLite's primary result code and mapped to a phrase. Anything it does not map falls
 * back to the database's text, then to the driver's.
 */
#include "core/store/SqlErrorText.h"

#include <QSqlError>

namespace Orvo::Store {

namespace {

// SQLite's primary result codes (the low byte of an extended code).
enum SqliteCode {
    Perm = 3,
    Busy = 5,
    Locked = 6,
    NoMemory = 7,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    Constraint = 19,
    Auth = 23,
    NotADatabase = 26,
};

} // namespace

QString causeOf(const QSqlError &error)
{
    bool numeric = false;
    // The mask keeps the primary code from an extended one: 266 is 256 + 10, so it maps to
    // IoError. A native code that is not a number leaves numeric false and skips the switch.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    if (numeric) {
        switch (code) {
        case Full:
            return QStringLiteral("the disk is full");
        case ReadOnly:
            return QStringLiteral("the data file is read-only");
        case Busy:
        case Locked:
            return QStringLiteral("the data file is in use by another program; try again in a moment");
        case Constraint:
            return QStringLiteral("the entry clashes with one already stored, or a required field is empty");
        case Corrupt:
        case NotADatabase:
            return QStringLiteral("the data file is damaged");
        case IoError:
            return QStringLiteral("the disk could not be read or written");
        case CantOpen:
            return QStringLiteral("the data file cannot be opened");
        case Perm:
        case Auth:
            return QStringLiteral("permission denied");
        case NoMemory:
            return QStringLiteral("out of memory");
        default:
            break;
        }
    }
    // The database's words say more than the driver's ("Unable to fetch row").
    const QString said = error.databaseText().trimmed();
    // When the database gave no text, as with a failure inside the driver itself, the driver's own
    // text is used.
    return said.isEmpty() ? error.text().trimmed() : said;
}

} // namespace Orvo::Store
