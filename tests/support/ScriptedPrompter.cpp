/*
 * Each prompt records its text in shown and log, runs the one-shot whileOpen hook, then takes the
 * next answer from its own queue. When the queue is empty that is a fault, and a fallback answer
 * is returned so the code under test can carry on. Faults go to onFault when it is set, otherwise
 * to failTest. failTest fails the current QTest function, only logs once that function has already
 * failed, and stops the program with qFatal outside any test function. verifyDone reports leftover
 * answers and empties the queues.
 */
#include "support/ScriptedPrompter.h"

#include <QTest>
#include <utility>

namespace Orvo::Test {

void failTest(const QString &message)
{
    if (!QTest::currentTestFunction())
        qFatal("%s", qPrintable(message));
    if (QTest::currentTestFailed())
        qWarning("%s", qPrintable(message));
    else
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

ScriptedPrompter::~ScriptedPrompter() { verifyDone(); }

void ScriptedPrompter::fault(const QString &message)
{
    if (onFault)
        onFault(message);
    else
        failTest(message);
}

void ScriptedPrompter::show(Kind kind, const QString &text) { showCaptioned(kind, captionOf(kind), text); }

void ScriptedPrompter::showCaptioned(Kind kind, const QString &caption, const QString &text)
{
    shown << text;
    log << Shown{kind, caption, text};
}

void ScriptedPrompter::runWhileOpen(const QString &text)
{
    // Taken out first: what it runs may prompt again.
    if (const auto act = std::exchange(whileOpen, {}))
        act(text);
}

Platform::Prompter::Button ScriptedPrompter::ask(Kind kind, const QString &text, Buttons buttons)
{
    return askSafely(kind, text, buttons, Button::None);
}

Platform::Prompter::Button ScriptedPrompter::askSafely(Kind kind, const QString &text, Buttons buttons,
                                                       Button safe)
{
    show(kind, text);
    // show() has just appended this question's entry, so log.last() is the entry that receives the
    // offered buttons and the safe answer.
    log.last().buttons = buttons;
    log.last().safe = safe;
    // The hook runs before the dequeue, so any prompt it raises takes the queue's next answer
    // before this question does.
    runWhileOpen(text);
    if (!answers.isEmpty())
        return answers.dequeue();
    fault(QStringLiteral("unexpected question (no answer queued): ") + text);
    // The fallback is the safe answer when one was given, else Cancel when offered, else No; for
    // example, Yes|No with no safe answer gives No.
    if (safe != Button::None)
        return safe;
    return buttons.testFlag(Button::Cancel) ? Button::Cancel : Button::No;
}

std::optional<QString> ScriptedPrompter::input(const QString &caption, const QString &prompt, const QString &,
                                               bool)
{
    shown << prompt;
    log << Shown{Kind::Plain, caption, prompt};
    runWhileOpen(prompt);
    if (!inputs.isEmpty())
        return inputs.dequeue();
    fault(QStringLiteral("unexpected input (none queued): ") + prompt);
    return std::nullopt;
}

std::optional<QString> ScriptedPrompter::nextFile(const QString &title, const QString &folder)
{
    shown << title;
    log << Shown{Kind::Plain, title, title};
    // Only the choosers record a starting folder, so fileFolders lines up with the file prompts
    // alone.
    fileFolders << folder;
    runWhileOpen(title);
    if (!files.isEmpty())
        return files.dequeue();
    fault(QStringLiteral("unexpected chooser (no file queued): ") + title);
    return std::nullopt;
}

std::optional<QString> ScriptedPrompter::openFile(const QString &title, const QString &folder,
                                                  const QString &)
{
    return nextFile(title, folder);
}

std::optional<QStringList> ScriptedPrompter::openFiles(const QString &title, const QString &folder,
                                                       const QString &)
{
    const std::optional<QString> answer = nextFile(title, folder);
    if (!answer)
        return std::nullopt;
    // A queued "a\nb" becomes the two files a and b; a queued nullopt stays a Cancel.
    return answer->split(QLatin1Char('\n'));
}

std::optional<QString> ScriptedPrompter::saveFile(const QString &title, const QString &folder,
                                                  const QString &, const QString &)
{
    return nextFile(title, folder);
}

std::optional<QString> ScriptedPrompter::chooseFolder(const QString &title, const QString &folder)
{
    return nextFile(title, folder);
}

std::optional<Platform::Prompter::FontChoice> ScriptedPrompter::chooseFont(const FontChoice &current)
{
    // The family and point size make the prompt's text, so family Sans at size 10 shows as "font:
    // Sans 10".
    shown << QStringLiteral("font: %1 %2").arg(current.family).arg(current.pointSize);
    log << Shown{Kind::Plain, QStringLiteral("Font"), shown.last()};
    runWhileOpen(shown.last());
    if (!fonts.isEmpty())
        return fonts.dequeue();
    fault(QStringLiteral("unexpected font dialog (no font queued)"));
    return std::nullopt;
}

void ScriptedPrompter::verifyDone()
{
    QStringList left;
    if (!answers.isEmpty())
        left << QStringLiteral("%1 answer(s)").arg(answers.size());
    if (!inputs.isEmpty())
        left << QStringLiteral("%1 input(s)").arg(inputs.size());
    if (!files.isEmpty())
        left << QStringLiteral("%1 file(s)").arg(files.size());
    if (!fonts.isEmpty())
        left << QStringLiteral("%1 font(s)").arg(fonts.size());
    // The queues are emptied even after a fault, so the destructor's own call after clear() does
    // not report the same leftovers twice.
    answers.clear();
    inputs.clear();
    files.clear();
    fonts.clear();
    if (!left.isEmpty())
        fault(QStringLiteral("the script left unused: ") + left.join(QStringLiteral(", ")));
}

void ScriptedPrompter::clear()
{
    verifyDone();
    shown.clear();
    log.clear();
    fileFolders.clear();
}

} // namespace Orvo::Test
