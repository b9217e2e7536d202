#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;

namespace Orvo::Install {

/// One file the setup carries: where it goes, how big it is and where its packed bytes lie.
struct PayloadEntry {
    QString group; // the component it belongs to: "Main", "Data", "Dict" or "Engine"
    QString path;  // relative to the group's folder, '/'-separated, never leaving it
    bool executable = false;
    bool shared = false; // a shared file: replaced only by a newer one, and use-counted
    QString version;     // compared for shared files; empty for the others
    QDateTime modified;  // kept on the installed copy, so a later setup can compare dates
    qint64 size = 0;     // unpacked
    qint64 offset = 0;   // of the packed chunks, from the start of the payload
    qint64 packedSize = 0;
};

/// The setup's archive: an index of entries, then each file as zlib-compressed chunks
/// (qCompress), so a file can be unpacked with progress without holding it whole. The
/// archive is appended to the setup program and found through a trailer at its very end.
class Payload final {
public:
    static constexpr qint64 ChunkSize = 256 * 1024;

    /// The archive and its trailer from `entries` (offsets and sizes are filled in here) and
    /// the file each one is read from. False and a message naming the file on a read error.
    [[nodiscard]] static bool write(QIODevice &out, QList<PayloadEntry> entries, const QStringList &sources,
                                    QString &error);

    /// Where the appended archive starts inside `file`, from the trailer at its end.
    static std::optional<qint64> findAppended(QIODevice &file);
    /// True when the file holds more than its own program (an ELF file ends with its section
    /// headers): bytes appended after it that findAppended() does not find are a damaged or
    /// cut-short archive, not a missing one.
    static bool hasBytesAfterProgram(QIODevice &file);

    /// True for a relative path that stays inside its folder: no "..", no leading '/'.
    static bool isSafePath(const QString &path);
};

/// Reads the index of an archive and unpacks its entries from any QIODevice.
class PayloadReader final {
public:
    explicit PayloadReader(QIODevice &in, qint64 start = 0) : m_in(in), m_start(start) {}

    /// Reads the index; refuses a damaged one and an entry whose path leaves its folder.
    [[nodiscard]] bool readIndex(QString &error);
    const QList<PayloadEntry> &entries() const { return m_entries; }

    /// Unpacks one entry chunk by chunk; `take` gets each piece and returns false to stop,
    /// which also makes this return false with an empty `error`.
    [[nodiscard]] bool unpack(const PayloadEntry &entry, const std::function<bool(const QByteArray &)> &take,
                              QString &error);

private:
    QIODevice &m_in;
    qint64 m_start;
    QList<PayloadEntry> m_entries;
};

} // namespace Orvo::Install
