#pragma once

#include "core/zip/ZipAdder.h"

struct zip;
struct zip_source;

namespace Orvo::Zip {

/// A file handed to libzip as a source of our own. It compresses the file itself and keeps
/// the result until the end, so the entry is stored instead whenever deflate would not make
/// it smaller (as Info-ZIP does): a file of one byte stays one byte. The compressed bytes
/// are kept in memory up to a limit and beyond it in an unnamed file, which nothing can
/// leave behind. The adder hears which file is read and how far, and a cancel stops the read.
namespace ZipFileSource {

/// A libzip source for `source`, compressed at `level`; large results wait in `spillFolder`.
/// nullptr with libzip's error set on `archive`.
struct zip_source *create(struct zip *archive, const ZipAdder::Source &source, ZipAdder &owner, int level,
                          const QString &spillFolder);

} // namespace ZipFileSource
} // namespace Orvo::Zip
