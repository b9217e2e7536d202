#pragma once

#include "core/mail/MailContext.h"
#include "core/mail/ReplyDraft.h"
#include "core/platform/BackgroundJob.h"
#include "core/platform/FileZipper.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace Orvo::Mail {

class ComposeJob;
class DialUp;
class MessageBody;
class OutgoingMessage;
struct ServerCertificate;

/// The envelope around the current document: the sending account (the account table's
/// current row), To, Subject, the copy list sent as CC or BCC, attached files with optional
/// zipping, and the commands Send (over SMTP now) and OutBox (stored to go after a fetch).
/// Every message it sends or queues becomes an e-mail row plus a message file. The work
/// runs in a worker; the composer window shows the state, status and progress it reports.
class MailComposer final : public QObject {
    Q_OBJECT
public:
    enum class CopyKind { Cc, Bcc };
    using Protection = Platform::FileZipper::Protection;

    static constexpr auto AttachFilter = "All Files (*)";

    MailComposer(MailContext &context, Platform::FileZipper &zipper, DialUp &dialUp,
                 QObject *parent = nullptr);
    ~MailComposer() override;

    /// Whether a fetch or its OutBox sending runs (the mail-busy flag); unset: never.
    std::function<bool()> mailBusy;
    QString caFile; // extra trusted certificates (tests trust their own)
    int timeoutSeconds = 60;

    /// "Email this document": refuses while mail is fetched or the OutBox sent.
    bool mayOpen();
    /// Showing the composer: lists the accounts able to send; To and Subject take the reply
    /// values. The other fields keep what they held.
    void prepare(const ReplyValues &reply);

    QString to() const { return m_to; }
    QString subject() const { return m_subject; }
    QStringList copies() const { return m_copies; }
    CopyKind copyKind() const { return m_copyKind; }
    QStringList attachments() const { return m_attachments; }
    bool zip() const { return m_zip; }
    QString zipPassword() const { return m_zipPassword; }
    Protection protection() const { return m_protection; }
    /// Send and OutBox are offered while To is not empty.
    bool canSend() const { return !m_to.isEmpty(); }
    /// "Make Zip File" can be ticked while files are attached.
    bool canZip() const { return !m_attachments.isEmpty(); }
    bool isBusy() const { return m_busy; }

    void setTo(const QString &to);
    void setSubject(const QString &subject);
    /// Adds copy recipients as chosen, without a duplicate check.
    void addCopies(const QStringList &addresses);
    void removeCopy(int index);
    void setCopyKind(CopyKind kind);
    /// "Attach files": the open dialog, then each chosen file unless already listed (any case).
    void chooseAttachments();
    void addAttachments(const QStringList &files);
    void removeAttachment(int index);
    /// Unticking also clears the password.
    void setZip(bool on);
    void setZipPassword(const QString &password);
    void setProtection(Protection protection);
    /// Exit: To, Subject, the copy list and the attachments are cleared; the CC/BCC choice
    /// and the zip settings stay.
    void clear();

    /// Send: refuses while mail is fetched, without a dial-up connection the account needs,
    /// or without a sender address; then builds, sends and stores the message in "Sent".
    /// Ends with closeRequested(), or back in idle when it was refused before the work.
    void send(MessageBody &body);
    /// OutBox: builds the message and stores it in "OutBox" without sending it.
    void storeInOutBox(MessageBody &body);
    /// Cancel: stops the send in progress, which then ends as failed.
    void cancel();

signals:
    /// A field, a list or the busy state changed: the window shows them again.
    void changed();
    void status(const QString &text);
    void progress(int percent);
    /// The command has ended and the composer closes.
    void closeRequested();

private:
    struct Account;
    bool readAccount(Account &account) const;
    bool start(MessageBody &body, bool send);
    void setBusy(bool busy);
    void onFinished(bool ok, const QString &error, const QByteArray &message);
    void onCertificateRejected(const ServerCertificate &certificate, const QString &reason, bool changed);
    bool store(const QByteArray &message, const QString &category, QString &error);

    MailContext &m_context;
    Platform::FileZipper &m_zipper;
    DialUp &m_dialUp;
    ReplyValues m_reply;
    QString m_to;
    QString m_subject;
    QStringList m_copies;
    CopyKind m_copyKind = CopyKind::Cc;
    QStringList m_attachments;
    bool m_zip = false;
    QString m_zipPassword;
    Protection m_protection = Protection::Traditional;
    bool m_busy = false;
    bool m_sending = false; // the running command is Send (not OutBox)
    QString m_firstRecipient;
    QString m_sentSubject;
    qint64 m_accountRow = -1;
    QString m_smtpServer;
    QPointer<ComposeJob> m_job;
    QPointer<Platform::BackgroundJob> m_runner;
};

} // namespace Orvo::Mail
