#pragma once

#include <QString>
#include <QStringList>
#include <atomic>

namespace Orvo::Platform {

/// Packs files into one new archive. The mail composer zips attachments through it without
/// depending on the zip subsystem, which implements it. Called on a worker thread.
class FileZipper {
public:
    /// Traditional protection opens in every unzip tool; AES-256 is stronger but needs a
    /// tool that reads it.
    enum class Protection { Traditional, Aes256 };

    virtual ~FileZipper() = default;

    /// Writes `files` (stored under their own names, without folders) into the new archive
    /// `archive` at the strongest compression; an empty password writes no protection.
    /// False and a message naming the archive and the cause on failure or cancel.
    [[nodiscard]] virtual bool zipFiles(const QStringList &files, const QString &archive,
                                        const QString &password, Protection protection,
                                        const std::atomic_bool &cancel, QString &error) = 0;
};

} // namespace Orvo::Platform
