/*
 * Wraps the shared contacts table for a picking dialog: the constructor filters it and moves to
 * the first row, sortBy switches between three index files, the readers fetch field text, and the
 * destructor unfilters the table and restores the last-name index.
 */
#include "core/organizer/ContactPicker.h"

#include "core/store/Filter.h"
#include "core/store/Table.h"

namespace Orvo::Organizer {

ContactPicker::ContactPicker(Store::Table &contacts, const QString &requiredField) : m_contacts(contacts)
{
    // Without a required field, filtering is switched on with whatever filter the table already
    // has, and the index is left as it is.
    if (!requiredField.isEmpty())
        m_contacts.setFilter(Store::Filter::where(requiredField, Store::Filter::Op::HasText));
    m_contacts.setFiltered(true);
    if (!requiredField.isEmpty())
        (void)m_contacts.setIndexName(indexOf(0));
    m_contacts.first();
}

ContactPicker::~ContactPicker()
{
    m_contacts.setFiltered(false);
    (void)m_contacts.setIndexName(indexOf(0));
}

QStringList ContactPicker::sortCaptions()
{
    return {QStringLiteral("Last Name"), QStringLiteral("Company Name"), QStringLiteral("Category")};
}

// Any choice other than 1 or 2, including an out-of-range one, gives the last-name index.
QString ContactPicker::indexOf(int sortChoice)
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

void ContactPicker::sortBy(int sortChoice)
{
    if (m_contacts.setIndexName(indexOf(sortChoice)))
        m_contacts.first();
}

bool ContactPicker::isEmpty() const { return m_contacts.isEmpty(); }

QString ContactPicker::text(const QString &field) const
{
    return m_contacts.isEmpty() ? QString() : m_contacts.text(field);
}

QStringList ContactPicker::textsAt(const QString &field, const QList<int> &positions)
{
    QStringList texts;
    // A position moveTo cannot reach is skipped, so the list can be shorter than `positions`.
    for (int position : positions)
        if (m_contacts.moveTo(position))
            texts << m_contacts.text(field);
    return texts;
}

} // namespace Orvo::Organizer
