/*
 * Drives the mail composer. It holds the envelope, the copies and the attachments that the page
 * edits, announces each change with changed(), and turns them into a ComposeRequest when the user
 * sends a message or stores it in the OutBox. start checks the current account and the sender
 * address, appends the signature, settles the zip archive's name and hands the request to a
 * ComposeJob, which runs on a BackgroundJob worker. The job's signals come back queued: onFinished
 * stores the built message under Sent or OutBox, then closes the composer or keeps it open. The
 * account row saved at start is where a trusted certificate or a learnt TLS requirement is written
 * back.
 */
#include "core/mail/MailComposer.h"

#include "core/mail/ComposeJob.h"
#include "core/mail/DialUp.h"
#include "core/mail/MailAccounts.h"
#include "core/mail/MailStore.h"
#include "core/mail/MessageBody.h"
#include "core/mail/OutgoingMessage.h"
#include "core/mail/ServerAddress.h"
#include "core/mail/SmtpSender.h"
#include "core/mail/TVeilEncryption.h"
#include "core/mail/TlsRequirement.h"
#include "core/platform/Clock.h"
#include "core/platform/PrivateFiles.h"
#include "core/platform/Prompter.h"
#include "core/store/SettingsRecord.h"
#include "core/store/TDataMod.h"

#include <QFileInfo>

