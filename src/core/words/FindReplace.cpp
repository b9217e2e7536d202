/*
 * Find, Replace and Replace All on an editor's cursor. Each command does nothing for an empty find
 * text, applies the request's one-time start-at-top, then searches the document's raw text through
 * TextSearch, with both sides ASCII-lowered unless case must match. A found match is selected and
 * passed to m_reveal when that is set. A replacement that would take the document past
 * DocumentFile::MaxLength is refused with a message. A search that finds nothing reveals the
 * cursor and shows the not-found message.
 */
#include "core/words/FindReplace.h"

#include "core/platform/Prompter.h"
#include "core/words/DocumentFile.h"
#include "core/words/TextSearch.h"

#include <QList>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace Orvo::Words {

using Platform::Prompter;

namespace {

// Only ASCII letters are lowered, so the length is kept and an index in the compared text is an
// index in the document.
QString compared(const QString &text, bool matchCase)
{
    return matchCase ? text : TextSearch::asciiLowered(text);
}

QString tooLongText()
{
    return QStringLiteral("Cannot replace: the document would hold more than 5,000,000 characters.");
}

} // namespace

QString FindReplace::notFoundText(const QString &comparedText, bool searchUp)
{
    // For example, "Abc" searched downward without matching case gives "abc" in quotes followed by
    // "cannot be found".
    return QLatin1Char('"') + comparedText + QLatin1Char('"')
        + (searchUp ? QStringLiteral(" not found") : QStringLiteral(" cannot be found"));
}

void FindReplace::applyStartAtTop(QTextCursor &cursor, FindRequest &request)
{
    if (!request.startAtTop)
        return;
    cursor.setPosition(0);
    // Cleared, so the next press goes on from the match instead of jumping back to the top.
    request.startAtTop = false;
}

void FindReplace::tellNotFound(const QTextCursor &cursor, const FindRequest &request)
{
    if (m_reveal)
        m_reveal(cursor);
    m_prompter.show(Prompter::Kind::Plain,
                    notFoundText(compared(request.findText, request.matchCase), request.searchUp));
}

bool FindReplace::replaceSelection(QTextCursor &cursor, const FindRequest &request, bool &replaced)
{
    replaced = false;
    // A selection that is not the find text is left as it is, and the caller still searches.
    if (!TextSearch::equalsIgnoringAsciiCase(cursor.selectedText(), request.findText))
        return true;
    // For example, a 100-character document with "ab" replaced by "xyz" would hold 101 characters.
    const qint64 grown =
        DocumentFile::lengthOf(*cursor.document()) - request.findText.size() + request.replaceText.size();
    if (grown > DocumentFile::MaxLength) {
        m_prompter.show(Prompter::Kind::Information, tooLongText());
        return false;
    }
    cursor.insertText(request.replaceText);
    replaced = true;
    return true;
}

bool FindReplace::search(QTextCursor &cursor, const FindRequest &request, qsizetype upwardFrom)
{
    const QString what = compared(request.findText, request.matchCase);
    const QString text = compared(cursor.document()->toRawText(), request.matchCase);
    qsizetype at = -1;
    if (!request.searchUp) {
        // A match found before is stepped over.
        qsizetype from = cursor.selectionStart();
        // A selection "cat" at 10 moves the start to 13, and the caret is left there if nothing
        // more is found.
        if (TextSearch::equalsIgnoringAsciiCase(cursor.selectedText(), request.findText)) {
            from += request.findText.size();
            cursor.setPosition(int(from));
        }
        at = TextSearch::forward(text, what, from, request.wholeWord);
    } else {
        // Replace passes where its replacement began, so an upward search does not find that
        // replacement again.
        const qsizetype end = upwardFrom >= 0 ? upwardFrom : cursor.selectionStart();
        at = TextSearch::backward(text, what, end, request.wholeWord);
    }
    if (at < 0) {
        tellNotFound(cursor, request);
        return false;
    }
    cursor.setPosition(int(at));
    cursor.setPosition(int(at + what.size()), QTextCursor::KeepAnchor);
    if (m_reveal)
        m_reveal(cursor);
    return true;
}

