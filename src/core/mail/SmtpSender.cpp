/*
 * Sends a stored message over SMTP through libcurl's easy interface. envelopeOf takes the sender
 * and every recipient from the headers via GMime, wireForm removes Bcc lines and makes line ends
 * CRLF, and send checks the addresses before perform runs one curl transfer, retrying once without
 * a login when a login attempt found no STARTTLS. readChunk feeds the upload and reports percent,
 * stopWhenCancelled lets the cancel flag end a transfer at any stage, and CertificatePin compares
 * the server's certificate with the trusted digest. After each perform the certificate and
 * encryption flags describe that last attempt.
 */
#include "core/mail/SmtpSender.h"

#include "core/mail/MailStore.h"
#include "core/mail/OutgoingMessage.h"
#include "core/mail/CertificatePin.h"
#include "core/mail/ServerAddress.h"
#include "core/mail/TlsRequirement.h"

#include <curl/curl.h>
// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

namespace Orvo::Mail {

namespace {

// What curl's read callback sees: the whole wire text, how much of it has gone, and the sender
// whose cancel flag and progress callback apply.
struct Upload {
    QByteArray data;
    qsizetype sent = 0;
    const SmtpSender *sender = nullptr;
};

size_t readChunk(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    // Checked on every chunk, so a cancel takes effect between chunks of the body.
    if (upload->sender->cancel && upload->sender->cancel->load())
        return CURL_READFUNC_ABORT;
    const qsizetype room = qsizetype(size * count);
    // Copies at most what curl's buffer holds; once sent reaches the size, 0 is returned and curl
    // takes that as the end of the upload.
    const qsizetype chunk = qMin(room, upload->data.size() - upload->sent);
    memcpy(buffer, upload->data.constData() + upload->sent, size_t(chunk));
    upload->sent += chunk;
    // The empty check avoids a division by zero; 3000 of 12000 bytes sent reports 25.
    if (upload->sender->progress && !upload->data.isEmpty())
        upload->sender->progress(int(upload->sent * 100 / upload->data.size()));
    return size_t(chunk);
}

// Collects bare addresses without display names and descends into groups so their members count
// too; a null list adds nothing.
void addAddresses(InternetAddressList *list, QStringList &into)
{
    if (!list)
        return;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress *address = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
            into << QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
        } else if (INTERNET_ADDRESS_IS_GROUP(address)) {
            addAddresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), into);
        }
    }
}

} // namespace

std::optional<ServerCertificate> SmtpSender::presentedCertificate() const
{
    // Probes the host and port a send would use, with implicit TLS exactly when the port is 465,
    // 15 seconds per step; the probe's error text is dropped and only an empty result tells of
    // failure.
    const ServerAddress address = ServerAddress::parse(m_access.server, DefaultPort);
    QString probeError;
    return probeCertificate(QStringLiteral("smtp"), address.host, address.port, address.port == TlsPort,
                            15000, probeError);
}

SmtpSender::Envelope SmtpSender::envelopeOf(const QByteArray &raw)
{
    Envelope envelope;
    // An unreadable message gives an empty envelope, which send refuses for having no recipient.
    GMimeMessage *message = parseMessage(raw);
    if (!message)
        return envelope;
    QStringList from;
    addAddresses(g_mime_message_get_from(message), from);
    // Only the first From address is the envelope sender; value(0) gives an empty string when
    // there is none.
    envelope.from = from.value(0);
    for (GMimeAddressType type : {GMIME_ADDRESS_TYPE_TO, GMIME_ADDRESS_TYPE_CC, GMIME_ADDRESS_TYPE_BCC})
        addAddresses(g_mime_message_get_addresses(message, type), envelope.recipients);
    // Released here; the addresses were already copied into QStrings.
    g_object_unref(message);
    return envelope;
}

QByteArray SmtpSender::wireForm(const QByteArray &raw)
{
    // Drop the Bcc header lines (with their continuation lines) so blind copies stay blind.
    QByteArray out;
    // Room for the added CRs: one extra byte per 32 bytes covers lines averaging 32 bytes or more.
    out.reserve(raw.size() + raw.size() / 32);
    bool inHeader = true;
    bool skipping = false;
    qsizetype start = 0;
    while (start < raw.size()) {
        qsizetype end = raw.indexOf('\n', start);
        if (end < 0)
            end = raw.size();
        QByteArray line = raw.mid(start, end - start);
        // A last line without a break is still copied, and gets CRLF like the others.
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (inHeader) {
            // The first empty line ends the header; from there every line is copied, so a "Bcc:"
            // line in the body stays.
            if (line.isEmpty()) {
                inHeader = false;
            } else if (line.startsWith(' ') || line.startsWith('\t')) {
                if (skipping)
                    continue;
            } else {
                // Each new header line decides whether the folded lines after it are dropped:
                // "BCC: a," followed by " b" drops both.
                skipping = line.toLower().startsWith("bcc:");
                if (skipping)
                    continue;
            }
        }
        out += line;
        out += "\r\n";
    }
    return out;
}

namespace {
// Called by curl several times a second, also while it connects or waits for the server.
int stopWhenCancelled(void *sender, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes curl stop the transfer with an aborted-by-callback error.
    const std::atomic_bool *cancel = static_cast<const SmtpSender *>(sender)->cancel;
    return cancel && cancel->load() ? 1 : 0;
}
} // namespace

