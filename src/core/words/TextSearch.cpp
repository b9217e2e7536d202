/*
 * Finds a search string in a document's whole text, either forward from a position or backward
 * from an end, for the find-and-replace dialog. Callers lower both texts with asciiLowered() when
 * case does not matter, and can compare with equalsIgnoringAsciiCase(). Only A to Z are folded, so
 * accented or other letters must match exactly. With whole-word matching, each raw hit is tested
 * against isBoundary() on either side, and the search's own start (forward) or end (backward) also
 * counts as a boundary.
 */
#include "core/words/TextSearch.h"

namespace Orvo::Words {

namespace {

// Paragraph and line separators as a text document holds them, frame marks around tables,
// and the line ends of plain text.
bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2029 || c == 0x2028 || c == 0xfdd0 || c == 0xfdd1;
}

// Only the 26 ASCII capitals move, by adding the distance from 'A' to 'a'. Every other code unit
// passes through unchanged.
char16_t lowered(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

} // namespace

bool TextSearch::isBoundary(QChar c) { return c == u' ' || isLineEnd(c.unicode()); }

QString TextSearch::asciiLowered(QStringView text)
{
    // The result is left uninitialized because the loop below writes every position.
    QString result(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const char16_t *in = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = lowered(in[i]);
    return result;
}

bool TextSearch::equalsIgnoringAsciiCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lowered(a[i].unicode()) != lowered(b[i].unicode()))
            return false;
    }
    return true;
}

qsizetype TextSearch::forward(QStringView text, QStringView what, qsizetype from, bool wholeWord)
{
    if (what.isEmpty() || from < 0)
        return -1;
    // Each retry starts one past the last hit, so overlapping candidates are tried too. In "aaa"
    // searched for "aa", positions 0 and then 1 are tested.
    for (qsizetype at = text.indexOf(what, from); at >= 0; at = text.indexOf(what, at + 1)) {
        if (!wholeWord)
            return at;
        const qsizetype end = at + what.size();
        // A hit right at `from` counts as starting a word even mid-word, so searching "tomcat"
        // from 3 finds "cat" at 3.
        const bool startsWord = at == from || at == 0 || isBoundary(text[at - 1]);
        const bool endsWord = end == text.size() || isBoundary(text[end]);
        if (startsWord && endsWord)
            return at;
    }
    return -1;
}

qsizetype TextSearch::backward(QStringView text, QStringView what, qsizetype end, bool wholeWord)
{
    // When `end` is shorter than `what`, no match can end at or before it. For example, searching
    // "cat" with an end of 2 returns -1.
    end = qMin(end, text.size());
    if (what.isEmpty() || end < what.size())
        return -1;
    for (qsizetype at = text.lastIndexOf(what, end - what.size()); at >= 0;
         at = at > 0 ? text.lastIndexOf(what, at - 1) : -1) {
        if (!wholeWord)
            return at;
        const qsizetype after = at + what.size();
        const bool startsWord = at == 0 || isBoundary(text[at - 1]);
        // A match ending exactly at `end` counts as ending a word, which mirrors the `from` rule
        // of forward().
        const bool endsWord = after == end || after == text.size() || isBoundary(text[after]);
        if (startsWord && endsWord)
            return at;
    }
    return -1;
}

} // namespace Orvo::Words
