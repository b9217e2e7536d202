/*
 * Finds which spam lines occur in a message's Subject and From values, and words the status shown
 * for each hit.
 */
#include "core/mail/SpamFilter.h"

namespace Orvo::Mail {

QString SpamHit::statusText() const
{
    return (kind == Kind::Subject ? QStringLiteral("Deleting message with Subject containing:  ")
                                  : QStringLiteral("Deleting message from address containing:  "))
        + line;
}

QList<SpamHit> spamHits(const QString &subject, const QString &from, const QStringList &subjectLines,
                        const QStringList &addressLines)
{
    QList<SpamHit> hits;
    for (const QString &line : subjectLines) {
        // Empty lines are skipped: an empty string is found in every text, so it would mark all
        // mail as spam.
        if (!line.isEmpty() && subject.contains(line, Qt::CaseSensitive))
            hits.append({SpamHit::Kind::Subject, line});
    }
    for (const QString &line : addressLines) {
        if (!line.isEmpty() && from.contains(line, Qt::CaseSensitive))
            hits.append({SpamHit::Kind::Address, line});
    }
    return hits;
}

} // namespace Orvo::Mail