namespace Orvo::Mail {

using Platform::Prompter;

namespace {
const QString SmtpCertificateField = QStringLiteral("SmtpCertificate");
const QString NoReturnAddress =
    QStringLiteral("Must enter your return email address in Setup\r\nor define this email account to use "
                   "loginname + servername as your return address");
} // namespace

// The current account's fields as readAccount takes them, with the password already unscrambled.
// row identifies the record so later writes can find it again after the table has moved.
struct MailComposer::Account {
    qint64 row = -1;
    QString smtpServer;
    QString smtpUserName;
    bool returnAddress = false;
    bool dialUp = false;
    QString password;
    QByteArray trustedCertificate;
    bool requireTls = false;
};

MailComposer::MailComposer(MailContext &context, Platform::FileZipper &zipper, DialUp &dialUp,
                           QObject *parent)
    : QObject(parent), m_context(context), m_zipper(zipper), m_dialUp(dialUp)
{
}

MailComposer::~MailComposer()
{
    // The worker uses this composer's signals until it ends; a cancelled send ends at once.
    if (m_job)
        m_job->cancel();
    delete m_runner; // waits for the worker
}

bool MailComposer::mayOpen()
{
    // Without a mailBusy callback, the composer always opens.
    if (!mailBusy || !mailBusy())
        return true;
    m_context.prompter.show(
        Prompter::Kind::Information,
        QStringLiteral("Orvo Office is currently Getting New Mail\r\nor sending email from your OutBox"));
    return false;
}

void MailComposer::prepare(const ReplyValues &reply)
{
    // Each time the composer is prepared, the list is filtered to sending accounts and moved to
    // the first of them, and that is the record readAccount later reads.
    if (m_context.data)
        MailAccounts::listFor(m_context.data->MlAcctTbl(), MailAccounts::Use::Send);
    // The reply values are kept for start, which adds the threading headers only while To and
    // Subject still equal them.
    m_reply = reply;
    m_to = reply.address;
    m_subject = reply.subject;
    emit status(QString());
    emit changed();
}

void MailComposer::setTo(const QString &to)
{
    if (m_to == to)
        return;
    m_to = to;
    emit changed();
}

void MailComposer::setSubject(const QString &subject)
{
    if (m_subject == subject)
        return;
    m_subject = subject;
    emit changed();
}

void MailComposer::addCopies(const QStringList &addresses)
{
    if (addresses.isEmpty())
        return;
    // Duplicate copies are kept; removeCopy takes them out by position.
    m_copies << addresses;
    emit changed();
}

void MailComposer::removeCopy(int index)
{
    if (index < 0 || index >= m_copies.size())
        return;
    m_copies.removeAt(index);
    emit changed();
}

void MailComposer::setCopyKind(CopyKind kind)
{
    if (m_copyKind == kind)
        return;
    m_copyKind = kind;
    emit changed();
}

void MailComposer::chooseAttachments()
{
    const std::optional<QStringList> chosen = m_context.prompter.openFiles(
        QStringLiteral("Attach files"), QString(), QString::fromLatin1(AttachFilter));
    if (chosen)
        addAttachments(*chosen);
}

void MailComposer::addAttachments(const QStringList &files)
{
    for (const QString &file : files) {
        // Compared without regard to case, so "a.txt" and "A.TXT" count as one file. A repeat is
        // reported and skipped, and the remaining files are still added.
        if (m_attachments.contains(file, Qt::CaseInsensitive)) {
            m_context.prompter.show(Prompter::Kind::Information,
                                    file + QStringLiteral("\r\n")
                                        + QStringLiteral("is already in the attached file list!"));
            continue;
        }
        m_attachments << file;
    }
    emit changed();
}

void MailComposer::removeAttachment(int index)
{
    if (index < 0 || index >= m_attachments.size())
        return;
    m_attachments.removeAt(index);
    // With no files left there is nothing to zip, so the zip choice and its password are dropped
    // as well.
    if (m_attachments.isEmpty()) {
        m_zip = false;
        m_zipPassword.clear();
    }
    emit changed();
}

void MailComposer::setZip(bool on)
{
    // Zipping cannot be switched on while canZip() says no, and switching it off drops the
    // password.
    on = on && canZip();
    if (m_zip == on)
        return;
    m_zip = on;
    if (!on)
        m_zipPassword.clear();
    emit changed();
}

void MailComposer::setZipPassword(const QString &password)
{
    // A non-empty password is taken only while zipping is on; clearing the password is always
    // allowed.
    if (m_zipPassword == password || (!m_zip && !password.isEmpty()))
        return;
    m_zipPassword = password;
    emit changed();
}

void MailComposer::setProtection(Protection protection)
{
    if (m_protection == protection)
        return;
    m_protection = protection;
    emit changed();
}

void MailComposer::clear()
{
    // Zip settings, protection and the reply values are left as they are.
    m_to.clear();
    m_subject.clear();
    m_copies.clear();
    m_attachments.clear();
    emit changed();
}

bool MailComposer::readAccount(Account &account) const
{
    // Reads the table's current record. Returns false when there is no data store or the filtered
    // list is empty.
    if (!m_context.data)
        return false;
    Store::Table &accounts = m_context.data->MlAcctTbl();
    if (accounts.isEmpty())
        return false;
    account.row = accounts.rowId();
    account.smtpServer = accounts.text(QStringLiteral("SmtpServer"));
    account.smtpUserName = accounts.text(QStringLiteral("SmtpUserName"));
    account.returnAddress = accounts.value(QStringLiteral("ReturnAddress")).toBool();
    account.dialUp = accounts.value(QStringLiteral("DialUp")).toBool();
    const QString stored = accounts.text(QStringLiteral("PopPassword"));
    // An empty stored password stays empty instead of being unscrambled.
    if (!stored.isEmpty())
        account.password = TVeilEncryption::unscramble(stored, MailAccounts::key(m_context.registry));
    // The trusted certificate is stored as hex text; an empty field gives an empty array.
    account.trustedCertificate = QByteArray::fromHex(accounts.text(SmtpCertificateField).toLatin1());
    account.requireTls = TlsRequirement::appliesTo(accounts, TlsRequirement::Protocol::Smtp);
    return true;
}

void MailComposer::send(MessageBody &body)
{
    if (m_busy)
        return;
    // A mail fetch in progress is checked only for Send; storing in the OutBox goes ahead anyway.
    if (mailBusy && mailBusy()) {
        m_context.prompter.show(
            Prompter::Kind::Information,
            QStringLiteral("Orvo Office is getting new mail.\r\nPlease try again later."));
        return;
    }
    Account account;
    if (!readAccount(account)) {
        m_context.prompter.show(Prompter::Kind::Information,
                                QStringLiteral("No email account can send mail"));
        return;
    }
    // A dial-up account needs its link to be up already; the composer never dials.
    if (account.dialUp && !m_dialUp.isConnected()) {
        m_context.prompter.show(Prompter::Kind::Information,
                                QStringLiteral("No dial up connection to Internet is active"));
        return;
    }
    start(body, true);
}

void MailComposer::storeInOutBox(MessageBody &body)
{
    if (m_busy)
        return;
    start(body, false);
}

bool MailComposer::start(MessageBody &body, bool send)
{
    Account account;
    // Read again here because storeInOutBox reaches this point without send's checks.
    if (!readAccount(account)) {
        m_context.prompter.show(Prompter::Kind::Information,
                                QStringLiteral("No email account can send mail"));
        return false;
    }
    Store::SettingsRecord &settings = m_context.data->settings();
    const QString ownAddress = settings.line(Store::Setting::ReturnEmailAddress).trimmed();
    // The sender is either login@host taken from the account or the typed return address; with
    // neither, no From can be formed.
    if (!account.returnAddress && ownAddress.isEmpty()) {
        m_context.prompter.show(Prompter::Kind::Information, NoReturnAddress);
        return false;
    }
    ComposeRequest request;
    OutgoingMessage &message = request.message;
    // The account's server may carry a port ("host:587"), which is no part of an address.
    message.from = account.returnAddress
        ? account.smtpUserName + QLatin1Char('@') + ServerAddress::parse(account.smtpServer, 0).host
        : ownAddress;
    message.to = OutgoingMessage::addressList(m_to);
    (m_copyKind == CopyKind::Cc ? message.cc : message.bcc) = m_copies;
    message.subject = m_subject;
    message.date = m_context.clock.now();
    // Threaded under the answered message while the envelope is still the reply's: the same
    // values come back at every later opening of the composer, for other mail too.
    if (m_to == m_reply.address && m_subject == m_reply.subject) {
        message.inReplyTo = m_reply.inReplyTo;
        message.references = m_reply.references;
    }
    // Nothing leaves with an address that could carry a second one or a header of its own.
    QString problem = message.addressProblem();
    // addressProblem comes first. An empty To list gets its own message, which quotes the typed
    // text on one line.
    if (problem.isEmpty() && message.to.isEmpty())
        problem = QStringLiteral("The To address \"%1\" is not a valid e-mail address")
                      .arg(OutgoingMessage::singleLine(m_to));
    if (!problem.isEmpty()) {
        m_context.prompter.show(Prompter::Kind::Information, problem);
        return false;
    }

    // Busy from this point on. Each early return below clears the flag, and otherwise onFinished
    // clears it.
    setBusy(true);
    const QString signature = settings.line(Store::Setting::SignatureFile);
    QString error;
    // A signature file that does not exist is skipped without a word; one that exists but cannot
    // be appended stops the message.
    if (!signature.isEmpty() && QFileInfo::exists(signature) && !body.appendSignature(signature, error)) {
        setBusy(false);
        m_context.prompter.show(Prompter::Kind::Error, error);
        return false;
    }
    message.body = body.text();
    request.files = m_attachments;
    if (!m_attachments.isEmpty() && m_zip) {
        const std::optional<QString> typed =
            m_context.prompter.input(QStringLiteral("Zip attachments into 1 file"),
                                     QStringLiteral("Enter name for the Zip file"), QString());
        // A cancelled prompt or an empty name ends quietly, with no message shown.
        if (!typed || typed->isEmpty()) {
            setBusy(false);
            return false;
        }
        // Only a name: the archive is made in Docs whatever folder the text names.
        QString name = QFileInfo(*typed).fileName();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
            setBusy(false);
            m_context.prompter.show(Prompter::Kind::Information,
                                    QStringLiteral("\"%1\" is not a file name").arg(*typed));
            return false;
        }
        const QFileInfo info(name);
        // "report.txt" becomes "report.zip", "report" becomes "report.zip", and "Report.ZIP" stays
        // as it is.
        if (info.suffix().toUpper() != QLatin1String("ZIP"))
            name = (info.suffix().isEmpty() ? name : info.completeBaseName()) + QStringLiteral(".zip");
        const QString docs = m_context.path(QStringLiteral("Docs"));
        if (!Platform::PrivateFiles::makeFolder(docs, error)) {
            setBusy(false);
            m_context.prompter.show(Prompter::Kind::Error, error);
            return false;
        }
        // Docs/a.zip is tried first. If it exists, the loop tries Docs/.a.zip.1, then .a.zip.2,
        // while zipName stays "a.zip".
        request.zipName = name;
        request.zipArchive = docs + QLatin1Char('/') + name;
        // A file of the user's own under that name is left alone: this archive takes
        // another name on the disk and keeps its own in the message.
        for (int n = 1; QFileInfo::exists(request.zipArchive); ++n)
            request.zipArchive = docs + QStringLiteral("/.%1.%2").arg(name).arg(n);
        request.zipPassword = m_zipPassword;
        request.protection = m_protection;
        request.zipper = &m_zipper;
    }
    request.send = send;
    request.smtp = {account.smtpServer, caFile,         account.trustedCertificate, account.smtpUserName,
                    account.password,   timeoutSeconds, account.requireTls};
    // Saved now for the callbacks, which may run after the table has moved to another account.
    m_sending = send;
    m_accountRow = account.row;
    m_smtpServer = account.smtpServer;
    // The first To address and the one-line subject are what the stored copy lists as its sender
    // and subject.
    m_firstRecipient = message.to.value(0);
    m_sentSubject = OutgoingMessage::singleLine(m_subject);

