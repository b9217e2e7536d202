#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Orvo::Mail {

/// The server-side spam test: a message is spam when a line of the subject list occurs in
/// its Subject, or a line of the address list in its whole From value (display name and
/// address), as case-sensitive substrings. Every matching line counts, in list order.
struct SpamHit {
    enum class Kind { Subject, Address };
    Kind kind;
    QString line;

    /// The status text shown while the message is marked for this line.
    QString statusText() const;
};

QList<SpamHit> spamHits(const QString &subject, const QString &from, const QStringList &subjectLines,
                        const QStringList &addressLines);

} // namespace Orvo::Mail
