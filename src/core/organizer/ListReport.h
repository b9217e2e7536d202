#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class QPagedPaintDevice;

namespace Orvo::Organizer {

/// A printed list on letter paper, portrait: every page headed "Orvo Office", the title and
/// "Page n", the column titles under that header, then the rows in bands that never split
/// across pages. The contact book, the webmarks and the calendar print through it.
class ListReport final {
public:
    struct Column {
        QString title;
        double widthShare = 1.0;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    explicit ListReport(QString title);

    QString title() const { return m_title; }
    void setColumns(QList<Column> columns); // column titles repeat under each page header
    void addHeading(const QString &text);   // a bold section heading ("Tasks", "Appointments")
    /// A line of underscores under every page header (for lists without column titles).
    void setHeaderRule(bool on) { m_headerRule = on; }
    /// One band; a cell wraps inside its column at word boundaries (or anywhere in a word wider
    /// than the column) and at its own line breaks, and the band grows with it: nothing a user
    /// stored is cut off on paper.
    void addRow(const QStringList &cells, bool bold = false);
    /// A full-width line under the last row (a note under its contact), starting
    /// `indentColumns` columns in.
    void addDetail(const QString &text, int indentColumns = 1);
    int rowCount() const { return m_rowCount; }

    /// Lays the bands out on any paged device (QPrinter, QPdfWriter); false + error on failure.
    [[nodiscard]] bool render(QPagedPaintDevice &device, QString &error) const;
    /// Convenience: letter portrait PDF written through a temporary file and renamed.
    [[nodiscard]] bool writePdf(const QString &path, QString &error) const;

private:
    enum class BandKind { Heading, Row, Detail };
    struct Band {
        BandKind kind;
        QStringList cells;
        bool bold = false;
        int indent = 0;
    };

    QString m_title;
    QList<Column> m_columns;
    QList<Band> m_bands;
    int m_rowCount = 0;
    bool m_headerRule = false;
};

} // namespace Orvo::Organizer
