/*
 * Moves webmarks between the database in a data folder and a bookmark file, opening its own
 * Store::Database for each call. Import reads the whole file through readImportFile and parses it
 * with BookmarkFile::read, given the table's column widths. It then inserts every bookmark with
 * one prepared statement inside a Store::Transaction, checking for a cancel every 256 rows. Export
 * selects every row in category, name and number order and writes BookmarkFile::write's bytes
 * through QSaveFile. Both return a TransferResult whose message names the file.
 */
#include "core/organizer/WebmarkTransfer.h"

#include "core/organizer/BookmarkFile.h"
#include "core/platform/BackgroundJob.h"
#include "core/store/Database.h"
#include "core/store/SqlErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

namespace Orvo::Organizer {

namespace {

// 64 MiB, passed to readImportFile as the largest file it reads.
constexpr qint64 MaxFileBytes = qint64(64) * 1024 * 1024;

// Failed and Cancelled both carry a count of 0, and a cancel carries no message.
TransferResult failure(const QString &message) { return {TransferResult::Outcome::Failed, message, 0}; }
TransferResult cancelled() { return {TransferResult::Outcome::Cancelled, {}, 0}; }

QString plural(qsizetype count, const char *one, const char *many)
{
    // plural(1, "webmark", "webmarks") gives "1 webmark"; 0 and 3 give "0 webmarks" and "3
    // webmarks".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

int widthOf(const Store::TableInfo &info, const char *field)
{
    // When fieldIndex returns an index outside fields, QList::value yields a default-constructed
    // field, and that field's width is used.
    return info.fields.value(info.fieldIndex(QLatin1String(field))).width;
}

} // namespace

TransferResult WebmarkTransfer::importFile(const QString &dataFolder, const QString &path,
                                           Platform::JobControl &control)
{
    const QString fileName = QFileInfo(path).fileName();
    const auto cannot = [&fileName](const QString &cause) {
        return failure(QStringLiteral("Cannot import %1: %2").arg(fileName, cause));
    };
    QString readError;
    // An empty optional is a failure, with readError as its cause.
    const std::optional<QByteArray> contents = readImportFile(path, MaxFileBytes, control, readError);
    if (!contents)
        return cannot(readError);
    const QByteArray &data = *contents;

    Store::Database db;
    QString error;
    if (!db.openFolder(dataFolder, error))
        return cannot(error);
    const Store::TableInfo &info = db.tableInfo(QStringLiteral("webmarks"));
    BookmarkFile::Widths widths;
    widths.name = widthOf(info, "Name");
    widths.url = widthOf(info, "URL");
    widths.category = widthOf(info, "Category");
    widths.notes = widthOf(info, "Notes");

    QList<Bookmark> bookmarks;
    TransferSummary summary;
    if (!BookmarkFile::read(data, widths, bookmarks, summary, error))
        return cannot(error);
    // Checked once after the parse, before the transaction opens.
    if (control.cancelled())
        return cancelled();

    // Every insert runs under this one transaction; a return before commit() below means commit()
    // never runs.
    Store::Transaction transaction(db.connection());
    QSqlQuery insert(db.connection());
    insert.prepare(QStringLiteral("INSERT INTO webmarks (Name, URL, Category, Notes) VALUES (?, ?, ?, ?)"));
    for (qsizetype i = 0; i < bookmarks.size(); ++i) {
        // (i & 255) == 0 holds at 0, 256, 512 and so on, so the cancel check and the progress
        // report run once per 256 rows.
        if ((i & 255) == 0) {
            if (control.cancelled())
                return cancelled();
            control.progress(i, bookmarks.size(), QStringLiteral("Storing the webmarks"));
        }
        const Bookmark &bookmark = bookmarks.at(i);
        // Bound in the column order of the INSERT: Name, URL, Category, Notes.
        insert.addBindValue(bookmark.name);
        insert.addBindValue(bookmark.url);
        insert.addBindValue(bookmark.category);
        insert.addBindValue(bookmark.notes);
        // The message names the file line of the bookmark that could not be stored.
        if (!insert.exec())
            return cannot(QStringLiteral("line %1: the webmark cannot be stored: %2")
                              .arg(bookmark.line)
                              .arg(Store::causeOf(insert.lastError())));
    }
    // A last check after the final batch, so a cancel during the last rows still keeps commit()
    // from running.
    if (control.cancelled())
        return cancelled();
    if (!transaction.commit(error))
        return cannot(error);
    // The head counts the stored bookmarks; summary.text builds the final message from it and the
    // parse summary.
    const QString head = plural(bookmarks.size(), "webmark", "webmarks") + QStringLiteral(" imported from ")
        + fileName + QLatin1Char('.');
    return {TransferResult::Outcome::Done, summary.text(head), int(bookmarks.size())};
}

TransferResult WebmarkTransfer::exportFile(const QString &dataFolder, const QString &path,
                                           Platform::JobControl &control)
{
    const QString fileName = QFileInfo(path).fileName();
    const auto cannot = [&fileName](const QString &cause) {
        return failure(QStringLiteral("Cannot export to %1: %2").arg(fileName, cause));
    };
    Store::Database db;
    QString error;
    if (!db.openFolder(dataFolder, error))
        return cannot(error);
    QSqlQuery query(db.connection());
    // NOCASE orders categories and names regardless of case; WebMarkNumber breaks ties, so equal
    // pairs come out in a fixed order.
    if (!query.exec(QStringLiteral("SELECT Name, URL, Category, Notes FROM webmarks "
                                   "ORDER BY Category COLLATE NOCASE, Name COLLATE NOCASE, WebMarkNumber")))
        return cannot(Store::causeOf(query.lastError()));
    QList<Bookmark> bookmarks;
    while (query.next()) {
        // Checked whenever the list holds a multiple of 256 rows, including before the first.
        if ((bookmarks.size() & 255) == 0 && control.cancelled())
            return cancelled();
        Bookmark bookmark;
        bookmark.name = query.value(0).toString();
        bookmark.url = query.value(1).toString();
        bookmark.category = query.value(2).toString();
        bookmark.notes = query.value(3).toString();
        bookmarks << bookmark;
    }
    // QSaveFile replaces path only on commit(), so a failed or short write leaves an existing file
    // as it was.
    QSaveFile file(path);
    const QByteArray bytes = BookmarkFile::write(bookmarks);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return cannot(file.errorString());
    return {TransferResult::Outcome::Done,
            plural(bookmarks.size(), "webmark", "webmarks") + QStringLiteral(" exported to ") + fileName
                + QLatin1Char('.'),
            int(bookmarks.size())};
}

} // namespace Orvo::Organizer
