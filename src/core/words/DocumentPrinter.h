#pragma once

#include <QString>

class QPagedPaintDevice;
class QTextDocument;

namespace Orvo::Words {

class TMargin;

/// Prints a document page by page inside the device's printable area narrowed by the
/// editor's print margins; a page that does not hold the rest of the text is followed by
/// a new one.
class DocumentPrinter final {
public:
    /// False with a message when the device cannot be painted on.
    [[nodiscard]] static bool print(const QTextDocument &document, QPagedPaintDevice &device,
                                    const TMargin &margins, QString &error);
};

} // namespace Orvo::Words
