#pragma once

#include "core/platform/KeyboardLocks.h"

#include <QDate>
#include <QString>
#include <optional>

class QTextCursor;
class QTextDocument;

namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Words {

/// The rules behind the word processor's status strip: what its six sections show and what
/// a click on them does. Lines are the document's paragraphs, counted from 1, whatever the
/// window's width wraps them into.
class StatusStrip final {
public:
    enum Section { FontName = 0, Position = 1, NumLock = 2, CapsLock = 3, TypingMode = 4, Today = 5 };
    static constexpr int SectionCount = 6;
    /// The sections' fixed widths in pixels.
    static constexpr int Widths[SectionCount] = {120, 100, 40, 40, 60, 110};
    /// The texts before anything has been refreshed.
    static QString designText(Section section);

    /// "Line 3  Col 17": where a selection starting at `position` stands.
    static QString positionText(const QTextDocument &document, int position);
    static QString numLockText(bool on) { return on ? QStringLiteral("NUM") : QStringLiteral("nonum"); }
    static QString capsLockText(bool on) { return on ? QStringLiteral("CAPS") : QStringLiteral("caps"); }
    static QString typingModeText(bool overwrite)
    {
        return overwrite ? QStringLiteral("OverWrite") : QStringLiteral("Insert");
    }
    /// "September 30, 2000", in English whatever the interface language.
    static QString dateText(const QDate &date);

    /// The lines a document has for Go to Line: a final empty line does not count.
    static int lineCount(const QTextDocument &document);
    /// Go to Line: asks for the number and moves the cursor to the start of that line. Says
    /// why when the number is past the end or no whole number; the cursor then stays. False
    /// when it did not move. A number below 1 goes to the first line.
    static bool goToLine(QTextCursor &cursor, Platform::Prompter &prompter);

    /// A click on a lock's section: turns the lock over where the desktop lets a program do
    /// so, and returns the state it then has; nothing where the lock cannot be read or set.
    static std::optional<bool> toggle(Platform::KeyboardLocks &locks, Platform::KeyboardLocks::Lock lock);
};

} // namespace Orvo::Words
