#include "core/mail/PopReplies.h"

#include <cstring>

namespace Orvo::Mail {

std::optional<PopReplies::Reply> PopReplies::take(bool multiline)
{
    const qsizetype lineEnd = m_bytes.indexOf('\n', m_read);
    if (lineEnd < 0)
        return std::nullopt;
    Reply reply;
    QByteArray line = m_bytes.mid(m_read, lineEnd - m_read);
    if (line.endsWith('\r'))
        line.chop(1);
    reply.ok = line.startsWith("+OK");
    reply.status = line.mid(reply.ok ? 3 : (line.startsWith("-ERR") ? 4 : 0)).trimmed();
    qsizetype next = lineEnd + 1;
    if (multiline && reply.ok) {
        // The body ends at the first line holding only ".": a "\n." followed by the line's
        // end. Every other line starting with "." was stuffed by the server.
        const char *data = m_bytes.constData();
        qsizetype from = qMax(lineEnd, m_searched);
        qsizetype end = -1;
        qsizetype bodyEnd = -1;
        for (;;) {
            const qsizetype dot = m_bytes.indexOf("\n.", from);
            if (dot < 0 || dot + 2 >= m_bytes.size()) {
                m_searched = dot < 0 ? qMax(lineEnd, m_bytes.size() - 1) : dot;
                return std::nullopt;
            }
            bodyEnd = dot + 1;
            if (data[dot + 2] == '\n') {
                end = dot + 3;
                break;
            }
            if (data[dot + 2] == '\r') {
                if (dot + 3 >= m_bytes.size()) {
                    m_searched = dot;
                    return std::nullopt;
                }
                if (data[dot + 3] == '\n') {
                    end = dot + 4;
                    break;
                }
            }
            from = dot + 2;
        }
        // The body runs from after the status line through the last line's "\n".
        reply.body = unstuffed(data + lineEnd + 1, data + bodyEnd);
        next = end;
    }
    m_read = next;
    m_searched = 0;
    compact();
    return reply;
}

QByteArray PopReplies::unstuffed(const char *begin, const char *end)
{
    QByteArray out;
    out.reserve(end - begin);
    const char *line = begin;
    while (line < end) {
        if (*line == '.')
            ++line;
        const void *newline = std::memchr(line, '\n', size_t(end - line));
        const char *stop = newline ? static_cast<const char *>(newline) + 1 : end;
        out.append(line, stop - line);
        line = stop;
    }
    return out;
}

void PopReplies::compact()
{
    // Keeps the buffer from growing with everything a long session receives.
    if (m_read == m_bytes.size()) {
        m_bytes.clear();
        m_read = 0;
    } else if (m_read > 1024 * 1024) {
        m_bytes.remove(0, m_read);
        m_read = 0;
    }
}

} // namespace Orvo::Mail
