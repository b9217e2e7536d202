#pragma once

#include <QFont>
#include <QList>
#include <QPicture>
#include <QSizeF>
#include <QRectF>
#include <QString>
#include <QTextDocument>
#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace Orvo::Words {

class TMargin;

enum class TUnits { unInches, unCentimeters };
enum class TPrintPageNumber { pnBottom, pnTop, pnNone };
/// Alignment of a header, footer or page-number line; the values are the page-setup
/// radio groups' tags.
enum class TLineAlign { Left = 0, Right = 1, Center = 2 };

/// The page settings of the print preview: margins from the sheet's edges, header, footer
/// and page-number lines with their fonts, places and alignments.
struct TTextOptions {
    TTextOptions();

    TUnits Units = TUnits::unInches;
    bool Landscape = false;
    /// From the physical edges of the sheet, in `Units`.
    double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
    QFont HeaderFont, FooterFont, PageNumFont;
    QString Header, Footer;
    /// Inches from the top edge to the header's top, and from the bottom edge to the
    /// footer's top.
    double HeaderMargin = 0.5, FooterMargin = 0.75;
    TLineAlign HeaderAlign = TLineAlign::Center, FooterAlign = TLineAlign::Center;
    TPrintPageNumber PrintPageNumber = TPrintPageNumber::pnNone;
    TLineAlign PageNumAlign = TLineAlign::Right;
    QString PageNumText = QStringLiteral("Page %d");

    /// A margin in inches, whatever the units.
    double inches(double margin) const;
    /// The page-number line of page n (from 1).
    QString pageNumberText(int page) const;
};

/// Lays a document out into printed pages, each recorded as a picture at the screen's
/// resolution, and prints chosen pages from those pictures. The sheet is the document's own
/// paper when it names one, otherwise Letter (8.5 x 11 inches). The text stands inside the
/// page-setup margins narrowed by the print margins: the document's own when it names them,
/// otherwise the editor's (one inch by default).
class TPreviewPrinter final {
public:
    TTextOptions &TextOptions() { return m_options; }
    const TTextOptions &TextOptions() const { return m_options; }

    /// Replaces the pages by a layout of `document`.
    void layout(const QTextDocument &document, const TMargin &editorMargins);

    int pageCount() const { return int(m_pages.size()); }
    const QPicture &page(int index) const { return m_pages.at(index); }
    /// The sheet in inches and the resolution the pages were recorded at (pixels per inch).
    QSizeF sheetInches() const { return m_sheetInches; }
    int resolution() const { return m_dpi; }
    /// The sheet in recorded pixels.
    QSize sheetPixels() const;

    /// Draws page `index` with its sheet filling `target` on the screen the pages were
    /// recorded for (the preview).
    void drawPage(QPainter &painter, int index, const QRectF &target) const;
    /// Prints pages first to last (from 1) on the device's sheets, a new sheet between them.
    [[nodiscard]] bool print(QPagedPaintDevice &device, int first, int last, QString &error) const;

private:
    void drawLine(QPainter &painter, const QString &text, const QFont &font, TLineAlign align,
                  double top) const;
    void drawHeaderAndFooter(QPainter &painter, int pageNumber) const;
    /// Draws page `index` in the pages' own pixels.
    void renderPage(QPainter &painter, int index) const;

    TTextOptions m_options;
    QList<QPicture> m_pages;
    std::unique_ptr<QTextDocument> m_document; // the laid-out copy
    QRectF m_body;                             // where its text stands on a sheet
    QSizeF m_sheetInches{8.5, 11};
    int m_dpi = 96;
};

} // namespace Orvo::Words
