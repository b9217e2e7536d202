#pragma once

#include "core/words/PageSetup.h"
#include "core/words/RtfState.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

class QTextDocument;
class QTextList;
class QTextTable;

namespace Orvo::Words {

/// Turns parsed RTF into a QTextDocument through one cursor: text is gathered into runs of
/// equal formatting and inserted a run at a time, paragraphs are ended lazily so the file's
/// closing \par leaves no empty paragraph behind.
class RtfDocumentBuilder final {
public:
    explicit RtfDocumentBuilder(QTextDocument &document);
    ~RtfDocumentBuilder();
    RtfDocumentBuilder(const RtfDocumentBuilder &) = delete;
    RtfDocumentBuilder &operator=(const RtfDocumentBuilder &) = delete;

    // Tables from the header.
    void setFont(int number, const QString &name, int codePage);
    void addColor(const QColor &color); // invalid: the "automatic" entry
    void setListLevels(int listId, const QList<RtfListLevel> &levels);
    void setListOverride(int override, int listId);
    void setStyleName(int number, const QString &name) { m_styleNames.insert(number, name); }
    void setDefaultFont(int number) { m_defaultFont = number; }
    void setAnsiCodePage(int codePage) { m_ansiCodePage = codePage; }

    /// The page the file describes; kept with the document only when the file gives one.
    PageSetup &pageSetup()
    {
        m_hasPageSetup = true;
        return m_pageSetup;
    }

    /// The code page for \'xx and raw bytes under the given character state.
    int codePageFor(const RtfCharState &state) const;

    void appendBytes(QByteArrayView bytes, const RtfCharState &state);
    void appendText(QStringView text, const RtfCharState &state);
    /// Ends the paragraph; with pageBreak (\page) the next one starts a new page.
    /// The character state is the paragraph mark's: an empty paragraph takes its height from it.
    void endParagraph(const RtfParState &paragraph, const RtfCharState &mark, bool pageBreak = false);
    void finish(const RtfParState &paragraph);

    /// Inserts a picture at its given size; one that cannot be shown (a metafile, damaged data)
    /// becomes a placeholder holding the whole \pict group, so it is written back unchanged.
    void appendPicture(const RtfPicture &picture, QByteArrayView group, const RtfCharState &state);

    /// A footnote: its mark shows the next number, and carries the whole group to write back;
    /// the note's text shows as the mark's tool tip.
    void appendFootnote(QByteArrayView group, const RtfCharState &state);
    /// A header or footer group, kept with the document to be written back.
    void keepHeaderFooter(QByteArrayView group) { m_headerFooter.append(group); }

    /// Before content of a paragraph depth tables deep: enters the tables (or their next rows)
    /// down to that depth, a table inside a table going into the outer one's current cell, and
    /// leaves the deeper ones. The row definition gives the outermost table's columns; a nested
    /// table's row is defined after its cells, so it starts as its previous row was.
    void syncTable(int depth, const RtfRowDef &row);
    /// Ends the paragraph and the cell (\cell, \nestcell) of the innermost table entered.
    void endCell(const RtfParState &paragraph, const RtfCharState &mark);
    /// Ends the row (\row, \nestrow) of the table depth deep: the definition's widths, borders,
    /// shading and merges apply to it.
    void endRow(int depth, const RtfRowDef &row);

private:
    struct Font {
        QString name;
        int codePage = 0;
    };
    void switchState(const RtfCharState &state);
    void flushBytes();
    void flushText();
    void startBlockIfNeeded();
    void applyParagraph(const RtfParState &paragraph);
    QTextCharFormat charFormat(const RtfCharState &state) const;
    struct TableLevel;
    void enterTable(int level, const RtfRowDef &row);
    void startRow(const RtfRowDef &row);
    void applyColumnWidths();
    void defineColumns(const RtfRowDef &row);
    void splitColumn(int column, int right);
    void moveToCell();
    void leaveTable();
    const RtfListLevel *listLevel(const RtfParState &paragraph) const;
    int listStyle(const RtfParState &paragraph) const; // a QTextListFormat::Style, 0 for none
    QTextListFormat listFormat(const RtfParState &paragraph, int style) const;

    QTextDocument &m_document;
    QTextCursor m_cursor;
    QHash<int, Font> m_fonts;
    QHash<int, QString> m_styleNames;
    QList<QColor> m_colors;
    QHash<int, QList<RtfListLevel>> m_listLevels; // list id -> its levels
    QHash<int, int> m_listOverrides;              // \ls number -> list id
    QHash<qint64, QTextList *> m_lists;
    PageSetup m_pageSetup;
    bool m_hasPageSetup = false;
    int m_pictures = 0; // resources named so far
    int m_footnotes = 0;
    QByteArray m_headerFooter;
    int m_defaultFont = 0;
    int m_ansiCodePage = 1252;

    RtfCharState m_runState;
    bool m_hasRunState = false;
    QTextCharFormat m_runFormat;
    QString m_text;
    QByteArray m_bytes;
    int m_bytesCodePage = 0;
    bool m_needBlock = false;
    bool m_pageBreakPending = false; // \page seen: the next paragraph starts a page
    bool m_pageBreakHere = false;    // the current paragraph starts a page

    /// A table being read.
    struct TableLevel {
        QTextTable *table = nullptr;
        QList<int> grid;          // right edges of the table's columns, in twips
        QList<int> rowColumns;    // first column of each cell of the current row
        QList<int> rowSpans;      // columns each cell of the current row covers
        QList<int> verticalStart; // for each column, the row a vertical merge started in, or -1
        RtfRowDef lastRow;        // the definition the last row ended with
        int row = -1;
        int cell = 0; // the cell of the current row content goes to
        bool rowEnded = true;
        bool cellMoved = false;    // the cursor is in cell
        bool rowUndefined = false; // the row started without its cells' edges
    };
    QList<TableLevel> m_tables; // the outermost first; each further one sits in a cell of the one before
    TableLevel &current() { return m_tables.last(); }
};

} // namespace Orvo::Words
