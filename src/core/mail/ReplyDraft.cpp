#include "core/mail/ReplyDraft.h"

namespace Orvo::Mail {

ReplyValues ReplyDraft::valuesFor(const QString &senderAddress, const QString &subject)
{
    return {senderAddress, QStringLiteral("Re:  ") + subject};
}

QStringList ReplyDraft::quotedLines(const QString &senderAddress, const QString &body)
{
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The break that ends the last line does not start another one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    QStringList quoted{senderAddress + QStringLiteral("  wrote:")};
    for (const QString &line : std::as_const(lines))
        quoted << QStringLiteral("> ") + line;
    return quoted;
}

} // namespace Orvo::Mail
