/*
 * The Prompter interface implemented with Qt's modal dialogs. Every call blocks until the user
 * answers, and every chooser returns an empty optional when the user cancels.
 */
#pragma once

#include "core/platform/Prompter.h"

namespace Orvo::Ui {

/// The real dialogs behind the prompter: message boxes, input boxes, file and font choosers,
/// over whichever window is active.
class QtPrompter final : public Platform::Prompter {
public:
    void show(Kind kind, const QString &text) override;
    void showCaptioned(Kind kind, const QString &caption, const QString &text) override;
    Button ask(Kind kind, const QString &text, Buttons buttons) override;
    // `safe` becomes the default button when it is among `buttons`; the unmatched-result fallback
    // is Cancel if offered, otherwise No.
    Button askSafely(Kind kind, const QString &text, Buttons buttons, Button safe) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &preset,
                                 bool secret) override;
    std::optional<QString> openFile(const QString &title, const QString &folder,
                                    const QString &filter) override;
    std::optional<QStringList> openFiles(const QString &title, const QString &folder,
                                         const QString &filter) override;
    std::optional<QString> saveFile(const QString &title, const QString &folder, const QString &filter,
                                    const QString &defaultSuffix) override;
    std::optional<QString> chooseFolder(const QString &title, const QString &folder) override;
    // Only the family and a whole point size come back; nullopt on cancel.
    std::optional<FontChoice> chooseFont(const FontChoice &current) override;
};

} // namespace Orvo::Ui
