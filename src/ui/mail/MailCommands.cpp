/*
 * Connects mail composing to the word processor. The constructor builds the zipper, a body that
 * asks the word page for its current rich edit, the composer and its form. It installs the word
 * page's email hook and subscribes to the email page's reply and forward requests. Forward writes
 * its attachments to a private folder, then replies and hands the files to the composer.
 */
#include "ui/mail/MailCommands.h"

#include "core/mail/MailComposer.h"
#include "core/mail/MailFetch.h"
#include "core/platform/PrivateFiles.h"
#include "core/platform/Prompter.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include "core/zip/AttachmentZipper.h"
#include "ui/mail/TEmailPage.h"
#include "ui/mail/TMailSendForm.h"
#include "ui/words/DocumentMailBody.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"

namespace Orvo::Ui {

MailCommands::MailCommands(AppContext &context, TEmailPage &email, TWordsPage &words, QWidget *window)
    : QObject(window), m_words(words), m_zipper(std::make_unique<Zip::AttachmentZipper>()),
      m_body(std::make_unique<DocumentMailBody>([&words]() -> QTextEdit * { return words.RichEdit(); })),
      m_composer(std::make_unique<Mail::MailComposer>(context, *m_zipper, email.dialUp())), m_context(context)
{
    m_composer->mailBusy = [&email] { return email.fetch().isMailBusy(); };
    m_form = new TMailSendForm(context, *m_composer, *m_body, window);
    words.emailDocument = [this] { WpBtnFileEmailClick(); };
    connect(&email, &TEmailPage::replyRequested, this, &MailCommands::MlBtnReplyClick);
    connect(&email, &TEmailPage::forwardRequested, this, &MailCommands::MlBtnForwardClick);
}

MailCommands::~MailCommands() = default;

// The form gets the last reply values; they stay set until the next reply or forward replaces
// them.
void MailCommands::WpBtnFileEmailClick() { m_form->showFor(m_reply); }

void MailCommands::MlBtnReplyClick(const Mail::ReplyValues &values, const QStringList &quotedLines)
{
    m_reply = values;
    if (showWordsPage)
        showWordsPage();
    m_words.startReply(quotedLines);
}

void MailCommands::MlBtnForwardClick(const Mail::ReplyValues &values, const QStringList &lines,
                                     const QList<Mail::MessageView::Attachment> &attachments)
{
    // The composer attaches files: the forwarded attachments are written, under their own
    // names, into a folder of this forward's own, owner-only, which lasts for the run (the
    // composer reads them when the message is sent or put in the OutBox).
    QStringList files;
    if (!attachments.isEmpty()) {
        if (!m_forwardFolder)
            m_forwardFolder = std::make_unique<QTemporaryDir>();
        // Each forward with attachments takes the next number, so the first forward writes into
        // subfolder 1 and the next into 2; the temporary folder is made on first use.
        const QString folder = m_forwardFolder->filePath(QString::number(++m_forwards));
        QString error;
        if (!m_forwardFolder->isValid()) {
            m_context.prompter.show(Platform::Prompter::Kind::Error,
                                    QStringLiteral("Cannot forward the attachments: ")
                                        + m_forwardFolder->errorString());
            return;
        }
        if (!Platform::PrivateFiles::makeFolder(folder, error)) {
            m_context.prompter.show(Platform::Prompter::Kind::Error, error);
            return;
        }
        for (const Mail::MessageView::Attachment &attachment : attachments) {
            const QString name = Mail::MessageView::safeFileName(attachment.name);
            QString path = folder + QLatin1Char('/') + name;
            // Attachments with the same safe name become "name", "name (2)", "name (3)"; only
            // paths already written in this forward are checked.
            for (int n = 2; files.contains(path); ++n)
                path = folder + QStringLiteral("/%1 (%2)").arg(name).arg(n);
            QSaveFile file(path);
            // Any failed step shows one error and abandons the forward. The message is tighten's
            // when it set one, and the file's own otherwise.
            if (!file.open(QIODevice::WriteOnly) || file.write(attachment.data) != attachment.data.size()
                || !file.commit() || !Platform::PrivateFiles::tighten(path, error)) {
                m_context.prompter.show(
                    Platform::Prompter::Kind::Error,
                    error.isEmpty() ? QStringLiteral("Cannot save %1: %2").arg(path, file.errorString())
                                    : error);
                return;
            }
            files << path;
        }
    }
    MlBtnReplyClick(values, lines);
    m_composer->addAttachments(files);
}

} // namespace Orvo::Ui
