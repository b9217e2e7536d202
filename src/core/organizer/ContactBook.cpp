/*
 * Runs the contact book's commands on the shared contact and note tables of TDataMod. Contacts and
 * notes each have a begin, save and cancel step, a delete that asks first, and the contact list
 * has a letter jump and a printed report. Input checks return Outcome::Refused after a message.
 * Table and settings failures are shown as errors and return false or Outcome::Failed. A new
 * contact gets its RecordNumber from a settings counter only when it is saved, not when it is
 * begun.
 */
#include "core/organizer/ContactBook.h"

#include "core/platform/DateTexts.h"
#include "core/platform/Prompter.h"
#include "core/store/TDataMod.h"

#include <QLocale>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace Orvo::Organizer {

using Platform::Prompter;
using Store::Table;

namespace {
const QString LastName = QStringLiteral("LastName");
const QString FirstName = QStringLiteral("FirstName");
} // namespace

// Pairs each column name with its title for the user. There is no Greeting or Notes here, and
// Email comes before Category, unlike in entryFields.
const QList<std::pair<QString, QString>> &ContactBook::fieldTitles()
{
    static const QList<std::pair<QString, QString>> titles = {
        {FirstName, QStringLiteral("First Name")},
        {LastName, QStringLiteral("Last Name")},
        {QStringLiteral("CompanyName"), QStringLiteral("Company Name")},
        {QStringLiteral("Address1"), QStringLiteral("Address 1")},
        {QStringLiteral("Address2"), QStringLiteral("Address 2")},
        {QStringLiteral("Address3"), QStringLiteral("Address 3")},
        {QStringLiteral("PhoneNumber"), QStringLiteral("Phone Number")},
        {QStringLiteral("FaxNumber"), QStringLiteral("Fax Number")},
        {QStringLiteral("EMailAddress"), QStringLiteral("Email Address")},
        {QStringLiteral("PGPIdentity"), QStringLiteral("PGP Identity")},
        {QStringLiteral("Category"), QStringLiteral("Category")}};
    return titles;
}

const QStringList &ContactBook::entryFields()
{
    static const QStringList fields = {QStringLiteral("Greeting"),
                                       FirstName,
                                       LastName,
                                       QStringLiteral("CompanyName"),
                                       QStringLiteral("Address1"),
                                       QStringLiteral("Address2"),
                                       QStringLiteral("Address3"),
                                       QStringLiteral("PhoneNumber"),
                                       QStringLiteral("FaxNumber"),
                                       QStringLiteral("Category"),
                                       QStringLiteral("EMailAddress"),
                                       QStringLiteral("PGPIdentity"),
                                       QStringLiteral("Notes")};
    return fields;
}

// Always joins with one space, so an empty first name leaves a leading space.
QString ContactBook::fullName(const QString &first, const QString &last)
{
    return first + QLatin1Char(' ') + last;
}

ContactBook::ContactBook(Store::TDataMod &data, Platform::Prompter &prompter)
    : m_data(data), m_prompter(prompter)
{
}

Table &ContactBook::contacts() const { return m_data.CbContTbl(); }
Table &ContactBook::notes() const { return m_data.CbNotesTbl(); }

// Always returns false, so callers can write "ok || failed(...)" and return its result.
bool ContactBook::failed(const QString &error) const
{
    m_prompter.show(Prompter::Kind::Error, error);
    return false;
}

ContactBook::Outcome ContactBook::failedOutcome(const QString &error) const
{
    failed(error);
    return Outcome::Failed;
}

bool ContactBook::beginNew() { return contacts().append() || failed(contacts().lastError()); }

bool ContactBook::beginEdit()
{
    // With no contact to edit, editing turns into adding a new one.
    if (contacts().isEmpty())
        return beginNew();
    return contacts().edit() || failed(contacts().lastError());
}

ContactBook::Outcome ContactBook::saveContact(const QMap<QString, QString> &values)
{
    Table &table = contacts();
    // The last name is checked before any value is written, so a refusal leaves the row untouched.
    if (values.value(LastName).isEmpty()) {
        m_prompter.show(Prompter::Kind::Information, QStringLiteral("Must enter a Last Name!"));
        return Outcome::Refused;
    }
    // Each key is taken as a column name. The first value that cannot be set stops the save
    // without posting.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!table.setValue(it.key(), it.value()))
            return failedOutcome(table.lastError());
    }
    // Only an insert takes a number from the counter; an edited contact keeps its RecordNumber.
    if (table.state() == Table::State::Insert) {
        QString error;
        const std::optional<qint64> number =
            m_data.settings().takeNextNumber(Store::Setting::LastContactNumber, error);
        if (!number)
            return failedOutcome(error);
        if (!table.setValue(QStringLiteral("RecordNumber"), *number))
            return failedOutcome(table.lastError());
    }
    if (!table.post())
        return failedOutcome(table.lastError());
    return Outcome::Saved;
}

void ContactBook::cancelContact() { contacts().cancel(); }

bool ContactBook::removeContact()
{
    Table &table = contacts();
    if (table.isEmpty())
        return false;
    // Refuses while the notes table shows any row, before asking the question.
    if (!notes().isEmpty()) {
        m_prompter.show(Prompter::Kind::Plain, QStringLiteral("Must delete notes for this contact first!"));
        return false;
    }
    const QString question = QStringLiteral("Are you sure you want to delete \r\n")
        + fullName(table.text(FirstName), table.text(LastName)) + QStringLiteral(" ?");
    if (m_prompter.ask(Prompter::Kind::Confirmation, question,
                       Prompter::Button::Yes | Prompter::Button::Cancel)
        != Prompter::Button::Yes)
        return false;
    // The refresh runs only after a successful remove. A failure in either one shows the table's
    // last error.
    return (table.remove() && table.refresh()) || failed(table.lastError());
}

