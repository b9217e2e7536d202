#pragma once

#include <QString>
#include <QStringView>

namespace Orvo::Words {

/// The matching rules of the find-and-replace dialog, over a document's text held whole
/// (one character a position, paragraph breaks included, as the editor counts them).
///
/// Case: without Match Case both sides are compared with the letters A to Z lowered and
/// every other character as it is. Whole Word: a match must start after a space or a line
/// end and end before a space or a line end; the start and end of the text, and the place
/// the search starts from, count as boundaries too (a search started inside "tomcat" just
/// before "cat" finds that "cat"). A tab, a comma or any other character is no boundary.
class TextSearch final {
public:
    /// The text with A-Z lowered and nothing else changed.
    static QString asciiLowered(QStringView text);
    /// Whether two texts are equal once A-Z are lowered.
    static bool equalsIgnoringAsciiCase(QStringView a, QStringView b);

    /// The first match of `what` starting at or after `from`, or -1. Both texts are in their
    /// compared form already (lowered when the case does not matter).
    static qsizetype forward(QStringView text, QStringView what, qsizetype from, bool wholeWord);
    /// The match of `what` nearest before `end` that ends at or before it, or -1.
    static qsizetype backward(QStringView text, QStringView what, qsizetype end, bool wholeWord);

    /// Space, or a character that ends a line or paragraph.
    static bool isBoundary(QChar c);
};

} // namespace Orvo::Words
