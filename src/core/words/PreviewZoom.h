#pragma once

#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <variant>

namespace Orvo::Words {

/// The arithmetic of the print-preview window: the zoom choices and the zoom each gives,
/// where the page panels go in the scroll box, the page label, the page-number entry and
/// which navigation buttons a page allows.
class PreviewZoom final {
public:
    /// "Fit Page", "Fit Width", "No Change", "25%" ... "400%", in the zoom box's order.
    static const QStringList &choices();
    enum Choice { FitPage = 0, FitWidth = 1, NoChange = 2 };

    struct Geometry {
        double zoom = 1;
        bool twoPages = false;
        bool fitPageDown = false;
        bool fitWidthDown = false;
        QSize panel;     // each page panel
        QSize container; // the panel holding them
        QPoint panelAt;  // the first page panel, in the container
        QPoint panel2At; // the second, in two-page view
    };

    /// The zoom factor of a choice (1 = natural size); `current` for "No Change".
    static double zoomFor(int choice, QSize client, double screenDpi, QSizeF sheetInches, double current);
    /// The window layout for a choice: the zoom, the view (any choice but "Fit Page" shows
    /// one page) and the places of the panels in a scroll box of client size `client`.
    static Geometry layout(int choice, bool twoPages, QSize client, double screenDpi, QSizeF sheetInches,
                           double current);
    /// "100%" for a zoom of 1.
    static QString zoomLabel(double zoom);
    /// "Page 2 of 5".
    static QString pageLabel(int index, int count);

    /// The page (from 0) an entry of the "Go to page" box asks for, or the message that
    /// refuses it.
    static std::variant<int, QString> pageOfEntry(const QString &entry, int count);
    /// The prompt of the "Go to page" box.
    static QString goToPrompt(int count);

    struct Navigation {
        bool first, prior, next, last, goTo;
    };
    static Navigation navigationAt(int index, int count);

    /// Where the scroll bars go after a zoom-tool click at `clicked` on a panel that grew
    /// from `oldPanel` to `newPanel`, so the point comes to the middle of a `viewport`.
    static QPoint scrollAfterZoom(QPoint clicked, QSize oldPanel, QSize newPanel, QSize viewport);
};

} // namespace Orvo::Words
