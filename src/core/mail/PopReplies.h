#pragma once

#include <QByteArray>
#include <optional>

namespace Orvo::Mail {

/// The bytes a POP3 server has sent and not yet read as replies. A reply is a status line
/// ("+OK ..." or "-ERR ...") and, for a command answered with several lines, the lines up
/// to the one holding only "."; lines the server began with an extra "." lose it.
class PopReplies final {
public:
    struct Reply {
        bool ok = false;
        QByteArray status; // the text after "+OK" or "-ERR"
        QByteArray body;   // with every line's CRLF, without the final "."
    };

    void append(const char *data, qsizetype size) { m_bytes.append(data, size); }
    bool isEmpty() const { return m_read >= m_bytes.size(); }

    /// The next reply when the server has sent all of it. `multiline`: the command is
    /// answered by several lines when the status is "+OK".
    std::optional<Reply> take(bool multiline);
    /// How much of the reply being received has arrived so far.
    qsizetype pending() const { return m_bytes.size() - m_read; }

private:
    static QByteArray unstuffed(const char *begin, const char *end);
    void compact();

    QByteArray m_bytes;
    qsizetype m_read = 0;
    qsizetype m_searched = 0; // where to go on looking for the end of the reply in hand
};

} // namespace Orvo::Mail
