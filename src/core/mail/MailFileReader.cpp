/*
 * Checks that a file is mail text and splits it into raw messages. readMbox first refuses empty,
 * non-text or non-mbox bytes, then lets GMime find the offset of each "From " line and, when
 * asked, build each message's row fields. It then cuts the messages out of the original bytes
 * between those offsets and undoes mboxrd quoting. readEml only checks for a leading header line
 * and for text, then keeps the bytes whole. quote and unquote share one line-by-line pass.
 */
#include "core/mail/MailFileReader.h"

#include <algorithm>
#include <cstring>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

namespace Orvo::Mail {

namespace {

QString refused(const QString &fileName, const QString &cause)
{
    return QStringLiteral("Cannot import %1: %2").arg(fileName, cause);
}

/// The checks every mail file passes before its messages are read.
bool checkText(const QByteArray &bytes, QString &cause)
{
    int line = 0;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        ++line;
        // The length leaves out the '\n'; on a last line without one it runs to the end of the
        // bytes.
        const qsizetype length = (end < 0 ? bytes.size() : end) - start;
        if (length > MailFileReader::MaxLineLength) {
            cause = QStringLiteral("line %1 is longer than 1 MB: the file is damaged").arg(line);
            return false;
        }
        if (std::memchr(bytes.constData() + start, '\0', size_t(length))) {
            cause = QStringLiteral("line %1 holds NUL bytes: the file is binary or UTF-16, not mail text")
                        .arg(line);
            return false;
        }
        if (end < 0) {
            cause =
                QStringLiteral("line %1 breaks off without its line end: the file is incomplete").arg(line);
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Matches ^>*From followed by a space. ">>From x" skips two '>' and then finds "From ", while ">
// From x" fails because the space stops the skipping.
bool isQuotedFrom(const char *line, qsizetype length)
{
    qsizetype i = 0;
    while (i < length && line[i] == '>')
        ++i;
    return length - i >= 5 && std::memcmp(line + i, "From ", 5) == 0;
}

/// Adds (`step` 1) or removes (-1) one '>' on each line matching ^>*From (the removal only
/// where there is one).
QByteArray requote(const QByteArray &message, int step)
{
    QByteArray out;
    // Quoting can only add bytes; the reserve expects few "From " lines, and the array still grows
    // past it when there are more.
    out.reserve(message.size() + (step > 0 ? 64 : 0));
    for (qsizetype start = 0; start < message.size();) {
        qsizetype end = message.indexOf('\n', start);
        // The end includes the '\n', so each line is copied with its line end; a last line without
        // one is copied as well.
        end = end < 0 ? message.size() : end + 1;
        const char *line = message.constData() + start;
        const qsizetype length = end - start;
        if (isQuotedFrom(line, length)) {
            // Unquoting removes a '>' only where there is one: ">From x" becomes "From x", while
            // "From x" stays as it is. So unquote(quote(m)) gives m back.
            if (step > 0)
                out.append('>').append(line, length);
            else
                out.append(line[0] == '>' ? line + 1 : line, line[0] == '>' ? length - 1 : length);
        } else {
            out.append(line, length);
        }
        start = end;
    }
    return out;
}

} // namespace

QByteArray MailFileReader::quote(const QByteArray &message) { return requote(message, 1); }
QByteArray MailFileReader::unquote(const QByteArray &message) { return requote(message, -1); }

bool MailFileReader::readMbox(const QByteArray &bytes, const QString &fileName, QList<QByteArray> &messages,
                              QString &error, const std::function<bool()> &cancelled,
                              QList<MessageFields> *fields)
{
    // Both outputs start empty, so earlier contents never mix with this file's messages.
    messages.clear();
    if (fields)
        fields->clear();
    QString cause;
    // checkText runs only on non-empty bytes, and the "From " test runs only after checkText
    // passes, so a binary file is reported as binary rather than as lacking a "From " line.
    if (bytes.isEmpty())
        cause = QStringLiteral("the file is empty");
    else if (checkText(bytes, cause) && !bytes.startsWith("From "))
        cause = QStringLiteral("it does not begin with a \"From \" line: it is not an mbox file");
    if (!cause.isEmpty()) {
        error = refused(fileName, cause);
        return false;
    }
    ensureGMime();
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(bytes.constData(), gsize(bytes.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    // The parser keeps its own reference to the stream, so this reference is dropped here and the
    // stream goes with the parser.
    g_object_unref(stream);
    g_mime_parser_set_format(parser, GMIME_FORMAT_MBOX);
    // GMime finds each "From " line; the message is the bytes from the line after it to the
    // next one, less the empty line that parts two messages.
    QList<qint64> markers;
    bool ok = true;
    while (!g_mime_parser_eos(parser)) {
        // The cancel is polled before the first message and after every 256th. A cancel leaves
        // `error` untouched, which is how the caller tells it apart from a failure.
        if (cancelled && markers.size() % 256 == 0 && cancelled()) {
            ok = false;
            break;
        }
        GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
        if (!message) {
            const qint64 at = markers.isEmpty() ? 0 : markers.last();
            error = refused(fileName,
                            QStringLiteral("message %1 (line %2) cannot be read")
                                .arg(markers.size() + 1)
                                .arg(bytes.left(at).count('\n') + 1));
            ok = false;
            break;
        }
        // The offset of the "From " line of the message just built; it is read only after
        // construction.
        markers << g_mime_parser_get_mbox_marker_offset(parser);
        if (fields)
            *fields << MailStore::fieldsOf(message);
        g_object_unref(message);
    }
    g_object_unref(parser);
    if (!ok)
        return false;
    // Messages are cut from the file's own bytes, not rebuilt by GMime, so each one keeps its
    // bytes as written apart from the quoting.
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const qsizetype start = bytes.indexOf('\n', markers[i]) + 1;
        qsizetype end = i + 1 < markers.size() ? qsizetype(markers[i + 1]) : bytes.size();
        // Example: in "...body\n\nFrom b", the bytes before the next marker end in "\n\n", so one
        // byte is dropped and the message ends in "body\n". A message ending in a single '\n'
        // keeps it.
        if (end - start >= 1 && bytes[end - 1] == '\n' && end - start >= 2 && bytes[end - 2] == '\n')
            --end;
        messages << unquote(bytes.mid(start, end - start));
    }
    return true;
}

bool MailFileReader::readEml(const QByteArray &bytes, const QString &fileName, QByteArray &message,
                             QString &error)
{
    QString cause;
    // A header is a colon before the first line end, preceded by a name of printable ASCII without
    // spaces. "Subject: hi" passes; "Dear Sam: hi" fails on the space.
    const qsizetype colon = bytes.indexOf(':');
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QByteArray name = bytes.left(colon);
    const bool header = colon > 0 && (lineEnd < 0 || colon < lineEnd)
        && std::all_of(name.cbegin(), name.cend(), [](char c) { return c > 32 && c < 127; });
    if (!header)
        cause = bytes.isEmpty() ? QStringLiteral("the file is empty")
                                : QStringLiteral("it does not begin with a mail header: it is not a message");
    // checkText runs only after the header test has passed, so only the first cause found is
    // reported.
    if (!cause.isEmpty() || !checkText(bytes, cause)) {
        error = refused(fileName, cause);
        return false;
    }
    // The .eml bytes are kept whole; no mboxrd unquoting applies here.
    message = bytes;
    return true;
}

} // namespace Orvo::Mail
