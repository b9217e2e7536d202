#pragma once

#include <QPageLayout>

#include <optional>

class QTextDocument;

namespace Orvo::Words {

/// The paper and margins a document was written for, in twips (1/1440 inch). A document
/// read from a file that gives them carries them; one that does not prints with the editor's
/// margins on the printer's paper.
struct PageSetup {
    int paperWidth = 12240;  // 8.5 in
    int paperHeight = 15840; // 11 in
    int marginLeft = 1800;   // RTF's own defaults: 1.25 in at the sides, 1 in at top and bottom
    int marginRight = 1800;
    int marginTop = 1440;
    int marginBottom = 1440;
    bool landscape = false;
    bool operator==(const PageSetup &) const = default;

    /// The page setup a document carries, if any.
    static std::optional<PageSetup> of(const QTextDocument &document);
    /// Keeps the page setup with the document (replacing any).
    void attachTo(QTextDocument &document) const;
    /// Drops any page setup kept with the document.
    static void detachFrom(QTextDocument &document);
    /// The paper, orientation and margins as a page layout.
    QPageLayout pageLayout() const;
};

} // namespace Orvo::Words
