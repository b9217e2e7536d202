/*
 * Builds the bytes of a message the user sends, and checks and splits the addresses typed for it.
 * toBytes fills a GMime message with From, To, CC, BCC, subject, date, a generated Message-ID and,
 * for a reply, In-Reply-To and References. Its body is the text part alone, or a multipart/mixed
 * of the text and one base64 part per attachment, and it is written with CRLF line ends. Every
 * header text passes through singleLine first, and ensureGMime runs before any GMime call.
 */
#include "core/mail/OutgoingMessage.h"

#include "core/mail/MailStore.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

namespace Orvo::Mail {

namespace {

// An invalid date falls back to the current time. The offset from UTC is kept, so the Date header
// shows the sender's own offset, and only whole seconds go over: 14:05:09.700 at +02:00 becomes
// 14:05:09 +0200.
GDateTime *toGDateTime(const QDateTime &when)
{
    const QDateTime at = when.isValid() ? when : QDateTime::currentDateTime();
    GTimeZone *zone = g_time_zone_new_offset(at.offsetFromUtc());
    const QDate d = at.date();
    const QTime t = at.time();
    GDateTime *result = g_date_time_new(zone, d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    g_time_zone_unref(zone);
    return result;
}

// Lone CRs and CRLF pairs become "\n" first, so each break is one newline before the DOS newline
// format writes it as CRLF: "a\r\nb\rc" becomes "a\nb\nc".
GMimeObject *textPart(const QString &body)
{
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    GMimeTextPart *part = g_mime_text_part_new_with_subtype("plain");
    g_mime_text_part_set_text(part, text.toUtf8().constData());
    // Quoted-printable or base64 where the text is not plain ASCII or has long lines.
    g_mime_object_encode(GMIME_OBJECT(part), GMIME_ENCODING_CONSTRAINT_7BIT);
    return GMIME_OBJECT(part);
}

// The media type comes from the file name's extension only, not the data. A type without a media
// or subtype part falls back to application/octet-stream, and "report.pdf" gives application/pdf.
// The body is always base64. The returned part is a new reference the caller releases, as toBytes
// does after adding it.
GMimeObject *attachmentPart(const OutgoingMessage::Attachment &attachment)
{
    // Built once and reused by every call, since looking up types needs the loaded database.
    static const QMimeDatabase types;
    const QString type = types.mimeTypeForFile(attachment.name, QMimeDatabase::MatchExtension).name();
    const QByteArray mediaType = type.section(QLatin1Char('/'), 0, 0).toLatin1();
    const QByteArray subType = type.section(QLatin1Char('/'), 1).toLatin1();
    GMimePart *part = g_mime_part_new_with_type(mediaType.isEmpty() ? "application" : mediaType.constData(),
                                                subType.isEmpty() ? "octet-stream" : subType.constData());
    GMimeStream *stream =
        g_mime_stream_mem_new_with_buffer(attachment.data.constData(), size_t(attachment.data.size()));
    GMimeDataWrapper *content = g_mime_data_wrapper_new_with_stream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
    g_mime_part_set_content(part, content);
    g_object_unref(content);
    g_object_unref(stream);
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);
    // The file name goes through singleLine so a name with a line break cannot start a header
    // line.
    g_mime_part_set_filename(part, OutgoingMessage::singleLine(attachment.name).toUtf8().constData());
    return GMIME_OBJECT(part);
}

} // namespace

// The local part is dot-separated runs of the allowed characters, so "a..b@host" and ".a@host"
// fail. Each domain label is letters, digits and inner hyphens. "a@host" passes, since one label
// is enough, while "Name <a@host>" fails on the space and the angle brackets. Anything over 254
// characters fails before the pattern is tried.
bool OutgoingMessage::isPlainAddress(const QString &address)
{
    static const QRegularExpression plain(QStringLiteral(
        "^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
        "@([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\\.)*[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?$"));
    return address.size() <= 254 && plain.match(address).hasMatch();
}

// From is checked first, and an empty or blank From gets its own wording. Then To, CC and BCC are
// checked in that order, and the first bad address found is the one reported.
QString OutgoingMessage::addressProblem() const
{
    const auto check = [](const QString &kind, const QStringList &addresses) -> QString {
        for (const QString &address : addresses)
            if (!isPlainAddress(address))
                return QStringLiteral("The %1 address \"%2\" is not a valid e-mail address")
                    .arg(kind, singleLine(address));
        return {};
    };
    if (!isPlainAddress(from))
        return from.trimmed().isEmpty()
            ? QStringLiteral("The sender address is empty")
            : QStringLiteral("The sender address \"%1\" is not a valid e-mail address").arg(singleLine(from));
    // All three lists are checked before the loop, but only the first non-empty problem is
    // returned.
    for (const QString &problem : {check(QStringLiteral("To"), to), check(QStringLiteral("CC"), cc),
                                   check(QStringLiteral("BCC"), bcc)})
        if (!problem.isEmpty())
            return problem;
    return {};
}

// Nothing is validated here: "a@x, b@y;;c@z " gives "a@x", "b@y" and "c@z", and an input of only
// separators gives an empty list.
QStringList OutgoingMessage::addressList(const QString &typed)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList addresses;
    for (const QString &part : typed.split(separators)) {
        if (!part.trimmed().isEmpty())
            addresses << part.trimmed();
    }
    return addresses;
}

