#pragma once

#include "core/organizer/ListReport.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <utility>

namespace Orvo::Store {
class TDataMod;
class Table;
} // namespace Orvo::Store
namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Organizer {

/// The contact book's rules over the shared `contacts` and `cbnotes` cursors: new and edited
/// contacts with their numbering from the settings counter, notes dated today, the delete
/// rules with their questions, the letter-tab jump and the printed list. Every message goes
/// through the prompter; the windows only collect the typed values.
class ContactBook final {
public:
    enum class Outcome { Saved, Refused, Failed };

    /// The fields the entry dialog edits, in its order.
    static const QStringList &entryFields();
    /// The fields the contact grid shows, in its order, with the titles the grid, the entry
    /// dialog and the import summaries give them.
    static const QList<std::pair<QString, QString>> &fieldTitles();
    static QString fullName(const QString &first, const QString &last);

    ContactBook(Store::TDataMod &data, Platform::Prompter &prompter);

    Store::Table &contacts() const;
    Store::Table &notes() const;

    /// Appends an empty contact for the entry dialog.
    [[nodiscard]] bool beginNew();
    /// Puts the current contact into edit; on an empty book, a new contact as beginNew().
    [[nodiscard]] bool beginEdit();
    /// The entry dialog's OK: refuses an empty last name; numbers a new contact from the
    /// counter and only then saves it.
    Outcome saveContact(const QMap<QString, QString> &values);
    /// Drops the pending contact (a new one disappears).
    void cancelContact();
    /// Deletes the current contact after asking; refused while it has notes.
    bool removeContact();

    /// Appends a note on the current contact; false (and nothing happens) on an empty book.
    [[nodiscard]] bool beginNote(const QDate &today);
    /// "Enter new Note for First Last:"
    QString notePrompt() const;
    static QString noteDateText(const QDate &date);
    Outcome saveNote(const QString &text, const QDate &today);
    void cancelNote();
    bool removeNote();

    /// Makes the first contact whose last name sorts at or after `letter` current, or the last
    /// contact when none does.
    bool jumpTo(QChar letter);

    /// The phone number of the current contact, exactly as stored.
    QString phoneNumber() const;

    /// "Contact Book List": every contact in the current order, each with its notes.
    ListReport report() const;

private:
    bool failed(const QString &error) const;
    Outcome failedOutcome(const QString &error) const;

    Store::TDataMod &m_data;
    Platform::Prompter &m_prompter;
};

} // namespace Orvo::Organizer
