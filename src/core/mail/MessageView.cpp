/*
 * Turns a stored message's raw bytes into what the reading pane shows, and saves its attachments.
 * parse() takes the header lines and the Date, Subject, Message-ID and References values through
 * MailStore. It then lets GMime read the message, and visit() walks the leaf parts into one Walk
 * that collects the first plain body, the first other text body and every attachment. The plain
 * body wins over the other, and a message GMime cannot read keeps the raw text after the blank
 * line as its body. Attachments are written only under safeFileName() inside the folder the user
 * chose.
 */
#include "core/mail/MessageView.h"

#include "core/mail/HtmlText.h"
#include "core/mail/MailStore.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

namespace Orvo::Mail {

namespace {

// The address of the first mailbox, going into groups in order; a group without a mailbox is
// passed over and the search goes on with the next entry. Empty for a null list or one without
// mailboxes.
QString firstMailbox(InternetAddressList *list)
{
    if (!list)
        return {};
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress *address = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address))
            return QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
        if (INTERNET_ADDRESS_IS_GROUP(address)) {
            const QString member =
                firstMailbox(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)));
            if (!member.isEmpty())
                return member;
        }
    }
    return {};
}

// Writes the part's content through its data wrapper, which undoes the transfer encoding, into a
// byte array; empty when the part has no content.
QByteArray decodedContent(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GByteArray *bytes = g_byte_array_new();
    GMimeStream *sink = g_mime_stream_mem_new_with_byte_array(bytes);
    // The stream must not free the byte array when it is unreferenced, because the bytes are
    // copied into the QByteArray after the stream is gone.
    g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(sink), FALSE);
    g_mime_data_wrapper_write_to_stream(content, sink);
    g_object_unref(sink);
    QByteArray result(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
    // TRUE frees the bytes as well, which is safe only because they were copied just above.
    g_byte_array_free(bytes, TRUE);
    return result;
}

// Appends every mailbox address in the order given, flattening groups at any depth; a null list
// adds nothing.
void allMailboxes(InternetAddressList *list, QStringList &into)
{
    if (!list)
        return;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress *address = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address))
            into << QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
        else if (INTERNET_ADDRESS_IS_GROUP(address))
            allMailboxes(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), into);
    }
}

/// The "<...>" ids in a header value, folded or not.
QStringList messageIds(const QString &value)
{
    // Each match is one bracketed run without whitespace or inner brackets, so a value folded over
    // lines still gives every id: "<a@x>\n <b@y>" gives both.
    static const QRegularExpression id(QStringLiteral("<[^<>\\s]+>"));
    QStringList ids;
    for (const QRegularExpressionMatch &match : id.globalMatch(value))
        ids << match.captured();
    return ids;
}

// What visit() gathers over all leaf parts of one message; only the first body of each kind is
// kept, while every attachment is kept.
struct Walk {
    QString plainBody;
    QString otherBody;
    QList<MessageView::Attachment> attachments;
};

// The callback of g_mime_multipart_foreach; `data` is the Walk being filled.
void visit(GMimeObject *, GMimeObject *part, gpointer data)
{
    auto *walk = static_cast<Walk *>(data);
    if (!GMIME_IS_PART(part))
        return; // containers; a forwarded message's own parts are not walked into
    GMimePart *leaf = GMIME_PART(part);
    const char *filename = g_mime_part_get_filename(leaf);
    // A part is an attachment when its disposition says so, when it names a file, or when it is
    // not text; an inline text/plain part with a file name therefore becomes an attachment, not
    // the body.
    if (g_mime_part_is_attachment(leaf) || (filename && *filename) || !GMIME_IS_TEXT_PART(part)) {
        const QString name = filename ? QString::fromUtf8(filename) : QString();
        walk->attachments.append(
            {name.isEmpty() ? QStringLiteral("attachment") : name, decodedContent(leaf)});
        return;
    }
    // GMime returns the text already converted to UTF-8 in a new string that must be freed with
    // g_free.
    char *text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
    const QByteArray utf8 = text ? QByteArray(text) : QByteArray();
    g_free(text);
    const QString body = QString::fromUtf8(utf8);
    GMimeContentType *type = g_mime_object_get_content_type(part);
    // A part without a content type counts as not plain.
    const bool plain = type && g_mime_content_type_is_type(type, "text", "plain");
    // The plain part of an alternative is the sender's own text; HTML only when there is none.
    if (plain && walk->plainBody.isEmpty())
        walk->plainBody = body;
    else if (!plain && walk->otherBody.isEmpty())
        walk->otherBody =
            type && g_mime_content_type_is_type(type, "text", "html") ? HtmlText::toText(utf8) : body;
}

} // namespace

// Only a failure to open sets `error`; whatever is read is parsed, so an empty file gives an empty
// view.
std::optional<MessageView> MessageView::load(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return parse(file.readAll());
}

