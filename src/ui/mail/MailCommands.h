#pragma once

#include "core/mail/MessageView.h"
#include "core/mail/ReplyDraft.h"
#include "ui/shell/AppContext.h"

#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace Orvo::Mail {
class MailComposer;
}
namespace Orvo::Zip {
class AttachmentZipper;
}

namespace Orvo::Ui {

class DocumentMailBody;
class TEmailPage;
class TMailSendForm;
class TWordsPage;

/// Mail written in the word processor: the one composer of the run, "Email this document",
/// and Reply with the values it leaves for the composer. Made once by the main window.
class MailCommands final : public QObject {
    Q_OBJECT
public:
    MailCommands(AppContext &context, TEmailPage &email, TWordsPage &words, QWidget *window);
    ~MailCommands() override;

    Mail::MailComposer &composer() { return *m_composer; }
    TMailSendForm &composerForm() { return *m_form; }
    const Mail::ReplyValues &replyValues() const { return m_reply; }

    /// Brings the word processor forward, for Reply's new document.
    std::function<void()> showWordsPage;
    /// "Email this document".
    void WpBtnFileEmailClick();

private:
    void MlBtnReplyClick(const Mail::ReplyValues &values, const QStringList &quotedLines);
    void MlBtnForwardClick(const Mail::ReplyValues &values, const QStringList &lines,
                           const QList<Mail::MessageView::Attachment> &attachments);

    TWordsPage &m_words;
    std::unique_ptr<Zip::AttachmentZipper> m_zipper;
    std::unique_ptr<DocumentMailBody> m_body;
    std::unique_ptr<Mail::MailComposer> m_composer;
    TMailSendForm *m_form = nullptr;
    Mail::ReplyValues m_reply;
    AppContext &m_context;
    std::unique_ptr<QTemporaryDir> m_forwardFolder;
    int m_forwards = 0;
};

} // namespace Orvo::Ui
