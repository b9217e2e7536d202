#pragma once

#include <QString>

namespace Orvo::Zip {

/// Reads what can still be read of a damaged or cut-off archive: walks its local headers from
/// the start and writes the whole entries found, with a new central directory, to `out`.
/// Returns the number of entries saved (0 with `error` when none).
int salvageArchive(const QString &damaged, const QString &out, QString &error);

} // namespace Orvo::Zip
