#include "support/ScriptedPrompter.h"

namespace Orvo::Test {

void ScriptedPrompter::show(Kind kind, const QString &text)
{
    shown << text;
    log << Shown{kind, captionOf(kind), text};
}

Platform::Prompter::Button ScriptedPrompter::ask(Kind kind, const QString &text, Buttons buttons)
{
    show(kind, text);
    if (!answers.isEmpty())
        return answers.dequeue();
    return buttons.testFlag(Button::Cancel) ? Button::Cancel : Button::No;
}

std::optional<QString> ScriptedPrompter::input(const QString &caption, const QString &prompt, const QString &,
                                               bool)
{
    shown << prompt;
    log << Shown{Kind::Plain, caption, prompt};
    return inputs.isEmpty() ? std::nullopt : inputs.dequeue();
}

std::optional<QString> ScriptedPrompter::nextFile(const QString &title, const QString &folder)
{
    shown << title;
    log << Shown{Kind::Plain, title, title};
    fileFolders << folder;
    return files.isEmpty() ? std::nullopt : files.dequeue();
}

std::optional<QString> ScriptedPrompter::openFile(const QString &title, const QString &folder,
                                                  const QString &)
{
    return nextFile(title, folder);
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
    shown << QStringLiteral("font: %1 %2").arg(current.family).arg(current.pointSize);
    log << Shown{Kind::Plain, QStringLiteral("Font"), shown.last()};
    return fonts.isEmpty() ? std::nullopt : fonts.dequeue();
}

void ScriptedPrompter::clear()
{
    shown.clear();
    log.clear();
    answers.clear();
    inputs.clear();
    files.clear();
    fonts.clear();
    fileFolders.clear();
}

} // namespace Orvo::Test
