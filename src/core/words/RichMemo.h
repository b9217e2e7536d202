#pragma once

#include <QString>
#include <memory>

class QTextDocument;

namespace Orvo::Words {

/// Formatted text kept in a memo field: RTF as text, so a reference document keeps its fonts,
/// colours and paragraphs. A memo that is not RTF, or no longer reads as RTF, is shown as the
/// plain text it holds rather than lost.
class RichMemo final {
public:
    /// Longest run of characters without a line break or a space that a memo shown as plain
    /// text keeps: a damaged memo's picture data can run on for hundreds of thousands of
    /// characters, and laying out a line without break points froze the window for a minute.
    static constexpr int LongestRun = 200;

    /// The memo as a document. When the memo is RTF that cannot be read, `damage` (when given)
    /// receives a note saying so, for the window to show beside the text.
    static std::unique_ptr<QTextDocument> toDocument(const QString &memo, QString *damage = nullptr);
    static QString fromDocument(const QTextDocument &document);
    /// `text` with a line break put into every run longer than LongestRun characters that has
    /// no line break or space of its own; nothing else changes.
    static QString withBreakPoints(const QString &text);
};

} // namespace Orvo::Words
