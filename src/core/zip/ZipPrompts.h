#pragma once

#include "core/zip/ZipEvents.h"

#include <functional>

namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Zip {

/// The questions of a zip operation as the user sees them: the overwrite loop with its
/// rename, the password box, the CRC and damaged-archive boxes and the disk request. The
/// overwrite dialog itself is a window, handed in as a function that shows it.
class ZipPrompts final : public ZipQuestions {
public:
    enum class OverwriteButton { Yes, Skip, Rename, Cancel };
    using OverwriteDialog = std::function<OverwriteButton(const QString &text)>;

    ZipPrompts(Platform::Prompter &prompter, OverwriteDialog dialog);

    /// The overwrite dialog's text for a target.
    static QString overwriteText(const QString &target);
    /// The damaged-archive question.
    static QString incompleteText();

    OverwriteAnswer overwrite(const QString &target) override;
    std::optional<QString> newPassword(const QString &fileName, const QString &tried) override;
    void badCrc(const QString &fileName) override;
    std::optional<QString> locateDisk(int diskNumber, const QString &expected) override;
    bool readDamaged() override;

private:
    Platform::Prompter &m_prompter;
    OverwriteDialog m_dialog;
};

} // namespace Orvo::Zip
