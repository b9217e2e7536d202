/*
 * Runs a mail fetch from the user's side and, when the user agrees, the OutBox sending after it.
 * start() checks the accounts, the dial-up link and the password, then builds a FetchRequest that
 * startFetchJob hands to a MailFetchJob in a BackgroundJob worker. The fetch job reports through
 * m_report; onReportUpdated passes status and progress on and batches table refreshes with a
 * timer. onFetchFinished either runs the fetch again after a newly trusted certificate, shows the
 * error, or goes on to startOutBox, which reuses the SMTP details and password that start() kept.
 * m_busy is the state the page shows, while m_working stays set until a worker reports its end.
 */
#include "core/mail/MailFetch.h"

#include "core/mail/DialUp.h"
#include "core/mail/MailFetchJob.h"
#include "core/mail/OutBoxJob.h"
#include "core/mail/ServerAddress.h"
#include "core/mail/SmtpSender.h"
#include "core/mail/TVeilEncryption.h"
#include "core/mail/TlsRequirement.h"
#include "core/platform/BackgroundJob.h"
#include "core/platform/Clock.h"
#include "core/platform/Prompter.h"
#include "core/store/AliasRegistry.h"
#include "core/store/TDataMod.h"

#include <QTimer>

namespace Orvo::Mail {

using Platform::Prompter;
using Store::Setting;

namespace {
// The account columns that keep the certificate the user trusted for each server.
const QString PopCertificateField = QStringLiteral("PopCertificate");
const QString SmtpCertificateField = QStringLiteral("SmtpCertificate");
} // namespace

MailFetch::MailFetch(MailContext &context, DialUp &dialUp, QObject *parent)
    : QObject(parent), m_context(context), m_dialUp(dialUp)
{
    connect(&m_report, &TransferReport::updated, this, &MailFetch::onReportUpdated);
    // Rows appear as they are stored, but re-reading the table for every message would cost
    // the window more than the transfer itself.
    m_rowRefresh = new QTimer(this);
    m_rowRefresh->setSingleShot(true);
    // onReportUpdated starts this single-shot timer only when it is not already running, so a
    // burst of stored messages costs at most one table refresh every 400 ms, each showing the
    // latest count.
    m_rowRefresh->setInterval(400);
    connect(m_rowRefresh, &QTimer::timeout, this, [this] {
        refreshShownData();
        emit messagesStored(m_shown.stored);
    });
}

MailFetch::~MailFetch()
{
    // Workers outlive no fetch: stop them and wait, so none reports to a freed object.
    // Closing the program during a send or fetch ends it at once.
    if (m_fetchJob)
        m_fetchJob->cancel();
    // Cancelling only asks the jobs to stop; the runners deleted below are what wait for them.
    if (m_outBoxJob)
        m_outBoxJob->cancel();
    // Deleting a runner waits for its work, which reports to members of this object.
    qDeleteAll(findChildren<Platform::BackgroundJob *>());
}

template <typename Job>
void MailFetch::runInThread(Job *job)
{
    // The job's signals come from the worker and reach this object queued.
    auto *runner = new Platform::BackgroundJob(this);
    // Parenting the job keeps it owned until the runner's finished signal deletes it; m_fetchJob
    // and m_outBoxJob are QPointers, so they become null then.
    job->setParent(this);
    // Only the OutBox job's status and progress are wired here; the fetch job reports through
    // m_report instead. OutBox progress that arrives after a Cancel (m_busy false) is dropped.
    if constexpr (std::is_same_v<Job, OutBoxJob>) {
        connect(job, &Job::status, this, &MailFetch::statusChanged);
        connect(job, &Job::progress, this, [this](int percent) {
            if (m_busy)
                emit progressChanged(percent);
        });
    }
    connect(runner, &Platform::BackgroundJob::finished, job, &QObject::deleteLater);
    connect(runner, &Platform::BackgroundJob::finished, runner, &QObject::deleteLater);
    // Cleared only in the finished handlers. start() refuses while it is set, so a cancelled
    // worker that is still ending blocks a new fetch.
    m_working = true;
    runner->start([job](Platform::JobControl &) { job->run(); });
}

void MailFetch::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

// Does not emit ended(); each caller emits it once its notice has been shown.
void MailFetch::returnToIdle()
{
    setBusy(false);
    m_mailBusy = false;
    emit statusChanged(QString());
    emit progressChanged(0);
}

void MailFetch::start()
{
    Store::TDataMod *data = m_context.data;
    // A null data store or a fetch that is still running or ending makes Get email do nothing.
    if (m_busy || m_working || !data)
        return;
    Store::Table &accounts = data->MlAcctTbl();
    // Only accounts able to receive count: an empty choice would be no choice at all.
    accounts.setFilter(Store::Filter::where(QStringLiteral("PopServer"), Store::Filter::Op::HasText)
                           .andWhere(QStringLiteral("PopUserName"), Store::Filter::Op::HasText));
    // The filter stays on the table after start() returns.
    accounts.setFiltered(true);
    if (accounts.recordCount() == 0) {
        m_context.prompter.show(Prompter::Kind::Plain,
                                QStringLiteral("There are no mail accounts\r\n entered in Setup ..."));
        return;
    }
    // An unset chooser, a dialog closed without OK, or no current row ends the attempt quietly,
    // with no notice and no busy state.
    if (!chooseAccount || !chooseAccount(accounts) || accounts.position() < 0)
        return;
    const QString popServer = accounts.text(QStringLiteral("PopServer"));
    const QString popUser = accounts.text(QStringLiteral("PopUserName"));
    const QString storedPassword = accounts.text(QStringLiteral("PopPassword"));
    m_smtpServer = accounts.text(QStringLiteral("SmtpServer"));
    m_smtpUser = accounts.text(QStringLiteral("SmtpUserName"));
    Store::SettingsRecord &settings = data->settings();
    m_fallbackFrom = accounts.value(QStringLiteral("ReturnAddress")).toBool()
        ? accounts.text(QStringLiteral("SmtpUserName")) + QLatin1Char('@')
            + ServerAddress::parse(m_smtpServer, SmtpSender::DefaultPort).host
        : settings.line(Setting::ReturnEmailAddress).trimmed();
    if (accounts.value(QStringLiteral("DialUp")).toBool() && !m_dialUp.isConnected()) {
        m_context.prompter.show(Prompter::Kind::Plain,
                                QStringLiteral("No dial up connection to Internet is active"));
        return;
    }

    // The row id, not the position, is kept, so certificate and TLS updates made later still find
    // this account if the table's current row moves.
    m_accountRecord = accounts.rowIdAt(accounts.position());
    FetchRequest request;
    request.trustedCertificate = QByteArray::fromHex(accounts.text(PopCertificateField).toLatin1());
    // The pinned certificates are stored as hex text; the SMTP one is kept for the OutBox step.
    m_smtpCertificate = QByteArray::fromHex(accounts.text(SmtpCertificateField).toLatin1());
    request.requireTls = TlsRequirement::appliesTo(accounts, TlsRequirement::Protocol::Pop3);
    m_smtpRequiresTls = TlsRequirement::appliesTo(accounts, TlsRequirement::Protocol::Smtp);
    request.dataFolder = data->db().folder();
    request.mailFolder = m_context.path(QStringLiteral("Mail/"));
    request.server = popServer;
    request.user = popUser;
    request.caFile = caFile;
    request.leaveOnServer = settings.isYes(Setting::LeaveOnServer);
    request.skipFetched = settings.isYes(Setting::SkipFetchedMail);
    request.spamPauseMs = spamPauseMs;
    // Empty lines are skipped, and subjects and addresses are collected independently, so the two
    // lists may differ in length.
    for (int i = 0; i < Store::SettingsRecord::SpamLines; ++i) {
        const QString subject = settings.line(int(Setting::SpamSubjects) + i);
        const QString address = settings.line(int(Setting::SpamAddresses) + i);
        if (!subject.isEmpty())
            request.spamSubjects << subject;
        if (!address.isEmpty())
            request.spamAddresses << address;
    }

    // Reset on each start; the question is asked only when the OutBox holds messages.
    m_sendOutBox = false;
    if (OutBoxJob::outBoxCount(request.dataFolder) > 0)
        m_sendOutBox =
            m_context.prompter.ask(Prompter::Kind::Confirmation, QStringLiteral("Send email in OutBox?"),
                                   Prompter::Button::Yes | Prompter::Button::No)
            == Prompter::Button::Yes;
    // Busy is shown before the password prompt, so dismissing the prompt must go back through
    // returnToIdle and ended().
    setBusy(true);

    if (!storedPassword.isEmpty()) {
        // The key comes from the alias registry, falling back to the built-in default when none is
        // set.
        const QString key = m_context.registry.value(QLatin1String(TVeilEncryption::KeySetting),
                                                     QLatin1String(TVeilEncryption::DefaultKey));
        request.password = TVeilEncryption::unscramble(storedPassword, key);
    } else {
        const std::optional<QString> typed =
            m_context.prompter.input(QString(), QStringLiteral("Enter mail password:"), QString(), true);
        if (!typed || typed->isEmpty()) {
            returnToIdle();
            emit ended();
            return;
        }
        request.password = *typed;
    }
    // Kept whole so that a retry after a trusted certificate, and the OutBox login, use the same
    // password and settings.
    m_mailBusy = true;
    m_request = request;
    startFetchJob();
}

void MailFetch::startFetchJob()
{
    // take() drains any snapshot left from an earlier run, and m_shown is reset so that the new
    // run's first status and progress are emitted even when they equal the old ones.
    m_report.take();
    m_shown = {};
    // Only a certificate trusted during this run triggers a retry.
    m_retryTrusted = false;
    auto *job = new MailFetchJob(m_request, &m_report);
    m_fetchJob = job;
    connect(job, &MailFetchJob::certificateRejected, this, &MailFetch::onCertificateRejected);
    connect(job, &MailFetchJob::encryptedConnection, this, [this] {
        m_request.requireTls = true; // also for a fetch started again after a trusted certificate
        TlsRequirement::remember(m_context.data->MlAcctTbl(), m_accountRecord, TlsRequirement::Protocol::Pop3,
                                 m_request.server);
    });
    connect(job, &MailFetchJob::finished, this, &MailFetch::onFetchFinished);
    runInThread(job);
}

void MailFetch::onReportUpdated()
{
    // The report is drained even when idle, so stale values do not surface in the next run.
    const TransferReport::Snapshot now = m_report.take();
    if (!m_busy)
        return; // a cancelled transfer winding down shows nothing more
    if (now.status != m_shown.status)
        emit statusChanged(now.status);
    if (now.percent != m_shown.percent)
        emit progressChanged(now.percent);
    if (now.stored != m_shown.stored && !m_rowRefresh->isActive())
        m_rowRefresh->start();
    m_shown = now;
}

bool MailFetch::trustCertificate(const QString &serverKind, const QString &server, const QString &field,
                                 const ServerCertificate &certificate, const QString &reason, bool changed)
{
    const QString question = certificate.trustQuestion(serverKind, server, reason, changed);
    if (m_context.prompter.ask(Prompter::Kind::Warning, question,
                               Prompter::Button::Yes | Prompter::Button::No)
        != Prompter::Button::Yes)
        return false;
    Store::Table &accounts = m_context.data->MlAcctTbl();
    // Any failing step (locate, edit, setValue, post) ends here; the error text is read before the
    // edit is cancelled. The hash is saved as hex, the form start() reads back with fromHex.
    if (!accounts.locate(m_accountRecord) || !accounts.edit()
        || !accounts.setValue(field, QString::fromLatin1(certificate.sha256.toHex())) || !accounts.post()) {
        const QString error = accounts.lastError();
        accounts.cancel();
        m_context.prompter.show(Prompter::Kind::Error,
                                QStringLiteral("Cannot keep the trusted certificate: ") + error);
        return false;
    }
    return true;
}

void MailFetch::onCertificateRejected(const ServerCertificate &certificate, const QString &reason,
                                      bool changed)
{
    if (!trustCertificate(QStringLiteral("POP3"), m_request.server, PopCertificateField, certificate, reason,
                          changed))
        return;
    // The rejecting job then ends unsuccessfully; with m_retryTrusted set, onFetchFinished starts
    // it again using this certificate.
    m_request.trustedCertificate = certificate.sha256;
    m_retryTrusted = true;
}

void MailFetch::onSmtpCertificateRejected(const ServerCertificate &certificate, const QString &reason,
                                          bool changed)
{
    if (!trustCertificate(QStringLiteral("SMTP"), m_smtpServer, SmtpCertificateField, certificate, reason,
                          changed))
        return;
    // A non-empty SMTP certificate also makes startOutBox require TLS.
    m_smtpCertificate = certificate.sha256;
    m_retryTrusted = true;
}

void MailFetch::cancel()
{
    if (!m_busy)
        return;
    // Two stages: stopAfterCurrent lets the message in hand finish, and after cancelGraceMs the
    // connection is dropped, unless the job has already ended and its QPointer is null.
    if (m_fetchJob) {
        m_fetchJob->stopAfterCurrent();
        QPointer<MailFetchJob> job = m_fetchJob;
        QTimer::singleShot(cancelGraceMs, this, [job] {
            if (job)
                job->cancel();
        });
    }
    // During OutBox sending only the shown state goes idle here; m_outBoxJob is not asked to stop.
    returnToIdle();
}

void MailFetch::refreshShownData()
{
    // The worker wrote through its own connection: the shared table and the settings
    // record (the mail counter) read the database again.
    if (Store::TDataMod *data = m_context.data) {
        // Load and refresh errors are ignored; the next refresh reads the database again.
        QString error;
        (void)data->settings().load(error);
        (void)data->EmailTbl().refresh();
    }
}

void MailFetch::onFetchFinished(bool ok, const QString &error)
{
    m_working = false;
    // A pending batched refresh is replaced by the direct one below, so the final count is shown.
    m_rowRefresh->stop();
    refreshShownData();
    // Retrying needs m_busy: after a Cancel a trusted certificate does not restart the fetch.
    if (!ok && m_retryTrusted && m_busy) {
        startFetchJob(); // the same fetch again, now with the certificate the user trusted
        return;
    }
    if (!ok) {
        returnToIdle();
        m_context.prompter.show(Prompter::Kind::Error, error);
        emit ended();
        return;
    }
    m_context.prompter.show(Prompter::Kind::Information,
                            QStringLiteral("There are no (more) messages waiting"));
    // The success notice is shown first, then the OutBox goes only if the user agreed and did not
    // cancel.
    if (m_sendOutBox && m_busy) {
        startOutBox();
        return;
    }
    returnToIdle();
    emit ended();
}

void MailFetch::startOutBox()
{
    Store::TDataMod *data = m_context.data;
    OutBoxRequest request;
    // Reached only after a successful fetch, which start() began with a non-null data store.
    request.dataFolder = data->db().folder();
    request.mailFolder = m_context.path(QStringLiteral("Mail/"));
    request.smtp.server = m_smtpServer;
    request.fallbackFrom = m_fallbackFrom;
    // The composer's login: the account's password, only inside TLS, only when offered.
    request.smtp.userName = m_smtpUser;
    // The POP password typed or unscrambled for the fetch is reused as the SMTP password.
    request.smtp.password = m_request.password;
    request.smtp.caFile = caFile;
    const Platform::Clock *clock = &m_context.clock;
    request.now = [clock] { return clock->now(); };
    request.smtp.trustedCertificate = m_smtpCertificate;
    // TLS is required when it was seen before for this server or when a certificate is pinned.
    request.smtp.requireTls = m_smtpRequiresTls || !m_smtpCertificate.isEmpty();
    m_retryTrusted = false;
    auto *job = new OutBoxJob(request);
    m_outBoxJob = job;
    connect(job, &OutBoxJob::certificateRejected, this, &MailFetch::onSmtpCertificateRejected);
    connect(job, &OutBoxJob::encryptedConnection, this, [this] {
        m_smtpRequiresTls = true;
        TlsRequirement::remember(m_context.data->MlAcctTbl(), m_accountRecord, TlsRequirement::Protocol::Smtp,
                                 m_smtpServer);
    });
    connect(job, &OutBoxJob::finished, this, &MailFetch::onOutBoxFinished);
    runInThread(job);
}

void MailFetch::onOutBoxFinished(bool ok, const QString &error)
{
    m_working = false;
    refreshShownData();
    if (!ok && m_retryTrusted && m_busy) {
        startOutBox(); // the rest of the OutBox, now with the certificate the user trusted
        return;
    }
    // On success the notice appears before the page goes idle; on failure the page is idle before
    // the error shows. Both paths end with ended().
    if (ok) {
        m_context.prompter.show(Prompter::Kind::Plain,
                                QStringLiteral("  E-Mail from OutBox has been sent!  "));
        returnToIdle();
    } else {
        returnToIdle();
        m_context.prompter.show(Prompter::Kind::Error, error);
    }
    emit ended();
}

} // namespace Orvo::Mail
