/*
 * Ties the contacts table's filtering and sort index to the lifetime of a picker: the constructor
 * turns filtering on and goes to the first row, and the destructor turns filtering off and
 * restores the last-name index.
 */
#include "core/words/LetterPicker.h"

#include "core/store/Table.h"

namespace Orvo::Words {

LetterPicker::LetterPicker(Store::Table &contacts) : m_contacts(contacts)
{
    m_contacts.setFiltered(true);
    m_contacts.first();
}

LetterPicker::~LetterPicker()
{
    // The result of restoring the index is ignored; the table is left unfiltered either way.
    m_contacts.setFiltered(false);
    (void)m_contacts.setIndexName(indexOf(0));
}

QStringList LetterPicker::sortCaptions()
{
    return {QStringLiteral("Last Name"), QStringLiteral("Company Name"), QStringLiteral("Category")};
}

QString LetterPicker::indexOf(int sortChoice)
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

void LetterPicker::sortBy(int sortChoice)
{
    // The table moves to the first row only when the index switch succeeds; a choice outside 0 to
    // 2 selects "lastname.idx".
    if (m_contacts.setIndexName(indexOf(sortChoice)))
        m_contacts.first();
}

} // namespace Orvo::Words
