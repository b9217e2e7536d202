#pragma once

#include <QDate>
#include <QStringList>

namespace Orvo::Store {
class Table;
}

namespace Orvo::Words {

/// The addressee of a letter, as copied from a contact.
struct LetterAddress {
    QString greeting, firstName, lastName, company, address1, address2, address3;

    /// The fields of the contacts table's current row.
    static LetterAddress fromContact(const Store::Table &contacts);
};

/// The head of a new letter: date, address block and salutation, one item a line.
class LetterLayout final {
public:
    static QStringList lines(const LetterAddress &to, const QDate &today);
    /// "mmmm d, yyyy" with English month names, whatever the user's language.
    static QString longDate(const QDate &date);
};

} // namespace Orvo::Words
