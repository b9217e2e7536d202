#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <optional>

namespace Orvo::Platform {

/// Every message box, question, input box and file chooser of the suite goes through this
/// interface, so windows and logic never open dialogs themselves and tests can answer them.
class Prompter {
public:
    /// The box's kind decides its caption: plain notices carry the application title.
    enum class Kind { Plain, Information, Confirmation, Warning, Error };
    /// YesToAll and NoToAll answer a question that is about to be asked about several objects
    /// in turn (the changed documents at exit) once for all of them.
    enum class Button { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8, YesToAll = 16, NoToAll = 32 };
    Q_DECLARE_FLAGS(Buttons, Button)

    struct FontChoice {
        QString family;
        int pointSize = 12;
    };

    virtual ~Prompter() = default;

    /// A box with one OK button.
    virtual void show(Kind kind, const QString &text) = 0;
    /// The same under a caption of its own ("Password Error") instead of the kind's; by
    /// default the kind's caption.
    virtual void showCaptioned(Kind kind, const QString &caption, const QString &text);
    /// A box with the given buttons; returns the one pressed (Cancel, or No when there is no
    /// Cancel, when the box is closed otherwise).
    virtual Button ask(Kind kind, const QString &text, Buttons buttons) = 0;
    /// A question before a destructive step: Enter gives `safe`, the answer that destroys
    /// nothing, rather than the first button. A prompter without a default key asks as ask().
    virtual Button askSafely(Kind kind, const QString &text, Buttons buttons, Button safe)
    {
        (void)safe;
        return ask(kind, text, buttons);
    }
    virtual std::optional<QString> input(const QString &caption, const QString &prompt, const QString &preset,
                                         bool secret = false) = 0;
    virtual std::optional<QString> openFile(const QString &title, const QString &folder,
                                            const QString &filter = {}) = 0;
    /// An open dialog where several files can be chosen; by default one file.
    virtual std::optional<QStringList> openFiles(const QString &title, const QString &folder,
                                                 const QString &filter = {});
    virtual std::optional<QString> saveFile(const QString &title, const QString &folder,
                                            const QString &filter = {},
                                            const QString &defaultSuffix = {}) = 0;
    virtual std::optional<QString> chooseFolder(const QString &title, const QString &folder) = 0;
    virtual std::optional<FontChoice> chooseFont(const FontChoice &current) = 0;

    static QString captionOf(Kind kind);
};

/// The caption of plain notices and of the application's error box.
inline constexpr auto ApplicationTitle = "Orvo Office 1.2";

} // namespace Orvo::Platform

Q_DECLARE_OPERATORS_FOR_FLAGS(Orvo::Platform::Prompter::Buttons)
