#include "ui/mail/MailCommands.h"

#include "core/mail/MailComposer.h"
#include "core/mail/MailFetch.h"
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
      m_composer(std::make_unique<Mail::MailComposer>(context, *m_zipper, email.dialUp()))
{
    m_composer->mailBusy = [&email] { return email.fetch().isMailBusy(); };
    m_form = new TMailSendForm(context, *m_composer, *m_body, window);
    words.emailDocument = [this] { WpBtnFileEmailClick(); };
    connect(&email, &TEmailPage::replyRequested, this, &MailCommands::MlBtnReplyClick);
}

MailCommands::~MailCommands() = default;

void MailCommands::WpBtnFileEmailClick() { m_form->showFor(m_reply); }

void MailCommands::MlBtnReplyClick(const Mail::ReplyValues &values, const QStringList &quotedLines)
{
    m_reply = values;
    if (showWordsPage)
        showWordsPage();
    m_words.startReply(quotedLines);
}

} // namespace Orvo::Ui
