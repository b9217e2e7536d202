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

} // namespace WordsTexts

} // namespace Orvo::Words
