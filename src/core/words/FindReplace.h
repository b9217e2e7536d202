#pragma once

#include <QString>
#include <functional>

class QTextCursor;

namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Words {

/// What the find-and-replace dialog hands over: its two texts and its four boxes.
struct FindRequest {
    QString findText;
    QString replaceText;
    bool wholeWord = false;
    bool matchCase = false;
    /// Works once: the search clears it when it has put the caret at the start.
    bool startAtTop = false;
    bool searchUp = false;
};

/// Find Next, Replace and Replace All on a document, through the cursor of its editor.
///
/// A search runs from the selection over the whole rest of the text (TextSearch has the
/// matching rules): forward from the selection's start, stepping over a selection that
/// already holds the search text; upward to the nearest match that ends before the
/// selection's start. A match found is selected. A search that finds nothing tells the user,
/// "cannot be found" forward and "not found" upward, quoting the search text as compared.
///
/// The replace step comes first: a selection equal to the search text (in any case, whatever
/// Match Case says) is replaced by the replacement as typed. Searching upward after a
/// replacement starts before the inserted text, so a replacement holding the search text is
/// never found again and Replace All upward ends. Replace All replaces every later (or,
/// upward, earlier) match as repeated Replace presses would, in one edit the user undoes at
/// once, and ends with the search's message.
class FindReplace final {
public:
    explicit FindReplace(Platform::Prompter &prompter) : m_prompter(prompter) {}

    /// Called with the cursor as each search leaves it, before any message, so the window
    /// shows the match (or where the search stopped) while the user reads the message.
    void setReveal(std::function<void(const QTextCursor &)> reveal) { m_reveal = std::move(reveal); }

    /// Selects the next match; true when one was found. Never changes the text.
    bool findNext(QTextCursor &cursor, FindRequest &request);
    /// Replaces a matching selection, then selects the next match; true when one was found.
    bool replace(QTextCursor &cursor, FindRequest &request);
    /// Replaces every match from the caret on; returns how many were replaced. The caret ends
    /// after the last replacement.
    int replaceAll(QTextCursor &cursor, FindRequest &request);

    /// The message of a search that found nothing.
    static QString notFoundText(const QString &compared, bool searchUp);

private:
    /// Puts the caret at the start when Start at Top asks for it.
    static void applyStartAtTop(QTextCursor &cursor, FindRequest &request);
    /// The replace step; false when the text would grow past the editor's limit (told).
    bool replaceSelection(QTextCursor &cursor, const FindRequest &request, bool &replaced);
    /// Searches from the cursor and selects the match. `upwardFrom` overrides where an
    /// upward search ends (after a replacement: before the inserted text).
    bool search(QTextCursor &cursor, const FindRequest &request, qsizetype upwardFrom = -1);
    void tellNotFound(const QTextCursor &cursor, const FindRequest &request);

    Platform::Prompter &m_prompter;
    std::function<void(const QTextCursor &)> m_reveal;
};

} // namespace Orvo::Words
