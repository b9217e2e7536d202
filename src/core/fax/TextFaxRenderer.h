#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QStringList>

namespace Orvo::Fax {

/// Lays plain text out on fax pages: a fixed-pitch fax font, 55 lines a page, a top margin
/// of 5 and a left margin of 96 pixels, the text block centred across the 1728-pixel page.
/// A line wider than the page is wrapped (at a blank when it has one), never cut.
class TextFaxRenderer final {
public:
    static constexpr int LinesPerPage = 55;
    static constexpr int TopMargin = 5;
    static constexpr int LeftMargin = 96;
    static constexpr int PageHeight = 2156; // 11 inches at fine resolution

    TextFaxRenderer();

    /// The characters that fit on one printed line.
    int columns() const { return m_columns; }
    /// `lines` broken into printed lines of at most columns() characters.
    QStringList wrap(const QStringList &lines) const;
    /// One image per page; an empty text still gives one blank page.
    QList<QImage> render(const QStringList &lines) const;
    /// Reads a plain-text file (UTF-8, or Latin-1 when it is not valid UTF-8) into lines.
    static bool readTextFile(const QString &path, QStringList &lines, QString *error = nullptr);

private:
    QFont m_font;
    int m_lineHeight = 0;
    int m_ascent = 0;
    int m_columns = 0;
};

} // namespace Orvo::Fax
