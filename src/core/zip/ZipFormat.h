#pragma once

#include "core/zip/ZipTypes.h"

#include <QList>

namespace Orvo::Zip {

/// The texts the zip window and its log show, and the orders of its list.
namespace ZipFormat {

/// The saving in whole percent: 0 for an empty entry, otherwise rounded to the nearest.
int savingPercent(qint64 size, qint64 compressedSize);

/// The columns of one list row, in the header's order.
enum class Column { FileName, Date, Time, Size, Zipped, Rate, Path, Disk };
QString columnText(const ZipEntry &entry, Column column);
/// True for the columns drawn from the left edge of their section.
bool leftAligned(Column column);

void sort(QList<ZipEntry> &entries, SortMode mode);

/// An archive's size as a user reads sizes: "512 bytes", "7.2 MB".
QString sizeText(qint64 bytes);

/// The name a new archive gets: any extension other than ".zip" (in any case) becomes ".zip".
QString newArchiveName(const QString &chosen);
/// A stored name cut to DOS 8.3 form, component by component.
QString dos83Name(const QString &storedName);
/// The compression method's name, as the log shows it.
QString methodText(int method);

} // namespace ZipFormat
} // namespace Orvo::Zip
