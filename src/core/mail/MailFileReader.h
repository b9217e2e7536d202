#pragma once

#include "core/mail/MailStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace Orvo::Mail {

/// Takes the messages out of an mbox file (GMime finds the "From " lines that part them,
/// mboxrd quoting is undone) or an .eml file (one message). A file that is not mail text (a
/// picture, UTF-16 text, a line of megabytes, a file that breaks off mid-line) is refused
/// whole, with a message naming the file and the line.
class MailFileReader final {
public:
    /// Longer lines are refused: mail lines are at most 998 octets, and a megabyte of one
    /// line is a damaged file, not a message.
    static constexpr qsizetype MaxLineLength = 1024 * 1024;

    /// The messages of the mbox `bytes` (read from `fileName`, named in messages), and when
    /// asked the fields of their rows, read on the way. A cancel (`cancelled` returns true)
    /// gives false with an empty error.
    [[nodiscard]] static bool readMbox(const QByteArray &bytes, const QString &fileName,
                                       QList<QByteArray> &messages, QString &error,
                                       const std::function<bool()> &cancelled = {},
                                       QList<MessageFields> *fields = nullptr);
    /// The message of the .eml `bytes`.
    [[nodiscard]] static bool readEml(const QByteArray &bytes, const QString &fileName, QByteArray &message,
                                      QString &error);

    /// mboxrd quoting: every line matching ^>*From gets one more '>'; unquote() takes it away.
    static QByteArray quote(const QByteArray &message);
    static QByteArray unquote(const QByteArray &message);
};

} // namespace Orvo::Mail
