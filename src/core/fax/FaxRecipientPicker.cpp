/*
 * Wraps the contacts table for the recipient dialog. The constructor narrows it to contacts with
 * fax text and picks the last-name index, and the destructor drops the filter and restores that
 * index.
 */
#include "core/fax/FaxRecipientPicker.h"

#include "core/store/Filter.h"
#include "core/store/Table.h"

namespace Orvo::Fax {

FaxRecipientPicker::FaxRecipientPicker(Store::Table &contacts) : m_contacts(contacts)
{
    m_contacts.setFilter(Store::Filter::where(QStringLiteral("FaxNumber"), Store::Filter::Op::HasText));
    m_contacts.setFiltered(true);
    (void)m_contacts.setIndexName(indexOf(0));
    m_contacts.first();
}

FaxRecipientPicker::~FaxRecipientPicker()
{
    m_contacts.setFiltered(false);
    (void)m_contacts.setIndexName(indexOf(0));
}

QStringList FaxRecipientPicker::sortCaptions()
{
    return {QStringLiteral("Last Name"), QStringLiteral("Company Name"), QStringLiteral("Category")};
}

QString FaxRecipientPicker::indexOf(int sortChoice)
{
    switch (sortChoice) {
    case 1:
        return QStringLiteral("compname.idx");
    case 2:
        return QStringLiteral("category.idx");
    // Any choice other than 1 or 2, negative ones included, falls back to the last-name index.
    default:
        return QStringLiteral("lastname.idx");
    }
}

void FaxRecipientPicker::sortBy(int sortChoice)
{
    // The cursor moves to the first contact only when the index switch reports success.
    if (m_contacts.setIndexName(indexOf(sortChoice)))
        m_contacts.first();
}

bool FaxRecipientPicker::isEmpty() const { return m_contacts.isEmpty(); }

QString FaxRecipientPicker::faxNumber() const { return m_contacts.text(QStringLiteral("FaxNumber")); }

} // namespace Orvo::Fax
