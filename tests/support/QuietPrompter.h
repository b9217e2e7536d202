#pragma once

#include "core/platform/Prompter.h"

namespace Orvo::Test {

/// A prompter for runs that expect no question and no chooser: it answers every one of them
/// with Cancel, and a derived prompter overrides only what it watches (the boxes shown, as a
/// rule). The tests that check their prompts use ScriptedPrompter instead.
class QuietPrompter : public Platform::Prompter {
public:
    void show(Kind, const QString &) override {}
    Button ask(Kind, const QString &, Buttons) override { return Button::Cancel; }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override
    {
        return {};
    }
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> saveFile(const QString &, const QString &, const QString &,
                                    const QString &) override
    {
        return {};
    }
    std::optional<QString> chooseFolder(const QString &, const QString &) override { return {}; }
    std::optional<FontChoice> chooseFont(const FontChoice &) override { return {}; }
};

} // namespace Orvo::Test
