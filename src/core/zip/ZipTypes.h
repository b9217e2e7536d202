#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Orvo::Zip {

/// One entry of an archive's directory, as the window lists it.
struct ZipEntry {
    qint64 index = -1;  // position in the archive's own directory
    QString fullName;   // stored path and file name, '/' separated
    QString fileName;   // the part after the last '/'
    QString path;       // the part up to and with the last '/'
    QDateTime modified; // local time, as the DOS date and time in the archive
    qint64 size = 0;    // uncompressed
    qint64 compressedSize = 0;
    QString method; // "Deflated", "Stored"...
    bool encrypted = false;
    QString comment;
    int disk = 0; // the volume a split set keeps the entry on, from 0
    bool isFolder() const { return fullName.endsWith(u'/'); }
};

/// The orders the list can be shown in; the header's sections choose among them.
enum class SortMode {
    ByName,
    ByFileName,
    ByDirectoryName,
    ByDate,
    ByCompressedSize,
    ByUnCompressedSize,
    ByRate
};

enum class ZipAction { Update, Replace, Freshen };
enum class OverwriteMode { Prompt, Always, Never };
/// Traditional encryption is what every unzip reads; AES-256 is stronger but some tools lack it.
enum class Encryption { Traditional, Aes256 };

/// Where an open archive lives, as the work on it needs to know.
struct ArchiveFiles {
    QString path;          // the archive (a split set's last volume)
    QString readPath;      // the plain archive libzip reads: the archive, or a set's joined copy
    qint64 volumeSize = 0; // above 0 for a split set
    bool salvaged = false; // read from what a damaged file still held
};

/// What an add needs, copied out of the add-files dialog before the work starts.
struct AddRequest {
    QString archive;
    QString readPath;        // the plain archive holding the entries so far, when not the archive itself
    bool newArchive = false; // replaces any file of the archive's name rather than adding to it
    QStringList files;       // full paths, folders, or wildcards with or without a folder
    QString rootDir;         // the folder of wildcards without one, and of relative names
    bool recurse = false;
    bool storePaths = false;
    bool relativePaths = false;
    bool store83Names = false;
    QString password;
    Encryption encryption = Encryption::Traditional;
    ZipAction action = ZipAction::Update;
    qint64 spanVolumeSize = 0; // above 0: written as a split set of volumes of this size
    int level = 9;
};

/// What an extraction needs, copied out of the extract dialog.
struct ExtractRequest {
    QString archive; // the file libzip reads (a split set's joined copy)
    QString destDir;
    bool doAll = true;
    QStringList files; // full entry names or wildcards, when not doAll
    OverwriteMode overwrite = OverwriteMode::Prompt;
    bool recreateDirs = true;
    bool retainAttributes = true;
    QString password;
};

/// How an operation ended.
struct ZipOutcome {
    int count = 0; // files zipped, unzipped or removed
    bool cancelled = false;
    bool written = false; // the archive on disk was replaced by a changed one
    QString error;        // empty unless the platform failed ("Cannot write x.zip: ...")
    QString password;     // the password last used, which the window keeps for the next run
};

} // namespace Orvo::Zip
