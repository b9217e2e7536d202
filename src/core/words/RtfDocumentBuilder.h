#pragma once

#include "core/words/RtfState.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;
class QTextList;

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
    void setListFormat(int listId, int levelFormat);
    void setListOverride(int override, int listId);
    void setDefaultFont(int number) { m_defaultFont = number; }
    void setAnsiCodePage(int codePage) { m_ansiCodePage = codePage; }

    /// The code page for \'xx and raw bytes under the given character state.
    int codePageFor(const RtfCharState &state) const;

    void appendBytes(QByteArrayView bytes, const RtfCharState &state);
    void appendText(QStringView text, const RtfCharState &state);
    /// Ends the paragraph; with pageBreak (\page) the next one starts a new page.
    /// The character state is the paragraph mark's: an empty paragraph takes its height from it.
    void endParagraph(const RtfParState &paragraph, const RtfCharState &mark, bool pageBreak = false);
    void finish(const RtfParState &paragraph);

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
    RtfListKind listKind(const RtfParState &paragraph) const;

    QTextDocument &m_document;
    QTextCursor m_cursor;
    QHash<int, Font> m_fonts;
    QList<QColor> m_colors;
    QHash<int, int> m_listFormats;   // list id -> level-0 number format
    QHash<int, int> m_listOverrides; // \ls number -> list id
    QHash<qint64, QTextList *> m_lists;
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
};

} // namespace Orvo::Words
