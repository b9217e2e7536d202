#pragma once

#include "core/platform/Prompter.h"

#include <QList>
#include <QQueue>
#include <QStringList>

namespace Orvo::Test {

/// The prompter the tests install: it answers from queues, in order, and records every text
/// it was shown, so the exact messages can be compared.
class ScriptedPrompter final : public Platform::Prompter {
public:
    struct Shown {
        Kind kind;
        QString caption; // the box's caption or the chooser's title
        QString text;
    };

    QStringList shown;                       // every text, in order
    QList<Shown> log;                        // the same, with kinds and captions
    QQueue<Button> answers;                  // for ask(); Cancel (or No) when empty
    QQueue<std::optional<QString>> inputs;   // for input(); nullopt when empty
    QQueue<std::optional<QString>> files;    // for the file and folder choosers
    QQueue<std::optional<FontChoice>> fonts; // for chooseFont()
    QStringList fileFolders;                 // the folder each chooser started in

    void show(Kind kind, const QString &text) override;
    Button ask(Kind kind, const QString &text, Buttons buttons) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &preset,
                                 bool secret) override;
    std::optional<QString> openFile(const QString &title, const QString &folder,
                                    const QString &filter) override;
    std::optional<QString> saveFile(const QString &title, const QString &folder, const QString &filter,
                                    const QString &defaultSuffix) override;
    std::optional<QString> chooseFolder(const QString &title, const QString &folder) override;
    std::optional<FontChoice> chooseFont(const FontChoice &current) override;

    void clear();

private:
    std::optional<QString> nextFile(const QString &title, const QString &folder);
};

} // namespace Orvo::Test
