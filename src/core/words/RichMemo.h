#pragma once

#include <QString>
#include <memory>

class QTextDocument;

namespace Orvo::Words {

/// Formatted text kept in a memo field: RTF as text, so a reference document keeps its fonts,
/// colours and paragraphs. A memo that is not RTF (or no longer reads as RTF) is shown as the
/// plain text it holds rather than lost.
class RichMemo final {
public:
    static std::unique_ptr<QTextDocument> toDocument(const QString &memo);
    static QString fromDocument(const QTextDocument &document);
};

} // namespace Orvo::Words
