#pragma once

#include <QString>

namespace Orvo::Words {

/// The word processor's own texts, kept in one place so windows and tests use the same.
namespace WordsTexts {

inline const QString Untitled = QStringLiteral("[Untitled]");
inline const QString DefaultExtension = QStringLiteral("orvod");
/// The save dialog's filters, the Orvo Office files first.
inline const QString SaveFilter = QStringLiteral(
    "Orvo Office files (*.orvod);;Text files (*.doc *.txt);;Rich Text files (*.rtf);;All Files (*)");

inline QString notChanged(const QString &caption)
{
    return caption + QStringLiteral("\r\nhas not been changed!");
}

inline QString closeQuestion(const QString &caption)
{
    return caption + QStringLiteral(" has been changed.\r\nDo you want to save the changes?");
}

/// A close, an exit or an open that arrives while a question about a document is still on
/// screen: it is refused, as going on would act on the document under that question.
inline QString questionOpen(const QString &caption)
{
    return QStringLiteral("A question about ") + caption
        + QStringLiteral(" is still open.\r\nAnswer it before closing or replacing a document.");
}

} // namespace WordsTexts

} // namespace Orvo::Words
