/*
 * Sends the messages of the OutBox category one by one over one SMTP sender, in record order, and
 * moves each sent one to Sent with the time it went out. Each message is read from its file in the
 * mail folder, its envelope taken from its header, sent, and only then its row updated. The run
 * stops at the first failure, so the messages before it stay in Sent and the rest stay in the
 * OutBox. run() always ends with progress 0 and a finished signal, carrying the error on failure.
 */
#include "core/mail/OutBoxJob.h"

#include "core/mail/MailStore.h"
#include "core/mail/SmtpSender.h"
#include "core/store/Database.h"
#include "core/store/SqlErrorText.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace Orvo::Mail {

OutBoxJob::OutBoxJob(const OutBoxRequest &request) : m_request(request) {}

// -1 when the database cannot be opened or the count cannot be read; the error text is dropped.
int OutBoxJob::outBoxCount(const QString &dataFolder)
{
    Store::Database db;
    QString error;
    if (!db.openFolder(dataFolder, error))
        return -1;
    QSqlQuery query(db.connection());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM email WHERE MailCategory = ?"));
    query.addBindValue(QStringLiteral("OutBox"));
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

void OutBoxJob::run()
{
    QString error;
    const bool ok = sendAll(error);
    emit progress(0);
    emit finished(ok, ok ? QString() : error);
}

bool OutBoxJob::sendAll(QString &error)
{
    Store::Database db;
    if (!db.openFolder(m_request.dataFolder, error))
        return false;
    QSqlQuery select(db.connection());
    select.prepare(QStringLiteral("SELECT RecordNum FROM email WHERE MailCategory = ? ORDER BY RecordNum"));
    select.addBindValue(QStringLiteral("OutBox"));
    if (!select.exec()) {
        error = QStringLiteral("Cannot read the OutBox: ") + Store::causeOf(select.lastError());
        return false;
    }
    QList<qint64> numbers;
    while (select.next())
        numbers << select.value(0).toLongLong();
    // Every number is read and the query finished before sending starts, so the select is no
    // longer open while rows are updated.
    select.finish();

    SmtpSender sender(m_request.smtp);
    // The sender watches m_cancel through this pointer during each send.
    sender.cancel = &m_cancel;
    sender.progress = [this](int percent) { emit progress(percent); };
    const QString folder = m_request.mailFolder.endsWith(QLatin1Char('/'))
        ? m_request.mailFolder
        : m_request.mailFolder + QLatin1Char('/');
    for (qint64 number : numbers) {
        QFile file(folder + MailStore::fileName(number));
        // A missing file stops the whole run, and the later messages stay in the OutBox.
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("Can not find mail file %1").arg(MailStore::fileName(number));
            return false;
        }
        const QByteArray message = file.readAll();
        SmtpSender::Envelope envelope = SmtpSender::envelopeOf(message);
        // The request's fallback sender is used only when the header gives no sender.
        if (envelope.from.isEmpty())
            envelope.from = m_request.fallbackFrom;
        emit status(QStringLiteral("Connecting to: ") + m_request.smtp.server);
        emit status(QStringLiteral("Preparing E-Mail...."));
        emit status(QStringLiteral("Sending message..."));
        if (!sender.send(envelope, message, error)) {
            // The certificate signal is sent only when the sender also has the certificate that
            // was presented.
            if (sender.certificateRejected()) {
                if (const auto certificate = sender.presentedCertificate())
                    emit certificateRejected(*certificate, error, sender.certificateChanged());
            }
            return false;
        }
        if (sender.encrypted())
            emit encryptedConnection();
        emit status(QStringLiteral("Closing connection"));
        // The request's `now`, when set, gives the time written to the row instead of the clock.
        const QDateTime now = m_request.now ? m_request.now() : QDateTime::currentDateTime();
        QSqlQuery update(db.connection());
        update.prepare(QStringLiteral(
            "UPDATE email SET MailCategory = ?, MailDate = ?, MailTime = ? WHERE RecordNum = ?"));
        update.addBindValue(QStringLiteral("Sent"));
        update.addBindValue(now.date().toString(Qt::ISODate));
        update.addBindValue(now.time().toString(QStringLiteral("HH:mm:ss")));
        update.addBindValue(number);
        // When the update fails, the message has already gone out but its row still says OutBox.
        if (!update.exec()) {
            error = QStringLiteral("Message %1 was sent but could not be moved to Sent: %2")
                        .arg(number)
                        .arg(Store::causeOf(update.lastError()));
            return false;
        }
        emit status(QStringLiteral("Connection closed"));
        // Resets progress before the next message's send starts reporting.
        emit progress(0);
    }
    return true;
}

} // namespace Orvo::Mail