    auto *job = new ComposeJob(request);
    m_job = job;
    // Parented to the composer; when the runner finishes, both the job and the runner are deleted
    // later.
    job->setParent(this);
    // The job's signals come from the worker and reach this composer queued.
    auto *runner = new Platform::BackgroundJob(this);
    m_runner = runner;
    connect(job, &ComposeJob::status, this, &MailComposer::status);
    connect(job, &ComposeJob::progress, this, &MailComposer::progress);
    connect(job, &ComposeJob::certificateRejected, this, &MailComposer::onCertificateRejected);
    connect(job, &ComposeJob::encryptedConnection, this, [this] {
        TlsRequirement::remember(m_context.data->MlAcctTbl(), m_accountRow, TlsRequirement::Protocol::Smtp,
                                 m_smtpServer);
    });
    connect(job, &ComposeJob::finished, this, &MailComposer::onFinished);
    connect(runner, &Platform::BackgroundJob::finished, job, &QObject::deleteLater);
    connect(runner, &Platform::BackgroundJob::finished, runner, &QObject::deleteLater);
    // run executes on the worker. cancel() only sets the job's atomic flag, so it may be called
    // from here while the job runs.
    runner->start([job](Platform::JobControl &) { job->run(); });
    return true;
}

void MailComposer::cancel()
{
    if (m_job)
        m_job->cancel();
}