bool ContactBook::beginNote(const QDate &today)
{
    // A note needs a contact, so with no contacts it returns false without a message.
    if (contacts().isEmpty())
        return false;
    Table &table = notes();
    // The date is filled in as today's grid text when the note is begun, and set again when it is
    // saved.
    if (!table.append() || !table.setValue(QStringLiteral("NoteDate"), noteDateText(today)))
        return failed(table.lastError());
    return true;
}

QString ContactBook::notePrompt() const
{
    return QStringLiteral("Enter new Note for ")
        + fullName(contacts().text(FirstName), contacts().text(LastName)) + QLatin1Char(':');
}

QString ContactBook::noteDateText(const QDate &date)
{
    return Platform::DateTexts().date(date, Platform::DateTexts::Place::Grid);
}

ContactBook::Outcome ContactBook::saveNote(const QString &text, const QDate &today)
{
    if (text.isEmpty()) {
        m_prompter.show(Prompter::Kind::Information, QStringLiteral("Nothing was entered!"));
        return Outcome::Refused;
    }
    Table &table = notes();
    // NoteDate is set again at save time, so a note begun before midnight and saved after it
    // carries the save day.
    if (!table.setValue(QStringLiteral("Notes"), text)
        || !table.setValue(QStringLiteral("NoteDate"), noteDateText(today)) || !table.post())
        return failedOutcome(table.lastError());
    return Outcome::Saved;
}

void ContactBook::cancelNote() { notes().cancel(); }

bool ContactBook::removeNote()
{
    Table &table = notes();
    // An empty NoteDate text is taken to mean no note is selected.
    if (table.text(QStringLiteral("NoteDate")).isEmpty()) {
        m_prompter.show(Prompter::Kind::Information, QStringLiteral("Must select a Note to delete!"));
        return false;
    }
    const QString question = QStringLiteral("Are you sure you want to delete this Note for\r\n")
        + fullName(contacts().text(FirstName), contacts().text(LastName)) + QStringLiteral(" ?");
    if (m_prompter.ask(Prompter::Kind::Confirmation, question,
                       Prompter::Button::Yes | Prompter::Button::Cancel)
        != Prompter::Button::Yes)
        return false;
    return (table.remove() && table.refresh()) || failed(table.lastError());
}

// The letter is upper-cased before the search: 'm' looks for "M".
bool ContactBook::jumpTo(QChar letter) { return contacts().findNearest(QString(letter.toUpper())); }

QString ContactBook::phoneNumber() const { return contacts().text(QStringLiteral("PhoneNumber")); }

ListReport ContactBook::report() const
{
    ListReport report(QStringLiteral("Contact Book List"));
    report.setColumns({{QString(), 1.3}, {QString(), 1.0}, {QString(), 1.2}});
    Table &table = contacts();
    const Store::TableInfo &info = table.info();
    // Reads a cell by row position and column index, as text, without stepping the table's cursor.
    auto cell = [&](int row, const QString &field) {
        return table.valueAt(row, info.fieldIndex(field)).toString();
    };

    // All notes at once, by contact, in the order they were written.
    QHash<qint64, QStringList> notesOf;
    QSqlQuery query(m_data.db().connection());
    query.setForwardOnly(true);
    // If the query fails, notesOf stays empty and the report is printed without the separate
    // notes, with no message.
    if (query.exec(QStringLiteral("SELECT RecordNumber, NoteDate, Notes FROM cbnotes ORDER BY NoteNumber"))) {
        while (query.next())
            notesOf[query.value(0).toLongLong()]
                << query.value(1).toString() + QStringLiteral("    ") + query.value(2).toString();
    }
    // A line of 160 dashes goes above each contact.
    const QString rule(160, QLatin1Char('-'));
    for (int row = 0; row < table.recordCount(); ++row) {
        report.addDetail(rule, 0);
        report.addRow({fullName(cell(row, FirstName), cell(row, LastName)) + QLatin1Char('\n')
                           + cell(row, QStringLiteral("CompanyName")) + QLatin1Char('\n')
                           + cell(row, QStringLiteral("EMailAddress")),
                       cell(row, QStringLiteral("Address1")) + QLatin1Char('\n')
                           + cell(row, QStringLiteral("Address2")) + QLatin1Char('\n')
                           + cell(row, QStringLiteral("Address3")),
                       QStringLiteral("Phone:  ") + cell(row, QStringLiteral("PhoneNumber"))
                           + QStringLiteral("\nFax:  ") + cell(row, QStringLiteral("FaxNumber"))
                           + QStringLiteral("\nPGP ID:  ") + cell(row, QStringLiteral("PGPIdentity"))});
        // The contact's own Notes column comes first, then each of its separate notes one level
        // in.
        report.addDetail(QStringLiteral("Note:  ") + cell(row, QStringLiteral("Notes")), 0);
        // RecordNumber is read as text and turned back into a number to find the contact's notes
        // in the hash.
        const QStringList notes = notesOf.value(cell(row, QStringLiteral("RecordNumber")).toLongLong());
        for (const QString &note : notes)
            report.addDetail(note, 1);
    }
    return report;
}

} // namespace Orvo::Organizer
