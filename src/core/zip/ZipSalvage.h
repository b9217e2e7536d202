#pragma once

#include "core/zip/ZipEvents.h"

#include <QString>

namespace Orvo::Zip {

/// Reads what can still be read of a damaged or cut-off archive: walks its local headers from
/// the start and writes the whole entries found, with a new central directory, to `out` (an
/// empty file of the caller's). Returns the number of entries saved (0 with `error` when
/// none, or with an empty `error` when `steps` stopped it).
int salvageArchive(const QString &damaged, const QString &out, const CopySteps &steps, QString &error);

} // namespace Orvo::Zip
