/*
 * Zips a mail message's attachments into a new archive through the zip tool's adder. It passes a
 * silent progress sink, and turns a cancel, an adder error or a short file count into an error
 * message.
 */
#include "core/zip/AttachmentZipper.h"

#include "core/zip/ZipAdder.h"

#include <QFileInfo>

namespace Orvo::Zip {

namespace {

/// Attachments are zipped without a window to show progress in.
class SilentProgress final : public ZipProgress {
public:
    void log(const QString &) override {}
    void currentFile(const QString &) override {}
    void filePercent(int) override {}
    void totalPercent(int) override {}
    void archiveSize(qint64) override {}
};

} // namespace

bool AttachmentZipper::zipFiles(const QStringList &files, const QString &archive, const QString &password,
                                Protection protection, const std::atomic_bool &cancel, QString &error)
{
    // The adder adds to an archive that is there already; an attachment archive is new.
    if (QFileInfo::exists(archive)) {
        // The adder would merge into an existing archive, so an existing file of that name is
        // refused instead.
        error = QStringLiteral("Cannot write %1: the file exists").arg(archive);
        return false;
    }
    AddRequest request;
    request.archive = archive;
    request.files = files;
    request.password = password;
    // Any protection other than Aes256 falls back to traditional PKWARE encryption.
    request.encryption = protection == Protection::Aes256 ? Encryption::Aes256 : Encryption::Traditional;
    request.action = ZipAction::Replace;
    request.level = 9;
    SilentProgress progress;
    ZipAdder adder(progress, cancel);
    const ZipOutcome outcome = adder.add(request);
    if (outcome.cancelled) {
        error = QStringLiteral("Mail transfer canceled");
        return false;
    }
    if (!outcome.error.isEmpty()) {
        error = outcome.error;
        return false;
    }
    // A listed file that is missing or is a folder is not counted. When nothing at all is chosen,
    // the adder returns with no error and without setting a count. For example, 3 files with one
    // missing gives "2 of 3 files were zipped".
    if (outcome.count != files.size()) {
        error = QStringLiteral("Cannot write %1: %2 of %3 files were zipped")
                    .arg(archive)
                    .arg(outcome.count)
                    .arg(files.size());
        return false;
    }
    return true;
}

} // namespace Orvo::Zip
