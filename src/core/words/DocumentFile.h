#pragma once

#include <QString>
#include <memory>

class QFileDevice;
class QTextDocument;

namespace Orvo::Words {

/// The file rules of a word-processor document: which names mean plain text, how a file
/// becomes a document (RTF when it is RTF, text otherwise) and how a document is written
/// back without ever leaving a half-written file behind.
class DocumentFile final {
public:
    /// The editor refuses text beyond this many characters.
    static constexpr int MaxLength = 5'000'000;

    /// ".TXT", ".LOG" and ".INI" in any case mean plain text.
    static bool isPlainTextName(const QString &path);
    /// The tab caption of a file: its name without the folder.
    static QString captionOf(const QString &path);

    /// Reads a file into a new document built off-screen, so an editor can take it over in
    /// one step. In plain-text mode, and for files that are not RTF, the content is text.
    /// Null with a message naming the file and the cause when it cannot be shown.
    [[nodiscard]] static std::unique_ptr<QTextDocument> read(const QString &path, bool plainText,
                                                             QString &error);
    /// Writes the document as RTF, or as UTF-8 text in plain-text mode, through a temporary
    /// file renamed over the target only when everything was written.
    [[nodiscard]] static bool write(const QString &path, const QTextDocument &document, bool plainText,
                                    QString &error);
    /// The bytes write() puts in the file: RTF, or UTF-8 text in plain-text mode.
    static QByteArray encode(const QTextDocument &document, bool plainText);
    /// Writes bytes already encoded, as write() does.
    [[nodiscard]] static bool writeBytes(const QString &path, const QByteArray &bytes, QString &error);

    /// The cause of a failed file operation in words the user knows ("No space left on device",
    /// "Permission denied", "Read-only file system"): the system's own text for the error
    /// number the failing call left, where Qt has none better than "Unknown error".
    static QString causeOf(const QFileDevice &file, int systemError);

    /// The number of characters an editor counts for a document (paragraph breaks included).
    static qint64 lengthOf(const QTextDocument &document);
};

} // namespace Orvo::Words
