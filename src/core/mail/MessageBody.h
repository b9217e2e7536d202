#pragma once

#include <QString>

namespace Orvo::Mail {

/// The document a message is written in, as the composer sees it: the word processor's
/// current document in the program, a plain text in tests.
class MessageBody {
public:
    virtual ~MessageBody() = default;
    /// Adds an empty line and the signature file's text (RTF or plain) to the end of the
    /// document, which becomes plain text; false and a message naming the file on failure.
    [[nodiscard]] virtual bool appendSignature(const QString &signatureFile, QString &error) = 0;
    /// The document's text, one line per paragraph.
    virtual QString text() const = 0;
};

} // namespace Orvo::Mail
