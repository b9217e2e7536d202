#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>

namespace Orvo::Fax {

/// Lays plain text out on fax pages: a fixed-pitch fax font, 55 lines a page, a top margin
/// of 5 and a left margin of 96 pixels, the text block centred across the 1728-pixel page.
/// A line wider than the page is wrapped (at a blank when it has one), never cut.
///
/// Pages are drawn straight into one-bit images: each character of the fixed font is drawn
/// once into a small bitmap and copied onto the page as bits, since drawing whole pages in
/// grey and thresholding them cost far more than the fax encoding itself. Lines the fixed
/// cells cannot show alike (combining marks, characters from another font) are drawn by the
/// painter instead.
class TextFaxRenderer final {
public:
    static constexpr int LinesPerPage = 55;
    static constexpr int TopMargin = 5;
    static constexpr int LeftMargin = 96;
    static constexpr int PageHeight = 2156; // 11 inches at fine resolution

    TextFaxRenderer();

    /// The characters that fit on one printed line.
    int columns() const { return m_columns; }
    /// The fixed fax font the pages are drawn in.
    const QFont &font() const { return m_font; }
    /// The baseline of a page's line (0 for the first) in pixels from the top of the page.
    int baseline(int lineOnPage) const { return TopMargin + lineOnPage * m_lineHeight + m_ascent; }
    /// `lines` broken into printed lines of at most columns() characters.
    QStringList wrap(const QStringList &lines) const;
    /// One image per page; an empty text still gives one blank page.
    QList<QImage> render(const QStringList &lines) const;
    /// Renders `lines` straight into the fax image file at `path`, a page at a time; false with
    /// `error` set (and no file) when it cannot be written.
    bool write(const QStringList &lines, const QString &path, QString *error = nullptr) const;
    /// Reads a plain-text file (UTF-8, or Latin-1 when it is not valid UTF-8) into lines.
    static bool readTextFile(const QString &path, QStringList &lines, QString *error = nullptr);

private:
    /// Draws each page in turn into one reused image and hands it to `takePage`, which may
    /// stop the work by returning false.
    bool renderPages(const QStringList &lines, int &pageCount,
                     const std::function<bool(const QImage &page)> &takePage) const;

    QFont m_font;
    int m_lineHeight = 0;
    int m_ascent = 0;
    int m_advance = 0;
    int m_columns = 0;
};

} // namespace Orvo::Fax
