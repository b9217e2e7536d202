#pragma once

#include <QByteArray>

class QTextDocument;

namespace Orvo::Words {

/// Writes a QTextDocument as RTF (ANSI code page 1252 with \uN for the rest).
class RtfWriter final {
public:
    static QByteArray write(const QTextDocument &document);
};

} // namespace Orvo::Words
