#pragma once

#include "core/platform/Prompter.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

namespace Orvo::Test {

/// The prompter the tests install: it answers from queues, in order, and records every text
/// it was shown, so the exact messages can be compared.
///
/// It is strict: a question, input, chooser or font dialog with no answer queued for it is a
/// fault (the test did not expect it), and so is an answer still queued when the prompter is
/// cleared or destroyed (the test expected a prompt that never came). A test that expects a
/// Cancel queues it like any other answer (Button::Cancel, or std::nullopt for the others).
/// A fault fails the running test; outside a test it ends the program.
class ScriptedPrompter final : public Platform::Prompter {
public:
    struct Shown {
        Kind kind;
        QString caption; // the box's caption or the chooser's title
        QString text;
        Buttons buttons = {};       // the buttons a question offered
        Button safe = Button::None; // the answer Enter gives, for a question before a destructive step
    };

    ~ScriptedPrompter() override;

    QStringList shown;                       // every text, in order
    QList<Shown> log;                        // the same, with kinds and captions
    QQueue<Button> answers;                  // for ask()
    QQueue<std::optional<QString>> inputs;   // for input(); nullopt is Cancel
    QQueue<std::optional<QString>> files;    // for the file and folder choosers; nullopt is Cancel
    QQueue<std::optional<FontChoice>> fonts; // for chooseFont(); nullopt is Cancel
    QStringList fileFolders;                 // the folder each chooser started in

    /// Runs once, at the next prompt of any kind, before that prompt is answered: what
    /// arrives while a modal question is on screen (an Exit from the tray, a timer). It is
    /// given the prompt's text (a chooser's title).
    std::function<void(const QString &text)> whileOpen;

    /// Where faults go. The default fails the running test with the message; the support's
    /// own test replaces it to record them.
    std::function<void(const QString &message)> onFault;

    void show(Kind kind, const QString &text) override;
    void showCaptioned(Kind kind, const QString &caption, const QString &text) override;
    Button ask(Kind kind, const QString &text, Buttons buttons) override;
    Button askSafely(Kind kind, const QString &text, Buttons buttons, Button safe) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &preset,
                                 bool secret) override;
    std::optional<QString> openFile(const QString &title, const QString &folder,
                                    const QString &filter) override;
    /// Several files are queued in `files` as one answer, separated by new lines.
    std::optional<QStringList> openFiles(const QString &title, const QString &folder,
                                         const QString &filter) override;
    std::optional<QString> saveFile(const QString &title, const QString &folder, const QString &filter,
                                    const QString &defaultSuffix) override;
    std::optional<QString> chooseFolder(const QString &title, const QString &folder) override;
    std::optional<FontChoice> chooseFont(const FontChoice &current) override;

    /// Reports every answer still queued as a fault, then drops them. The destructor calls it.
    void verifyDone();
    /// verifyDone(), then forgets what was shown, for a fresh start within one test.
    void clear();

private:
    void runWhileOpen(const QString &text);
    std::optional<QString> nextFile(const QString &title, const QString &folder);
    void fault(const QString &message);
};

/// Fails the running test with `message` (once: a test that already failed keeps its first
/// reason and the message is only logged); outside any test function it ends the program, as
/// nothing else would show the failure.
void failTest(const QString &message);

} // namespace Orvo::Test
