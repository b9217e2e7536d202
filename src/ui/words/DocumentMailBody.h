#pragma once

#include "core/mail/MessageBody.h"

#include <functional>

class QTextEdit;

namespace Orvo::Ui {

/// The word processor's current document as the body of a message.
class DocumentMailBody final : public Mail::MessageBody {
public:
    explicit DocumentMailBody(std::function<QTextEdit *()> currentEditor);

    /// The document gets an empty line and the signature's text and becomes plain text, so
    /// each Send or OutBox adds the signature once more, as the user sees in the document.
    bool appendSignature(const QString &signatureFile, QString &error) override;
    QString text() const override;

private:
    std::function<QTextEdit *()> m_currentEditor;
};

} // namespace Orvo::Ui
