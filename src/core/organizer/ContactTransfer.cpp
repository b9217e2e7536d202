/*
 * Imports contacts from a vCard file and exports them to one, each run on its own database opened
 * on the data folder, reporting progress and checking cancellation through the job control. An
 * import reads and parses the file and maps each card with ContactCard against the current column
 * widths. It asks about duplicates of the book or of earlier cards, then takes record numbers from
 * the settings counter and inserts all kept contacts and their notes in one transaction. An export
 * loads the chosen contacts' notes, then streams the sorted contacts as cards into a QSaveFile.
 */
#include "core/organizer/ContactTransfer.h"

#include "core/organizer/ContactBook.h"
#include "core/organizer/ContactCard.h"
#include "core/organizer/TransferSummary.h"
#include "core/platform/BackgroundJob.h"
#include "core/platform/Prompter.h"
#include "core/store/Database.h"
#include "core/store/SettingsRecord.h"
#include "core/store/SqlErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace Orvo::Organizer {

using Platform::Prompter;

namespace {

// The size limit handed to readImportFile: 256 × 1024 × 1024 bytes.
constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;

const QStringList &contactFields()
{
    // This order is the column order of both the INSERT and the export SELECT, where query value
    // i+1 is field i because RecordNumber comes first.
    static const QStringList fields = {
        QStringLiteral("LastName"),     QStringLiteral("CompanyName"), QStringLiteral("Greeting"),
        QStringLiteral("FirstName"),    QStringLiteral("Address1"),    QStringLiteral("Address2"),
        QStringLiteral("Address3"),     QStringLiteral("PhoneNumber"), QStringLiteral("FaxNumber"),
        QStringLiteral("EMailAddress"), QStringLiteral("PGPIdentity"), QStringLiteral("Category"),
        QStringLiteral("Notes")};
    return fields;
}

/// The titles the contact grid and the entry dialog give the fields, for the summary.
QString fieldTitle(const QString &field)
{
    // Falls back to the raw field name when the book gives it no title.
    for (const auto &[name, title] : ContactBook::fieldTitles())
        if (name == field)
            return title;
    return field;
}

/// Same name and same e-mail address, whatever the case: the rule for a duplicate.
QString duplicateKey(const QString &first, const QString &last, const QString &mail)
{
    // The 0x1f separator keeps the parts apart, so first "ab" with last "c" and first "a" with
    // last "bc" give different keys; case folding makes "SMITH" and "smith" match.
    return first.toCaseFolded() + QChar(0x1f) + last.toCaseFolded() + QChar(0x1f) + mail.toCaseFolded();
}

TransferResult failure(const QString &message) { return {TransferResult::Outcome::Failed, message, 0}; }
TransferResult cancelled() { return {TransferResult::Outcome::Cancelled, {}, 0}; }

bool openData(Store::Database &db, const QString &folder, QString &error)
{
    return db.openFolder(folder, error);
}

/// Asks whether to keep a duplicate; remembers an answer for all.
class DuplicateQuestion {
public:
    DuplicateQuestion(Prompter &prompter, Platform::JobControl &control, const QString &fileName)
        : m_prompter(prompter), m_control(control), m_fileName(fileName)
    {
    }

