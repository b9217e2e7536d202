#pragma once

#include <QString>

class QPagedPaintDevice;
class QTextDocument;

namespace Orvo::Words {

class TMargin;

/// Prints a document page by page inside the device's printable area narrowed by the
/// print margins; a page that does not hold the rest of the text is followed by a new one.
/// A document with a page setup of its own (PageSetup) is printed on its paper with its
/// margins; others on the device's paper with the editor's margins (one inch by default).
class DocumentPrinter final {
public:
    /// False with a message when the device cannot be painted on.
    [[nodiscard]] static bool print(const QTextDocument &document, QPagedPaintDevice &device,
                                    const TMargin &editorMargins, QString &error);
};

} // namespace Orvo::Words
