/*
 * Builds what the composer starts from when the user replies, replies to all or forwards a stored
 * message: a ReplyValues with recipient, prefixed subject and, for replies, the thread ids, plus
 * the lines the new document opens with. The three-argument reply form and allValuesFor both end
 * in the four-argument valuesFor, which gets address and subject from the two-argument form and
 * adds In-Reply-To and References. Every function is static and keeps no state; the MessageView is
 * only read.
 */
#include "core/mail/ReplyDraft.h"

#include "core/mail/MessageView.h"

namespace Orvo::Mail {

ReplyValues ReplyDraft::valuesFor(const QString &senderAddress, const QString &subject)
{
    ReplyValues values;
    values.address = senderAddress;
    // The prefix is added even when the subject already has one, so answering "Re:  Lunch" gives
    // "Re:  Re:  Lunch".
    values.subject = QStringLiteral("Re:  ") + subject;
    return values;
}

ReplyValues ReplyDraft::valuesFor(const QString &senderAddress, const QString &subject,
                                  const QString &messageId, const QStringList &references)
{
    ReplyValues values = valuesFor(senderAddress, subject);
    values.inReplyTo = messageId;
    values.references = references;
    return values;
}

QStringList ReplyDraft::quotedLines(const QString &senderAddress, const QString &body)
{
    QString text = body;
    // CRLF is folded first; folding lone CR first would turn each CRLF into two breaks and quote
    // an empty line between every pair of lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The break that ends the last line does not start another one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    // The attribution line always comes first; an empty body splits into one empty string, which
    // the check above drops, so only this line is left.
    QStringList quoted{senderAddress + QStringLiteral("  wrote:")};
    for (const QString &line : std::as_const(lines))
        quoted << QStringLiteral("> ") + line;
    return quoted;
}

ReplyValues ReplyDraft::allValuesFor(const QString &senderAddress, const QString &subject,
                                     const MessageView &message, const QStringList &ownAddresses)
{
    QStringList addresses;
    // Compares against the addresses already taken and the user's own, ignoring case, so "Bob@x"
    // in To and "bob@x" in Cc yield one entry.
    const auto known = [&addresses, &ownAddresses](const QString &address) {
        return addresses.contains(address, Qt::CaseInsensitive)
            || ownAddresses.contains(address, Qt::CaseInsensitive);
    };
    for (const QString &address :
         QStringList{senderAddress} + message.toAddresses() + message.ccAddresses()) {
        // Blank entries are dropped and each kept address is stored trimmed, so later duplicate
        // tests compare like with like.
        if (!address.trimmed().isEmpty() && !known(address.trimmed()))
            addresses << address.trimmed();
    }
    // Mail the user sent to themselves only still goes back to them.
    if (addresses.isEmpty())
        addresses << senderAddress;
    // The list becomes one comma-separated field, e.g. "a@x, b@y", threaded under the answered
    // message.
    return valuesFor(addresses.join(QStringLiteral(", ")), subject, message.messageId(),
                     message.references());
}

ReplyValues ReplyDraft::forwardValuesFor(const QString &subject)
{
    ReplyValues values;
    values.subject = QStringLiteral("Fw:  ") + subject;
    return values;
}

QStringList ReplyDraft::forwardedLines(const MessageView &message)
{
    QString body = message.body();
    // Only CRLF is folded here; a lone CR stays inside its line.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The empty string ends the header block, so the body follows after a blank line.
    QStringList lines{QStringLiteral("-------- Forwarded message --------"),
                      QStringLiteral("From: ") + message.senderAddress(),
                      QStringLiteral("To: ") + message.toAddresses().join(QStringLiteral(", ")),
                      QStringLiteral("Date: ") + message.date(),
                      QStringLiteral("Subject: ") + message.subject(),
                      QString()};
    QStringList bodyLines = body.split(QLatin1Char('\n'));
    // As in quotedLines, a final line break does not add an empty last line.
    if (!bodyLines.isEmpty() && bodyLines.constLast().isEmpty())
        bodyLines.removeLast();
    return lines + bodyLines;
}

} // namespace Orvo::Mail