bool SmtpSender::send(const Envelope &envelope, const QByteArray &message, QString &error)
{
    if (envelope.recipients.isEmpty()) {
        error = QStringLiteral("The message has no recipient");
        return false;
    }
    // Checked before connecting: a bad sender would only be refused by the server half-way,
    // and a line break or bracket in an address would end the SMTP command it is written in.
    if (!OutgoingMessage::isPlainAddress(envelope.from)) {
        error = envelope.from.trimmed().isEmpty()
            ? QStringLiteral("The sender address is empty")
            : QStringLiteral("The sender address \"%1\" is not a valid e-mail address")
                  .arg(OutgoingMessage::singleLine(envelope.from));
        return false;
    }
    for (const QString &to : envelope.recipients) {
        // A line break or angle bracket would end the "<...>" that perform wraps the address in
        // for RCPT TO.
        if (to != OutgoingMessage::singleLine(to) || to.contains(QLatin1Char('<'))
            || to.contains(QLatin1Char('>'))) {
            error = QStringLiteral("The recipient address \"%1\" is not a valid e-mail address")
                        .arg(OutgoingMessage::singleLine(to));
            return false;
        }
    }
    const QByteArray wire = wireForm(message);
    // A login is tried only with both a user name and a password.
    const bool login = !m_access.userName.isEmpty() && !m_access.password.isEmpty();
    // The password never travels in clear: a login is made only inside TLS.
    int code = perform(envelope, wire, login, login || m_access.requireTls, error);
    // CURLE_USE_SSL_FAILED means STARTTLS was demanded but not offered; with requireTls that ends
    // the send with the refusal text and no retry.
    if (code == CURLE_USE_SSL_FAILED && m_access.requireTls) {
        error = TlsRequirement::refusal(TlsRequirement::Protocol::Smtp, m_access.server);
    } else if (code == CURLE_USE_SSL_FAILED && login) {
        // A server that has never offered STARTTLS to this account is asked once more,
        // without a login; nothing was sent yet.
        code = perform(envelope, wire, false, false, error);
    }
    // A refused login is never followed by a try without one: the server's answer to that
    // ("530") would hide why the mail did not go.
    if (code == CURLE_LOGIN_DENIED)
        error = QStringLiteral("The server refused the user name or password for %1 on the SMTP server %2. "
                               "Nothing was sent.")
                    .arg(m_access.userName, m_access.server);
    // Any other failure keeps the error text perform wrote.
    return code == CURLE_OK;
}

int SmtpSender::perform(const Envelope &envelope, const QByteArray &wire, bool login, bool tlsOnly,
                        QString &error)
{
    // Reset first, so a failed attempt never keeps the flag of an earlier success.
    m_encrypted = false;
    const QString &server = m_access.server;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL *curl = curl_easy_init();
    if (!curl) {
        error = QStringLiteral("Cannot start the mail library");
        return CURLE_FAILED_INIT;
    }
    const QByteArray url = ServerAddress::parse(server, DefaultPort).url("smtp", TlsPort).toUtf8();
    // The brackets are added here, which is why send refuses addresses that contain them.
    const QByteArray from = "<" + envelope.from.toUtf8() + ">";
    const QByteArray ca = m_access.caFile.toUtf8();
    const QByteArray user = m_access.userName.toUtf8();
    const QByteArray secret = m_access.password.toUtf8();
    curl_slist *recipients = nullptr;
    for (const QString &to : envelope.recipients)
        recipients = curl_slist_append(recipients, QByteArray("<" + to.toUtf8() + ">").constData());
    Upload upload{wire, 0, this};
    char text[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    // A recipient the server refuses is skipped and the transfer goes on as long as one is
    // accepted.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
    // CURLUSESSL_ALL fails with CURLE_USE_SSL_FAILED when STARTTLS is not offered; CURLUSESSL_TRY
    // then sends in clear.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(tlsOnly ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (login) {
        // curl logs in only when the server lists AUTH; these two mechanisms are the ones
        // every server with a password file offers, and TLS protects them.
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, secret.constData());
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN;AUTH=LOGIN");
    }
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    // The timeout bounds connecting, each server reply, and any stretch slower than one byte per
    // second for that long.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_access.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_access.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(m_access.timeoutSeconds));
    // Keeps curl from using signals for timeouts, which a multi-threaded program cannot share.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, text);
    // Progress reports must be on, or curl never calls the cancel callback.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &stopWhenCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // The pin lives past curl_easy_perform, since its state is read after the transfer.
    CertificatePin pin(m_access.trustedCertificate);
    pin.applyTo(curl);
    const CURLcode code = curl_easy_perform(curl);
    // A rejection comes from curl's own verification or from a pin mismatch; only the second
    // counts as a changed certificate.
    m_certificateRejected = CertificatePin::isCertificateFailure(code) || pin.mismatched();
    m_certificateChanged = pin.mismatched();
    // Encrypted only when the transfer succeeded and TLS had begun.
    m_encrypted = code == CURLE_OK && pin.tlsBegun();
    // Freed after the transfer and before any of the returns below.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK)
        return code;
    // Cancel is checked before other causes, so a cancelled send reports that rather than curl's
    // abort error.
    if (cancel && cancel->load()) {
        error = QStringLiteral("Mail transfer canceled");
        return code;
    }
    if (pin.mismatched()) {
        error = QStringLiteral("SMTP server %1: the certificate is not the one you trusted").arg(server);
        return code;
    }
    // The error buffer starts zeroed, so an empty first byte means curl wrote no detail and its
    // generic text for the code is used.
    error = QStringLiteral("SMTP server %1: %2")
                .arg(server, text[0] ? QString::fromUtf8(text) : QString::fromUtf8(curl_easy_strerror(code)));
    return code;
}

} // namespace Orvo::Mail