MessageView MessageView::parse(const QByteArray &raw)
{
    MessageView view;
    // The header ends at whichever blank line comes first, CRLF or bare LF, and `separator` is
    // that blank line's length: with "\r\n\r\n" at 200 and "\n\n" at 150, the header ends at 150
    // with a separator of 2.
    qsizetype end = raw.indexOf("\r\n\r\n");
    qsizetype separator = 4;
    const qsizetype unixEnd = raw.indexOf("\n\n");
    if (end < 0 || (unixEnd >= 0 && unixEnd < end)) {
        end = unixEnd;
        separator = 2;
    }
    // With no blank line the whole input counts as header.
    view.m_header = QString::fromUtf8(end < 0 ? raw : raw.left(end));
    view.m_header.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    view.m_from = MailStore::fieldsOf(raw).senderAddress;
    const QStringList values = MailStore::headerValues(raw, {"Date", "Subject", "Message-ID", "References"});
    view.m_date = values.value(0);
    view.m_subject = values.value(1);
    // Only the first id of Message-ID is kept; References keeps all of its ids in order.
    view.m_messageId = messageIds(values.value(2)).value(0);
    view.m_references = messageIds(values.value(3));

    // Released at the unref below, after the walk has copied everything it needs.
    GMimeMessage *message = parseMessage(raw);
    if (!message) {
        // The fallback body is the raw text, still transfer-encoded, after the blank line.
        view.m_body = end < 0 ? QString() : QString::fromUtf8(raw.mid(end + separator));
        return view;
    }
    view.m_to = firstMailbox(g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_TO));
    allMailboxes(g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_TO), view.m_toAll);
    allMailboxes(g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_CC), view.m_ccAll);
    Walk walk;
    // A single-part message has no container, so its one part is visited directly with no parent.
    if (GMimeObject *body = g_mime_message_get_mime_part(message)) {
        if (GMIME_IS_MULTIPART(body))
            g_mime_multipart_foreach(GMIME_MULTIPART(body), &visit, &walk);
        else
            visit(nullptr, body, &walk);
    }
    g_object_unref(message);
    view.m_body = walk.plainBody.isEmpty() ? walk.otherBody : walk.plainBody;
    view.m_body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    view.m_attachments = walk.attachments;
    return view;
}

// The short form pads its labels with tabs and shows "No Recipient Listed" for a missing To. The
// stored header has no final line break, so one '\n' ends its last line and the next makes the
// empty line.
QString MessageView::paneText(bool fullHeaders) const
{
    QString text;
    if (fullHeaders) {
        text = m_header + QLatin1Char('\n');
    } else {
        text = QStringLiteral("From:  \t\t") + m_from + QLatin1Char('\n');
        text += QStringLiteral("To:  \t\t") + (m_to.isEmpty() ? QStringLiteral("No Recipient Listed") : m_to)
            + QLatin1Char('\n');
        text += QStringLiteral("Date:  \t\t") + m_date + QLatin1Char('\n');
        text += QStringLiteral("Subject:\t\t") + m_subject + QLatin1Char('\n');
    }
    return text + QLatin1Char('\n') + m_body;
}

// `mid` takes at most three characters, so "report.docx" gives "doc" and icon 1, "a.ZIP" gives 0,
// and a name ending in a dot gives 0.
int MessageView::iconFor(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    const QString extension = name.mid(dot + 1, 3);
    if (extension == QLatin1String("doc") || extension == QLatin1String("txt"))
        return 1;
    return extension == QLatin1String("zip") ? 2 : 0;
}

QString MessageView::safeFileName(const QString &name)
{
    // Keeps what follows the last '/' and then the last '\\', so both "..\\..\\x" and "/etc/x"
    // become "x".
    QString last = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    for (QChar &c : last) {
        // Control characters, tabs and line breaks among them, become '_' before trimming, so
        // trimming does not remove them.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    }
    last = last.trimmed();
    // A name such as "dir/" leaves nothing after the slash and also falls back to "attachment".
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return QStringLiteral("attachment");
    return last;
}

// Only the folder of the chosen path is used, and the file name the user typed is dropped. An
// index out of range gives the folder plus "attachment".
QString MessageView::savePath(int index, const QString &chosenPath) const
{
    const QString folder = QFileInfo(chosenPath).absolutePath();
    return folder + QLatin1Char('/') + safeFileName(m_attachments.value(index).name);
}

bool MessageView::saveAttachment(int index, const QString &chosenPath, QString &error) const
{
    if (index < 0 || index >= m_attachments.size()) {
        error = QStringLiteral("The message has no attachment %1").arg(index + 1);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile file(savePath(index, chosenPath));
    // A short write counts as a failure, the same as a failed open or commit.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(m_attachments.at(index).data) != m_attachments.at(index).data.size()
        || !file.commit()) {
        error = QStringLiteral("Cannot save %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

} // namespace Orvo::Mail
