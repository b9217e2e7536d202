/*
 * Shapes the shared contacts table for picking recipients. The constructor filters it to contacts
 * with an address, sorts them by last name and moves to the first row. The destructor lifts the
 * filter and sets the last-name order back, so the table's state follows the picker's lifetime.
 */
#include "core/mail/MailRecipientPicker.h"

#include "core/store/Filter.h"
#include "core/store/Table.h"

namespace Orvo::Mail {

namespace {
const QString AddressField = QStringLiteral("EMailAddress");
}

MailRecipientPicker::MailRecipientPicker(Store::Table &contacts) : m_contacts(contacts)
{
    m_contacts.setFilter(Store::Filter::where(AddressField, Store::Filter::Op::HasText));
    m_contacts.setFiltered(true);
    (void)m_contacts.setIndexName(indexOf(0));
    m_contacts.first();
}

MailRecipientPicker::~MailRecipientPicker()
{
    m_contacts.setFiltered(false);
    (void)m_contacts.setIndexName(indexOf(0));
}

QStringList MailRecipientPicker::sortCaptions()
{
    return {QStringLiteral("Last Name"), QStringLiteral("Company Name"), QStringLiteral("Category")};
}

// Choices follow sortCaptions(): 1 is company and 2 is category. Any other value, including 0 or
// one out of range, gives the last-name index.
QString MailRecipientPicker::indexOf(int sortChoice)
{
    switch (sortChoice) {
    case 1:
        return QStringLiteral("compname.idx");
    case 2:
        return QStringLiteral("category.idx");
    default:
        return QStringLiteral("lastname.idx");
    }
}

void MailRecipientPicker::sortBy(int sortChoice)
{
    // Moves to the first row only when the index was set; otherwise the current row stays where it
    // was.
    if (m_contacts.setIndexName(indexOf(sortChoice)))
        m_contacts.first();
}

bool MailRecipientPicker::isEmpty() const { return m_contacts.isEmpty(); }

QString MailRecipientPicker::address() const
{
    return m_contacts.isEmpty() ? QString() : m_contacts.text(AddressField);
}

QStringList MailRecipientPicker::addressesAt(const QList<int> &positions)
{
    QStringList addresses;
    // A position that moveTo rejects is skipped, so the result can be shorter than `positions`.
    for (int position : positions)
        if (m_contacts.moveTo(position))
            addresses << m_contacts.text(AddressField);
    return addresses;
}

} // namespace Orvo::Mail
