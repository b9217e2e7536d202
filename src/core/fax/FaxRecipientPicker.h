#pragma once

#include <QString>
#include <QStringList>

namespace Orvo::Store {
class Table;
}

namespace Orvo::Fax {

/// The contacts table while the fax recipient dialog is open: only contacts with a fax
/// number, three sort orders, and the table back unfiltered on the last-name order when the
/// picker goes, however it goes.
class FaxRecipientPicker final {
public:
    explicit FaxRecipientPicker(Store::Table &contacts);
    ~FaxRecipientPicker();
    FaxRecipientPicker(const FaxRecipientPicker &) = delete;
    FaxRecipientPicker &operator=(const FaxRecipientPicker &) = delete;

    /// "Last Name", "Company Name", "Category".
    static QStringList sortCaptions();
    static QString indexOf(int sortChoice);
    /// Switches to a sort order and moves to the first contact.
    void sortBy(int sortChoice);

    bool isEmpty() const;
    /// The current contact's fax number, exactly as stored.
    QString faxNumber() const;
    Store::Table &contacts() { return m_contacts; }

private:
    Store::Table &m_contacts;
};

} // namespace Orvo::Fax