void MailComposer::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit changed();
}

void MailComposer::onCertificateRejected(const ServerCertificate &certificate, const QString &reason,
                                         bool changed)
{
    const QString question = certificate.trustQuestion(
        QStringLiteral("SMTP"), m_context.data->MlAcctTbl().text(QStringLiteral("SmtpServer")), reason,
        changed);
    // Only a Yes stores the certificate; any other answer leaves the account as it was.
    if (m_context.prompter.ask(Prompter::Kind::Warning, question,
                               Prompter::Button::Yes | Prompter::Button::No)
        != Prompter::Button::Yes)
        return;
    Store::Table &accounts = m_context.data->MlAcctTbl();
    // The record is found by the row saved at start. If any step fails, the edit is cancelled and
    // the table's error is shown. The fingerprint is stored as hex, which is how readAccount reads
    // it back.
    if (!accounts.locate(m_accountRow) || !accounts.edit()
        || !accounts.setValue(SmtpCertificateField, QString::fromLatin1(certificate.sha256.toHex()))
        || !accounts.post()) {
        const QString error = accounts.lastError();
        accounts.cancel();
        m_context.prompter.show(Prompter::Kind::Error,
                                QStringLiteral("Cannot keep the trusted certificate: ") + error);
    }
}

bool MailComposer::store(const QByteArray &message, const QString &category, QString &error)
{
    if (!m_context.data) {
        error = QStringLiteral("The data store is not open");
        return false;
    }
    MessageFields fields;
    fields.senderAddress = m_firstRecipient;
    fields.subject = m_sentSubject;
    const QDateTime now = m_context.clock.now();
    fields.date = now.date();
    // Seconds are kept and milliseconds dropped: 10:04:07.532 is stored as 10:04:07.
    fields.time = QTime(now.time().hour(), now.time().minute(), now.time().second());
    MailStore mailStore(m_context.data->db(), m_context.data->settings(),
                        m_context.path(QStringLiteral("Mail")));
    if (!mailStore.storeOwn(message, category, fields, error))
        return false;
    (void)m_context.data->EmailTbl().refresh(); // a shown "Sent" or "OutBox" lists it at once
    return true;
}

void MailComposer::onFinished(bool ok, const QString &error, const QByteArray &message)
{
    // The job deletes itself later; clearing the pointer keeps cancel() and the destructor from
    // reaching it.
    m_job = nullptr;
    const bool built = !message.isEmpty();
    QString failure = error;
    // Connection status is reported only for Send with a built message; when building failed, no
    // connection was involved.
    if (m_sending && built) {
        if (ok) {
            emit status(QStringLiteral("E-Mail has been sent!"));
            m_context.prompter.show(Prompter::Kind::Information, QStringLiteral("    Email sent!    "));
            emit status(QStringLiteral("Closing connection"));
            emit status(QStringLiteral("Connection closed"));
        } else {
            emit status(error);
        }
        emit progress(0);
    }
    if (ok)
        ok = store(message, m_sending ? QStringLiteral("Sent") : QStringLiteral("OutBox"), failure);
    setBusy(false);
    if (!ok) {
        m_context.prompter.show(Prompter::Kind::Error, failure);
        // A message that could not be built (a file that cannot be read, a failed zip) or
        // kept leaves the composer open to try again; a failed send closes it, nothing stored.
        if (!m_sending || !built)
            return;
    } else if (!m_sending) {
        // A successful send closes the composer without this box, since "Email sent!" was already
        // shown.
        m_context.prompter.show(Prompter::Kind::Information, QStringLiteral("Email created in OutBox!"));
    }
    emit closeRequested();
}

} // namespace Orvo::Mail
