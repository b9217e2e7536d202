/*
 * Builds an outgoing message from a request, attaching files one by one or as a single zip
 * archive, and sends it over SMTP when asked. `run` attaches, checks for cancellation, serialises
 * the message and, if sending, calls `send`. It then emits `finished` with the outcome and the
 * message bytes. `send` connects the cancel flag and progress to SmtpSender and reports an
 * encrypted connection or a rejected certificate through signals.
 */
#include "core/mail/ComposeJob.h"

#include "core/mail/SmtpSender.h"

#include <QFile>

namespace Orvo::Mail {

ComposeJob::ComposeJob(const ComposeRequest &request) : m_request(request) {}

void ComposeJob::run()
{
    QString error;
    // Status texts are emitted only when the message is to be sent.
    if (m_request.send) {
        emit status(QStringLiteral("Connecting to: ") + m_request.smtp.server);
        emit status(QStringLiteral("Preparing E-Mail..."));
    }
    QByteArray message;
    bool ok = attach(error);
    // Cancellation is checked once attaching has finished and before the message is built.
    if (ok && m_cancel) {
        error = QStringLiteral("Mail transfer canceled");
        ok = false;
    }
    if (ok) {
        message = m_request.message.toBytes();
        if (m_request.send)
            ok = send(message, error);
    }
    // The message bytes are empty when attaching failed or was cancelled, and the error is empty
    // on success.
    emit finished(ok, ok ? QString() : error, message);
}

bool ComposeJob::attach(QString &error)
{
    // With no archive path, each file is attached on its own, and the first one that cannot be
    // read stops the job with readFile's error.
    if (m_request.zipArchive.isEmpty()) {
        for (const QString &path : std::as_const(m_request.files)) {
            const std::optional<OutgoingMessage::Attachment> attachment =
                OutgoingMessage::readFile(path, error);
            if (!attachment)
                return false;
            m_request.message.attachments << *attachment;
        }
        return true;
    }
    const bool zipped = m_request.zipper->zipFiles(
        m_request.files, m_request.zipArchive, m_request.zipPassword, m_request.protection, m_cancel, error);
    std::optional<OutgoingMessage::Attachment> archive;
    if (zipped)
        archive = OutgoingMessage::readFile(m_request.zipArchive, error);
    // The archive lives only inside the message.
    QFile::remove(m_request.zipArchive);
    if (!archive)
        return false;
    // The attachment carries zipName rather than the temporary archive's file name.
    archive->name = m_request.zipName;
    m_request.message.attachments << *archive;
    return true;
}

bool ComposeJob::send(const QByteArray &message, QString &error)
{
    SmtpSender sender(m_request.smtp);
    // The sender gets a pointer to m_cancel, so a cancel request can stop the transfer.
    sender.cancel = &m_cancel;
    sender.progress = [this](int percent) { emit progress(percent); };
    SmtpSender::Envelope envelope{m_request.message.from, m_request.message.recipients()};
    emit status(QStringLiteral("Sending message..."));
    if (sender.send(envelope, message, error)) {
        if (sender.encrypted())
            emit encryptedConnection();
        return true;
    }
    if (sender.certificateRejected()) {
        // The certificate signal is sent only when the sender has a presented certificate to
        // offer.
        if (const auto certificate = sender.presentedCertificate())
            emit certificateRejected(*certificate, error, sender.certificateChanged());
    }
    return false;
}

} // namespace Orvo::Mail
