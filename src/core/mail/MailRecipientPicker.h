#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Orvo::Store {
class Table;
}

namespace Orvo::Mail {

/// The contacts table while "Select Email Recipient" is open: only contacts with an e-mail
/// address, three sort orders, and the table back unfiltered on the last-name order when
/// the picker goes, however it goes.
class MailRecipientPicker final {
public:
    enum class Mode { Single, Multiple };

    explicit MailRecipientPicker(Store::Table &contacts);
    ~MailRecipientPicker();
    MailRecipientPicker(const MailRecipientPicker &) = delete;
    MailRecipientPicker &operator=(const MailRecipientPicker &) = delete;

    /// "Last Name", "Company Name", "Category".
    static QStringList sortCaptions();
    static QString indexOf(int sortChoice);
    /// Switches to a sort order and moves to the first contact.
    void sortBy(int sortChoice);

    bool isEmpty() const;
    /// The current contact's address.
    QString address() const;
    /// The addresses of the contacts at these positions of the list, in the order given;
    /// the current row is the last of them afterwards.
    QStringList addressesAt(const QList<int> &positions);

private:
    Store::Table &m_contacts;
};

} // namespace Orvo::Mail
