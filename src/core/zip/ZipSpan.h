#pragma once

#include "core/zip/ZipEvents.h"

#include <QList>
#include <QString>

namespace Orvo::Zip {

/// Split sets in the PKWARE format ("Span Disks"): name.z01, name.z02, ..., name.zip, where
/// the first volume starts with the split signature and the central directory records name
/// each entry's volume and its offset inside that volume. libzip neither writes nor reads
/// them, so an archive is written whole and then cut, and a set is joined before reading.
namespace ZipSpan {

/// True when the archive's end record says it is the last volume of a split set.
bool isSplitSet(const QString &path);

/// The name of volume `disk` (from 0) of the set whose last volume is `lastVolume`.
QString volumeName(const QString &lastVolume, int disk, int diskCount);
/// The extension of volume `disk` when it is not the last: ".z01", ".z02"...
QString volumeSuffix(int disk);
/// How many volumes the archive `path` says it has: 0 when there is no such file, 1 for a
/// plain archive (or a file that is not one).
int diskCount(const QString &path);

/// Cuts the plain archive `path` into volumes of at most `volumeSize` bytes (the end record
/// is kept whole in the last one), written under `nameOf(disk, diskCount)`; `path` itself is
/// left as it is. An archive that fits in one volume is not cut and nothing is written.
/// Returns the number of volumes, or 0 with `error` (empty when `steps` stopped it).
int split(const QString &path, qint64 volumeSize, const std::function<QString(int, int)> &nameOf,
          const CopySteps &steps, QString &error);

/// Joins the set ending in `lastVolume` into the plain archive `joinedPath`, an empty file of
/// the caller's; missing volumes are asked for through `questions`. `disks` receives the
/// volume of each entry, in the order of the central directory. False with `error` (empty
/// when the user or `steps` stopped).
bool join(const QString &lastVolume, const QString &joinedPath, ZipQuestions &questions, QList<int> &disks,
          const CopySteps &steps, QString &error);

/// The volume size of a set: the size of its first volume.
qint64 volumeSize(const QString &lastVolume);

} // namespace ZipSpan
} // namespace Orvo::Zip
