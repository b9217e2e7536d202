/*
 * Gives the texts the status strip's sections show and the actions behind clicks on them, as
 * static functions over the document, cursor, prompter or keyboard locks passed in; nothing is
 * kept between calls.
 */
#include "core/words/StatusStrip.h"

#include "core/platform/DateTexts.h"
#include "core/platform/Prompter.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace Orvo::Words {

using Platform::Prompter;

QString StatusStrip::designText(Section section)
{
    switch (section) {
    case FontName:
        return QStringLiteral("Times New Roman");
    case Position:
        return QStringLiteral("Line 1 Col 1");
    case NumLock:
        return numLockText(true);
    case CapsLock:
        return capsLockText(false);
    case TypingMode:
        return typingModeText(false);
    case Today:
        return QStringLiteral("September 30, 2000");
    }
    return {};
}

QString StatusStrip::positionText(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    const int line = block.isValid() ? block.blockNumber() : 0;
    const int column = block.isValid() ? position - block.position() + 1 : 1;
    return QStringLiteral("Line %1  Col %2").arg(line + 1).arg(column);
}

QString StatusStrip::dateText(const QDate &date)
{
    return Platform::DateTexts().date(date, Platform::DateTexts::Place::Prose);
}

int StatusStrip::lineCount(const QTextDocument &document)
{
    const int blocks = document.blockCount();
    // A block's length counts its closing separator, so a length of 1 means an empty last
    // paragraph; text "a\nb\n" has three blocks and counts two lines.
    return document.lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

bool StatusStrip::goToLine(QTextCursor &cursor, Prompter &prompter)
{
    const std::optional<QString> entry =
        prompter.input(QString(), QStringLiteral("Go to Line Number:"), QString());
    // No entry means the user cancelled, and nothing more is said.
    if (!entry)
        return false;
    bool whole = false;
    const int number = entry->trimmed().toInt(&whole);
    if (!whole) {
        prompter.show(Prompter::Kind::Information,
                      QLatin1Char('"') + *entry + QStringLiteral("\"\r\nis not a valid Line Number"));
        return false;
    }
    const QTextDocument &document = *cursor.document();
    const int lines = lineCount(document);
    // Compared against the count without a final empty line, so that line cannot be reached by its
    // number.
    if (lines < number) {
        prompter.show(Prompter::Kind::Plain, QStringLiteral("Only %1 lines in this document").arg(lines));
        return false;
    }
    // Numbers of 0 or below go to the first block.
    cursor.setPosition(document.findBlockByNumber(qMax(1, number) - 1).position());
    return true;
}

std::optional<bool> StatusStrip::toggle(Platform::KeyboardLocks &locks, Platform::KeyboardLocks::Lock lock)
{
    const std::optional<bool> now = locks.isOn(lock);
    // The new state is returned only when both reading and setting the lock succeed.
    if (!now || !locks.set(lock, !*now))
        return std::nullopt;
    return !*now;
}

} // namespace Orvo::Words
