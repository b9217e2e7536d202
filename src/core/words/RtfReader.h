#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace Orvo::Words {

/// Reads RTF into a QTextDocument.
class RtfReader final {
public:
    /// True when the bytes start like an RTF document ("{\rtf", leading whitespace allowed).
    static bool looksLikeRtf(const QByteArray &head);
    /// Replaces the document's content with the RTF's; false and a message naming the cause
    /// for input that is not RTF or cannot be read. Unknown control words and groups are skipped.
    [[nodiscard]] static bool read(const QByteArray &rtf, QTextDocument &document, QString &error);
};

} // namespace Orvo::Words
