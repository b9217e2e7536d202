/*
 * Lays out the head of a new letter from a contact: the long date, two blank lines, the name and
 * the address lines that are present, three blank lines, the salutation and one blank line. The
 * date text comes from the platform date formatter in its prose form.
 */
#include "core/words/LetterLayout.h"

#include "core/platform/DateTexts.h"
#include "core/store/Table.h"

#include <QLocale>

namespace Orvo::Words {

LetterAddress LetterAddress::fromContact(const Store::Table &contacts)
{
    // The values are given in the struct's member order, so the seven column names must stay in
    // the same order as the fields.
    return {contacts.text(QStringLiteral("Greeting")), contacts.text(QStringLiteral("FirstName")),
            contacts.text(QStringLiteral("LastName")), contacts.text(QStringLiteral("CompanyName")),
            contacts.text(QStringLiteral("Address1")), contacts.text(QStringLiteral("Address2")),
            contacts.text(QStringLiteral("Address3"))};
}

QString LetterLayout::longDate(const QDate &date)
{
    return Platform::DateTexts().date(date, Platform::DateTexts::Place::Prose);
}

QStringList LetterLayout::lines(const LetterAddress &to, const QDate &today)
{
    // The date line is followed by two empty lines before the address block.
    QStringList lines{longDate(today), QString(), QString()};
    lines << to.firstName + QLatin1Char(' ') + to.lastName; // even when one of them is empty
    // Empty company or address lines are dropped, so the block has no gaps; for example, a contact
    // with only Address1 gets just the name line and that one line.
    for (const QString &line : {to.company, to.address1, to.address2, to.address3}) {
        if (!line.isEmpty())
            lines << line;
    }
    lines << QString() << QString() << QString();
    // The salutation joins the greeting and the last name: "Dear" and "Smith" give "Dear Smith:";
    // an empty greeting leaves a leading space.
    lines << to.greeting + QLatin1Char(' ') + to.lastName + QLatin1Char(':') << QString();
    return lines;
}

} // namespace Orvo::Words
