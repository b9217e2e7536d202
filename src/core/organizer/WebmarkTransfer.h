#pragma once

#include "core/organizer/TransferSummary.h"

#include <QString>

namespace Orvo::Platform {
class JobControl;
}

namespace Orvo::Organizer {

/// Brings webmarks in from a browser's bookmark file and takes them all out as one. Like the
/// contacts' transfer it runs on a BackgroundJob's worker with a connection of its own, reads
/// the whole file first and stores every row in one transaction, so a fault or a Cancel leaves
/// the list as it was.
class WebmarkTransfer final {
public:
    [[nodiscard]] static TransferResult importFile(const QString &dataFolder, const QString &path,
                                                   Platform::JobControl &control);
    /// Every webmark, by category and then name.
    [[nodiscard]] static TransferResult exportFile(const QString &dataFolder, const QString &path,
                                                   Platform::JobControl &control);
};

} // namespace Orvo::Organizer
