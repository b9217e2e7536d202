#pragma once

#include <QString>
#include <QStringList>

namespace Orvo::Mail {

/// The recipient and subject a reply leaves for the composer, kept for the rest of the run
/// until the next reply.
struct ReplyValues {
    QString address;
    QString subject;
};

/// What replying to a stored message prepares: the composer's values and, when the user
/// quotes, the first lines of the new document.
class ReplyDraft final {
public:
    /// "Re:  " (two spaces) and the subject.
    static ReplyValues valuesFor(const QString &senderAddress, const QString &subject);
    /// senderAddress + "  wrote:", then every body line behind "> ".
    static QStringList quotedLines(const QString &senderAddress, const QString &body);
};

} // namespace Orvo::Mail