    /// Yes keeps both, No skips the card, Cancel stops the import. `earlierLine` is the line
    /// of an earlier card of the file with the same name and e-mail, 0 for a contact of the book.
    Prompter::Button ask(const CardContact &contact, int earlierLine)
    {
        // After Yes to All or No to All, every later duplicate gets that answer without asking.
        if (m_forAll != Prompter::Button::None)
            return m_forAll;
        const QString name = (contact.fields.value(QStringLiteral("FirstName")) + QLatin1Char(' ')
                              + contact.fields.value(QStringLiteral("LastName")))
                                 .trimmed();
        const QString mail = contact.fields.value(QStringLiteral("EMailAddress"));
        // The earlier card is named by its line, or the book when the key came from the existing
        // contacts.
        const QString where = earlierLine > 0
            ? QStringLiteral("is the same as the card on line %1").arg(earlierLine)
            : QStringLiteral("is already in the contact book");
        const QString text =
            QStringLiteral("%1%2 (the card on line %3 of %4) %5.\r\n"
                           "Keep both? Yes keeps both contacts, No skips this card; nothing is merged.")
                .arg(name, mail.isEmpty() ? QString() : QStringLiteral(" <%1>").arg(mail))
                .arg(contact.line)
                .arg(m_fileName, where);
        // The question is asked through onWindowThread rather than directly from the job; the
        // answer starts as Cancel.
        Prompter::Button answer = Prompter::Button::Cancel;
        m_control.onWindowThread([&] {
            answer = m_prompter.ask(Prompter::Kind::Confirmation, text,
                                    Prompter::Button::Yes | Prompter::Button::YesToAll | Prompter::Button::No
                                        | Prompter::Button::NoToAll | Prompter::Button::Cancel);
        });
        // A for-all answer is remembered and turned into a plain Yes or No for this card.
        if (answer == Prompter::Button::YesToAll)
            answer = m_forAll = Prompter::Button::Yes;
        else if (answer == Prompter::Button::NoToAll)
            answer = m_forAll = Prompter::Button::No;
        return answer;
    }

private:
    Prompter &m_prompter;
    Platform::JobControl &m_control;
    QString m_fileName;
    Prompter::Button m_forAll = Prompter::Button::None;
};

bool storeContacts(Store::Database &db, const QList<CardContact> &contacts, qint64 firstNumber,
                   Platform::JobControl &control, QString &error)
{
    // All rows of one import go into one transaction, committed only after the last row and a
    // final cancel check.
    Store::Transaction transaction(db.connection());
    QSqlQuery contact(db.connection());
    // One placeholder per field plus one for RecordNumber.
    QStringList placeholders(contactFields().size() + 1, QStringLiteral("?"));
    contact.prepare(
        QStringLiteral("INSERT INTO contacts (RecordNumber, %1) VALUES (%2)")
            .arg(contactFields().join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
    QSqlQuery note(db.connection());
    note.prepare(QStringLiteral("INSERT INTO cbnotes (RecordNumber, NoteDate, Notes) VALUES (?, ?, ?)"));
    // Every imported note is dated with the day of the import, in ISO form.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // A field the card did not fill is bound as this non-null empty string.
    const QString empty = QStringLiteral("");
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        // Cancel and progress are checked on rows 0, 256, 512 and so on, not on every row.
        if ((i & 255) == 0) {
            if (control.cancelled())
                return false;
            control.progress(i, contacts.size(), QStringLiteral("Storing the contacts"));
        }
        const CardContact &card = contacts.at(i);
        // Record numbers run on from firstNumber in list order: with firstNumber 41, three
        // contacts get 41, 42 and 43, and each note is tied to its contact by the same number.
        contact.addBindValue(firstNumber + i);
        for (const QString &field : contactFields())
            contact.addBindValue(card.fields.value(field, empty));
        if (!contact.exec()) {
            error = QStringLiteral("the contact of the card on line %1 cannot be stored: %2")
                        .arg(card.line)
                        .arg(Store::causeOf(contact.lastError()));
            return false;
        }
        for (const QString &text : card.notes) {
            note.addBindValue(firstNumber + i);
            note.addBindValue(today);
            note.addBindValue(text);
            if (!note.exec()) {
                error = QStringLiteral("a note of the card on line %1 cannot be stored: %2")
                            .arg(card.line)
                            .arg(Store::causeOf(note.lastError()));
                return false;
            }
        }
    }
    // A cancel during the last stretch of fewer than 256 rows is caught here, before the commit.
    if (control.cancelled())
        return false;
    return transaction.commit(error);
}

} // namespace

TransferResult ContactTransfer::importFile(const QString &dataFolder, const QString &path, Prompter &prompter,
                                           Platform::JobControl &control)
{
    const QString fileName = QFileInfo(path).fileName();
    const auto cannot = [&fileName](const QString &cause) {
        return failure(QStringLiteral("Cannot import %1: %2").arg(fileName, cause));
    };
    QString readError;
    // Reading and parsing both report progress; the parse callback returns false to stop once the
    // job is cancelled.
    const std::optional<QByteArray> contents = readImportFile(path, MaxFileBytes, control, readError);
    if (!contents)
        return cannot(readError);
    const QByteArray &data = *contents;

    QList<VCard> cards;
    QString error;
    const bool read = VCardReader::read(data, cards, error, [&](qsizetype done) {
        control.progress(done, data.size());
        return !control.cancelled();
    });
    // Cancellation is checked before the parse result, so a parse stopped by a cancel reports
    // Cancelled rather than an error.
    if (control.cancelled())
        return cancelled();
    if (!read)
        return cannot(error);

    Store::Database db;
    if (!openData(db, dataFolder, error))
        return cannot(error);
    ContactCard::Widths widths;
    // Widths come from the table info, so Mapper cuts values to what the columns hold.
    for (const Store::FieldInfo &field : db.tableInfo(QStringLiteral("contacts")).fields)
        widths.contact.insert(field.name, field.width);
    const Store::TableInfo &noteInfo = db.tableInfo(QStringLiteral("cbnotes"));
    widths.note = noteInfo.fields.value(noteInfo.fieldIndex(QStringLiteral("Notes"))).width;

    QHash<QString, int> known; // the line of the first card with the key; 0 for the book's own
    QSqlQuery existing(db.connection());
    if (!existing.exec(QStringLiteral("SELECT FirstName, LastName, EMailAddress FROM contacts")))
        return cannot(Store::causeOf(existing.lastError()));
    while (existing.next())
        known.insert(duplicateKey(existing.value(0).toString(), existing.value(1).toString(),
                                  existing.value(2).toString()),
                     0);

    TransferSummary summary;
    QList<CardContact> kept;
    DuplicateQuestion question(prompter, control, fileName);
    for (const VCard &card : std::as_const(cards)) {
        std::optional<CardContact> contact = ContactCard::fromCard(card, widths);
        if (!contact) {
            summary.count(QStringLiteral("Cards without a name, not imported"), card.line);
            continue;
        }
        const QString key = duplicateKey(contact->fields.value(QStringLiteral("FirstName")),
                                         contact->fields.value(QStringLiteral("LastName")),
                                         contact->fields.value(QStringLiteral("EMailAddress")));
        // Cancel ends the import with nothing stored, since storing only happens after this loop.
        if (known.contains(key)) {
            const Prompter::Button answer = question.ask(*contact, known.value(key));
            if (answer == Prompter::Button::Cancel || control.cancelled())
                return cancelled();
            if (answer != Prompter::Button::Yes) {
                summary.count(QStringLiteral("Duplicates skipped"), contact->line);
                continue;
            }
        }
        // The first card with a key keeps its line, so a third card matching two earlier ones
        // names the first of them.
        if (!known.contains(key))
            known.insert(key, contact->line);
        // Left-out and shortened items are counted only for kept cards, never for skipped ones.
        for (const QString &name : std::as_const(contact->unmapped))
            summary.leftOut(name);
        for (const QString &field : std::as_const(contact->shortened))
            summary.shortened(fieldTitle(field));
        kept << std::move(*contact);
    }

    if (!kept.isEmpty()) {
        Store::SettingsRecord settings(db);
        // The numbers are taken before the rows go in; a later fault leaves a gap in the
        // numbering, which the counter's rule allows, and never a number given twice.
        const std::optional<qint64> first =
            settings.takeNextNumbers(Store::Setting::LastContactNumber, kept.size(), error);
        if (!first)
            return cannot(error);
        // A failure that comes with a cancelled job is reported as Cancelled, any other as the
        // error.
        if (!storeContacts(db, kept, *first, control, error))
            return control.cancelled() ? cancelled() : cannot(error);
    }
    control.progress(kept.size(), kept.size(), QString());
    // One contact reads "1 contact imported"; any other count, zero included, takes the plural.
    const QString head = QStringLiteral("%1 contact%2 imported from %3.")
                             .arg(kept.size())
                             .arg(kept.size() == 1 ? QString() : QStringLiteral("s"))
                             .arg(fileName);
    return {TransferResult::Outcome::Done, summary.text(head), int(kept.size())};
}

TransferResult ContactTransfer::exportFile(const QString &dataFolder, const QString &path,
                                           const QList<qint64> &recordNumbers, Platform::JobControl &control)
{
    const QString fileName = QFileInfo(path).fileName();
    const auto cannot = [&fileName](const QString &cause) {
        return failure(QStringLiteral("Cannot export to %1: %2").arg(fileName, cause));
    };
    Store::Database db;
    QString error;
    if (!openData(db, dataFolder, error))
        return cannot(error);

    // The chosen numbers go in as rows of a temporary table: bound values, however many.
    const bool chosen = !recordNumbers.isEmpty();
    QSqlQuery query(db.connection());
    if (chosen) {
        // The temporary table is emptied first, so only this call's numbers are in it.
        if (!query.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS chosen (number INTEGER PRIMARY KEY)"))
            || !query.exec(QStringLiteral("DELETE FROM chosen")))
            return cannot(Store::causeOf(query.lastError()));
        Store::Transaction transaction(db.connection());
        // The primary key with INSERT OR IGNORE drops repeated numbers, so a number listed twice
        // is exported once.
        query.prepare(QStringLiteral("INSERT OR IGNORE INTO chosen (number) VALUES (?)"));
        for (const qint64 number : recordNumbers) {
            query.addBindValue(number);
            if (!query.exec())
                return cannot(Store::causeOf(query.lastError()));
        }
        if (!transaction.commit(error))
            return cannot(error);
    }
    // An empty list means no filter: every contact is exported.
    const QString where =
        chosen ? QStringLiteral(" WHERE RecordNumber IN (SELECT number FROM chosen)") : QString();

    QHash<qint64, QStringList> notes;
    // Notes are grouped per contact in NoteNumber order, which becomes the order of their NOTE
    // lines.
    if (!query.exec(
            QStringLiteral("SELECT RecordNumber, Notes FROM cbnotes%1 ORDER BY NoteNumber").arg(where)))
        return cannot(Store::causeOf(query.lastError()));
    while (query.next())
        notes[query.value(0).toLongLong()] << query.value(1).toString();

    // The count only feeds the progress total.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM contacts%1").arg(where)) || !query.next())
        return cannot(Store::causeOf(query.lastError()));
    const qint64 total = query.value(0).toLongLong();
    // Sorted by last name, then first name, regardless of case, with the record number deciding
    // ties so the order is fixed.
    if (!query.exec(
            QStringLiteral("SELECT RecordNumber, %1 FROM contacts%2 ORDER BY LastName COLLATE NOCASE, "
                           "FirstName COLLATE NOCASE, RecordNumber")
                .arg(contactFields().join(QStringLiteral(", ")), where)))
        return cannot(Store::causeOf(query.lastError()));

    // QSaveFile writes to a temporary file and replaces `path` only on commit; cancelWriting, or
    // returning without commit, leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannot(file.errorString());
    int written = 0;
    QMap<QString, QString> fields;
    while (query.next()) {
        // Cancel and progress are checked every 256 cards, as in the import.
        if ((written & 255) == 0) {
            if (control.cancelled()) {
                file.cancelWriting();
                return cancelled();
            }
            control.progress(written, total, QStringLiteral("Writing %1").arg(fileName));
        }
        fields.clear();
        for (int i = 0; i < contactFields().size(); ++i)
            fields.insert(contactFields().at(i), query.value(i + 1).toString());
        // A contact without notes gets an empty list from value().
        const QByteArray card = ContactCard::toVCard(fields, notes.value(query.value(0).toLongLong()));
        // A short write counts as a failure.
        if (file.write(card) != card.size())
            return cannot(file.errorString());
        ++written;
    }
    if (!file.commit())
        return cannot(file.errorString());
    return {TransferResult::Outcome::Done,
            QStringLiteral("%1 contact%2 exported to %3.")
                .arg(written)
                .arg(written == 1 ? QString() : QStringLiteral("s"))
                .arg(fileName),
            written};
}

} // namespace Orvo::Organizer
