#pragma once

#include "core/organizer/TransferSummary.h"

#include <QList>
#include <QString>

namespace Orvo::Platform {
class JobControl;
class Prompter;
} // namespace Orvo::Platform

namespace Orvo::Organizer {

/// Brings contacts in from vCard files and takes them out as one vCard 4.0 file. Both run on
/// a BackgroundJob's worker with a database connection of their own on the data folder: an
/// import reads the whole file before anything is stored and stores every row in one
/// transaction, so a fault or a Cancel leaves the book as it was. A card whose name and
/// e-mail are already in the book (or earlier in the file) is skipped or kept as the user
/// answers through the prompter, on the window's thread; nothing is ever merged.
class ContactTransfer final {
public:
    [[nodiscard]] static TransferResult importFile(const QString &dataFolder, const QString &path,
                                                   Platform::Prompter &prompter,
                                                   Platform::JobControl &control);
    /// Writes the contacts with these record numbers (every contact when empty), each with its
    /// dated notes, in last-name order.
    [[nodiscard]] static TransferResult exportFile(const QString &dataFolder, const QString &path,
                                                   const QList<qint64> &recordNumbers,
                                                   Platform::JobControl &control);
};

} // namespace Orvo::Organizer