bool FindReplace::findNext(QTextCursor &cursor, FindRequest &request)
{
    if (request.findText.isEmpty())
        return false;
    applyStartAtTop(cursor, request);
    return search(cursor, request);
}

bool FindReplace::replace(QTextCursor &cursor, FindRequest &request)
{
    if (request.findText.isEmpty())
        return false;
    applyStartAtTop(cursor, request);
    bool replaced = false;
    if (!replaceSelection(cursor, request, replaced))
        return false;
    // After insertText the caret sits at the end of the new text: "xyz" put in at 10 leaves it at
    // 13, so the upward search starts at 10.
    return search(cursor, request, replaced ? cursor.position() - request.replaceText.size() : -1);
}

int FindReplace::replaceAll(QTextCursor &cursor, FindRequest &request)
{
    if (request.findText.isEmpty())
        return 0;
    applyStartAtTop(cursor, request);
    QTextDocument &document = *cursor.document();
    const QString what = compared(request.findText, request.matchCase);
    const QString text = compared(document.toRawText(), request.matchCase);
    const qsizetype length = what.size();

    // The matches, found on the text as it stands, as the passes of repeated Replace presses
    // would find them: each pass goes on after (or, upward, before) the text it replaced.
    QList<qsizetype> starts;
    const qsizetype selectionStart = cursor.selectionStart();
    const bool selectionMatches =
        TextSearch::equalsIgnoringAsciiCase(cursor.selectedText(), request.findText);
    if (selectionMatches)
        starts << selectionStart;
    if (!request.searchUp) {
        qsizetype from = selectionMatches ? selectionStart + length : selectionStart;
        // Each search starts after the previous match, so matches never overlap, as repeated
        // presses would find them.
        for (qsizetype at; (at = TextSearch::forward(text, what, from, request.wholeWord)) >= 0;
             from = at + length)
            starts << at;
    } else {
        qsizetype end = selectionStart;
        // Each backward search ends where the previous match began, so the positions come out in
        // falling order.
        for (qsizetype at; (at = TextSearch::backward(text, what, end, request.wholeWord)) >= 0; end = at)
            starts << at;
    }
    if (starts.isEmpty()) {
        tellNotFound(cursor, request);
        return 0;
    }
    const qsizetype growth = request.replaceText.size() - length;
    // For example, three matches of "ab" replaced by "xyz" grow the document by 3.
    if (DocumentFile::lengthOf(document) + growth * starts.size() > DocumentFile::MaxLength) {
        m_prompter.show(Prompter::Kind::Information, tooLongText());
        return 0;
    }

    // From the end backwards, so the positions still to come stay where they were found.
    if (!request.searchUp)
        std::reverse(starts.begin(), starts.end());
    QTextCursor edit(&document);
    // One edit block, so a single undo takes back every replacement.
    edit.beginEditBlock();
    for (const qsizetype at : std::as_const(starts)) {
        edit.setPosition(int(at));
        edit.setPosition(int(at + length), QTextCursor::KeepAnchor);
        edit.insertText(request.replaceText);
    }
    edit.endEditBlock();

    // Downward, after reversing, the first entry is the last match, shifted by the growth of the
    // replacements before it. Matches at 0 and 10, with "ab" replaced by "xyz", give 10 + 1 + 3 =
    // 14. Upward, the last entry is the topmost match, and nothing before it moved.
    const qsizetype caret = request.searchUp
        ? starts.last() + request.replaceText.size()
        : starts.first() + growth * (starts.size() - 1) + request.replaceText.size();
    cursor.setPosition(int(caret));
    // Ends with the not-found message, as the Replace press after the last match would.
    tellNotFound(cursor, request);
    return int(starts.size());
}

} // namespace Orvo::Words
