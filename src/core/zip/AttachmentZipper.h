#pragma once

#include "core/platform/FileZipper.h"

namespace Orvo::Zip {

/// Zips the files a mail message carries into one archive with the zip tool's own adder
/// (level 9, names without folders).
class AttachmentZipper final : public Platform::FileZipper {
public:
    bool zipFiles(const QStringList &files, const QString &archive, const QString &password,
                  Protection protection, const std::atomic_bool &cancel, QString &error) override;
};

} // namespace Orvo::Zip