// Both a failed open and a failed read yield nullopt with the path and Qt's error text. The
// attachment is named by the file name without its folders.
std::optional<OutgoingMessage::Attachment> OutgoingMessage::readFile(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot attach %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    Attachment attachment{QFileInfo(path).fileName(), file.readAll()};
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot attach %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return attachment;
}

// C0 controls, DEL, C1 controls and the Unicode line and paragraph separators each become one
// space, so the length is unchanged: "Hi\r\nBcc: x" becomes "Hi  Bcc: x".
QString OutgoingMessage::singleLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return line;
}

QByteArray OutgoingMessage::toBytes() const
{
    ensureGMime();
    GMimeMessage *message = g_mime_message_new(TRUE);
    g_mime_message_add_mailbox(message, GMIME_ADDRESS_TYPE_FROM, nullptr,
                               singleLine(from).toUtf8().constData());
    const auto add = [message](GMimeAddressType type, const QStringList &addresses) {
        for (const QString &address : addresses)
            g_mime_message_add_mailbox(message, type, nullptr, singleLine(address).toUtf8().constData());
    };
    add(GMIME_ADDRESS_TYPE_TO, to);
    add(GMIME_ADDRESS_TYPE_CC, cc);
    add(GMIME_ADDRESS_TYPE_BCC, bcc);
    g_mime_message_set_subject(message, singleLine(subject).toUtf8().constData(), "utf-8");
    GDateTime *when = toGDateTime(date);
    g_mime_message_set_date(message, when);
    g_date_time_unref(when);
    const QByteArray domain = from.section(QLatin1Char('@'), 1).toUtf8();
    char *id = g_mime_utils_generate_message_id(domain.isEmpty() ? "localhost" : domain.constData());
    g_mime_message_set_message_id(message, id);
    g_free(id);
    // Only ids of the form "<...>" without spaces go into the thread: anything else could
    // not be read back, or could end the header line.
    const auto messageIds = [](const QStringList &ids) {
        QStringList kept;
        for (const QString &candidate : ids) {
            const QString trimmed = candidate.trimmed();
            if (trimmed.size() > 2 && trimmed.startsWith(QLatin1Char('<'))
                && trimmed.endsWith(QLatin1Char('>')) && singleLine(trimmed) == trimmed
                && !trimmed.contains(QLatin1Char(' ')))
                kept << trimmed;
        }
        return kept;
    };
    // References are written only when In-Reply-To is kept, as the filtered references followed by
    // the answered id. With references "<a@x>" and "bad" and inReplyTo "<b@x>", the header is
    // "<a@x> <b@x>".
    const QStringList answered = messageIds({inReplyTo});
    if (!answered.isEmpty()) {
        g_mime_object_set_header(GMIME_OBJECT(message), "In-Reply-To", answered.first().toUtf8().constData(),
                                 nullptr);
        const QStringList chain = messageIds(references) + answered;
        g_mime_object_set_header(GMIME_OBJECT(message), "References",
                                 chain.join(QLatin1Char(' ')).toUtf8().constData(), nullptr);
    }

    GMimeObject *text = textPart(body);
    if (attachments.isEmpty()) {
        g_mime_message_set_mime_part(message, text);
    } else {
        GMimeMultipart *mixed = g_mime_multipart_new_with_subtype("mixed");
        g_mime_multipart_add(mixed, text);
        for (const Attachment &attachment : attachments) {
            GMimeObject *part = attachmentPart(attachment);
            g_mime_multipart_add(mixed, part);
            g_object_unref(part);
        }
        g_mime_message_set_mime_part(message, GMIME_OBJECT(mixed));
        g_object_unref(mixed);
    }
    g_object_unref(text);

    GMimeFormatOptions *options = g_mime_format_options_new();
    // DOS newlines make every line end CRLF, as both the store and SMTP get these bytes.
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GByteArray *bytes = g_byte_array_new();
    GMimeStream *sink = g_mime_stream_mem_new_with_byte_array(bytes);
    // The stream must not own the byte array: unreffing the stream would otherwise free it before
    // its bytes are copied out, and it is freed only after the copy.
    g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(sink), FALSE);
    g_mime_object_write_to_stream(GMIME_OBJECT(message), options, sink);
    g_object_unref(sink);
    g_mime_format_options_free(options);
    g_object_unref(message);
    QByteArray result(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
    g_byte_array_free(bytes, TRUE);
    return result;
}

} // namespace Orvo::Mail
