/*
 * Turns each zip question into dialogs through a Prompter and an injected overwrite-dialog
 * function, and returns the answers in the types ZipQuestions expects. Overwrite loops until the
 * user picks a final button or a usable new name. Password, CRC and damaged-archive questions are
 * single boxes. The disk request confirms first and opens a file dialog only when the expected
 * volume is still missing.
 */
#include "core/zip/ZipPrompts.h"

#include "core/platform/Prompter.h"

#include <QFileInfo>

namespace Orvo::Zip {

using Platform::Prompter;

ZipPrompts::ZipPrompts(Prompter &prompter, OverwriteDialog dialog)
    : m_prompter(prompter), m_dialog(std::move(dialog))
{
}

QString ZipPrompts::overwriteText(const QString &target)
{
    // Lines are separated by CRLF pairs.
    return QStringLiteral("The file\r\n\"") + target
        + QStringLiteral("\"\r\nalready exists.\r\nDo you want to overwrite it?");
}

QString ZipPrompts::incompleteText()
{
    return QStringLiteral(
        "This zip file is not complete.  It may be part of a\r\nmuliple part zip file.  If so, press "
        "CANCEL, then insert\r\nthe last disk of the disk set and try again.\r\nIf you think it may "
        "be a corrupted zip file, press OK and\r\nan attempt will be made to read as much of the zip "
        "file as possible.");
}

OverwriteAnswer ZipPrompts::overwrite(const QString &target)
{
    // Only Yes, Skip, Cancel or a usable rename leaves the loop; a cancelled or taken rename shows
    // the overwrite dialog again.
    for (;;) {
        switch (m_dialog(overwriteText(target))) {
        case OverwriteButton::Yes:
            return {OverwriteAnswer::Yes, {}};
        case OverwriteButton::Skip:
            return {OverwriteAnswer::Skip, {}};
        case OverwriteButton::Cancel:
            return {OverwriteAnswer::Cancel, {}};
        case OverwriteButton::Rename: {
            // The save dialog opens on the current target as its starting name.
            const auto chosen = m_prompter.saveFile(QStringLiteral("Rename"), target);
            if (!chosen)
                break; // asked again
            // A name that already exists is refused, since renaming onto it would overwrite
            // another file without asking.
            if (QFileInfo::exists(*chosen)) {
                m_prompter.show(Prompter::Kind::Information, QStringLiteral("File already exists!"));
                break;
            }
            return {OverwriteAnswer::Rename, *chosen};
        }
        }
    }
}

std::optional<QString> ZipPrompts::newPassword(const QString &fileName, const QString &tried)
{
    const auto entered =
        m_prompter.input(QStringLiteral("Wrong Password for ") + fileName,
                         QStringLiteral("Enter new password, or Cancel to skip this file"), tried, true);
    // When the box is cancelled, the error box is shown before nullopt tells the caller to skip
    // the file.
    if (!entered)
        m_prompter.showCaptioned(Prompter::Kind::Error, QStringLiteral("Password Error"),
                                 QStringLiteral("Invalid Password for file ") + fileName);
    return entered;
}

void ZipPrompts::badCrc(const QString &fileName)
{
    m_prompter.showCaptioned(Prompter::Kind::Error, QStringLiteral("CRC Error"),
                             QStringLiteral("Bad CRC for file ") + fileName);
}

std::optional<QString> ZipPrompts::locateDisk(int diskNumber, const QString &expected)
{
    const QString text = QStringLiteral("Please insert disk %1 of the multi-disk set.").arg(diskNumber);
    // Any answer but Ok returns nullopt, which the caller reads as the user stopping.
    if (m_prompter.ask(Prompter::Kind::Confirmation, text, Prompter::Button::Ok | Prompter::Button::Cancel)
        != Prompter::Button::Ok)
        return std::nullopt;
    // If the volume appeared at the expected path after the confirmation, it is used without a
    // file dialog; otherwise the dialog starts in that path's folder.
    if (QFileInfo::exists(expected))
        return expected;
    return m_prompter.openFile(QStringLiteral("Orvo Zip - Disk %1").arg(diskNumber),
                               QFileInfo(expected).absolutePath(),
                               QStringLiteral("Zip volumes (*.z?? *.zip);;All files (*)"));
}

bool ZipPrompts::readDamaged()
{
    // Ok means the caller should try to read as much of the damaged archive as it can.
    return m_prompter.ask(Prompter::Kind::Error, incompleteText(),
                          Prompter::Button::Ok | Prompter::Button::Cancel)
        == Prompter::Button::Ok;
}

} // namespace Orvo::Zip
