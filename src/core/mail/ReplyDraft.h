#pragma once

#include <QString>
#include <QStringList>

namespace Orvo::Mail {

class MessageView;

/// The recipient and subject a reply leaves for the composer, kept for the rest of the run
/// until the next reply.
struct ReplyValues {
    QString address;
    QString subject;
    /// The answered message's id and its thread, carried while To and Subject are the reply's.
    QString inReplyTo;
    QStringList references;
};

/// What replying to a stored message prepares: the composer's values and, when the user
/// quotes, the first lines of the new document.
class ReplyDraft final {
public:
    /// "Re:  " (two spaces) and the subject.
    static ReplyValues valuesFor(const QString &senderAddress, const QString &subject);
    /// The same, threaded under the answered message (its Message-ID and References).
    static ReplyValues valuesFor(const QString &senderAddress, const QString &subject,
                                 const QString &messageId, const QStringList &references);
    /// senderAddress + "  wrote:", then every body line behind "> ".
    static QStringList quotedLines(const QString &senderAddress, const QString &body);

    /// Reply to all: the sender, then every To and Cc address of the message, each once
    /// (without regard to case) and without the user's own addresses, comma-separated.
    static ReplyValues allValuesFor(const QString &senderAddress, const QString &subject,
                                    const MessageView &message, const QStringList &ownAddresses);
    /// Forward: no recipient yet, "Fw:  " (two spaces) and the subject, no thread.
    static ReplyValues forwardValuesFor(const QString &subject);
    /// The forwarded message as the new document starts: a rule, its four header lines,
    /// an empty line and its body.
    static QStringList forwardedLines(const MessageView &message);
};

} // namespace Orvo::Mail
