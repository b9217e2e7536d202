/*
 * Loads documents from disk as RTF or text, and saves them as RTF or UTF-8 text. read() picks the
 * format from the caller's plainText flag and from the file's opening bytes. It enforces MaxLength
 * at several stages and returns the document with undo enabled and marked unmodified. write()
 * encodes through encode() and hands the bytes to writeBytes, which goes through QSaveFile. Errors
 * come back as a user-facing message in `error`, with a false or null result.
 */
#include "core/words/DocumentFile.h"

#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>

#include <cerrno>
#include <cstring>

namespace Orvo::Words {

namespace {

QString nameOf(const QString &path) { return QFileInfo(path).fileName(); }

// Text files come as UTF-8 from this system and as 8-bit text from older ones; bytes that
// are not valid UTF-8 are read as Latin-1 rather than shown as replacement marks.
QString decodeText(const QByteArray &bytes)
{
    // The decoder is stateless, and hasError reflects the whole buffer. A single invalid sequence
    // anywhere sends every byte through Latin-1 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

} // namespace

bool DocumentFile::isPlainTextName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    // The suffix compare ignores case, so "NOTES.TXT" counts as plain text.
    for (const char *plain : {"txt", "log", "ini"}) {
        if (suffix.compare(QLatin1String(plain), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString DocumentFile::captionOf(const QString &path) { return nameOf(path); }

qint64 DocumentFile::lengthOf(const QTextDocument &document)
{
    // characterCount includes the final paragraph separator, so an empty document yields 0.
    return qMax(0, document.characterCount() - 1);
}

std::unique_ptr<QTextDocument> DocumentFile::read(const QString &path, bool plainText, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open %1: %2").arg(nameOf(path), file.errorString());
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read %1: %2").arg(nameOf(path), file.errorString());
        return nullptr;
    }
    // One message serves the three length checks below.
    const QString tooLong =
        QStringLiteral("Cannot open %1: it holds more than 5,000,000 characters.").arg(nameOf(path));

    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false); // loading is not an edit the user can undo
    // Only the first 64 bytes are sniffed. A caller passing plainText = true reads even an RTF
    // file as its raw text.
    if (!plainText && RtfReader::looksLikeRtf(bytes.left(64))) {
        QString cause;
        if (!RtfReader::read(bytes, *document, cause)) {
            error = QStringLiteral("Cannot open %1: %2").arg(nameOf(path), cause);
            return nullptr;
        }
    } else {
        // A NUL byte marks the file as binary, and it is refused rather than shown.
        if (bytes.contains('\0')) {
            error =
                QStringLiteral("Cannot open %1: it is neither a text nor an RTF document.").arg(nameOf(path));
            return nullptr;
        }
        // No encoding needs more than four bytes a character: a larger file is too long
        // before it is decoded.
        if (bytes.size() > qint64(MaxLength) * 4) {
            error = tooLong;
            return nullptr;
        }
        const QString text = decodeText(bytes);
        // size() counts UTF-16 units, so a character outside the Basic Multilingual Plane counts
        // as two.
        if (text.size() > MaxLength) {
            error = tooLong;
            return nullptr;
        }
        document->setPlainText(text);
    }
    // This check also covers RTF, whose length is known only after parsing.
    if (lengthOf(*document) > MaxLength) {
        error = tooLong;
        return nullptr;
    }
    // Undo is enabled only after content is in, so the load never sits on the undo stack.
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    return document;
}

QString DocumentFile::causeOf(const QFileDevice &file, int systemError)
{
    const QString qtText = file.errorString();
    // Qt's text is replaced by the system's message only when an errno was captured and Qt's text
    // says nothing specific.
    if (systemError != 0 && (qtText.isEmpty() || qtText.contains(QLatin1String("Unknown error"))))
        return QString::fromLocal8Bit(std::strerror(systemError));
    return qtText;
}

bool DocumentFile::write(const QString &path, const QTextDocument &document, bool plainText, QString &error)
{
    return writeBytes(path, encode(document, plainText), error);
}

QByteArray DocumentFile::encode(const QTextDocument &document, bool plainText)
{
    // Plain text is always written as UTF-8, even when it was read as Latin-1.
    return plainText ? document.toPlainText().toUtf8() : RtfWriter::write(document);
}

bool DocumentFile::writeBytes(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    // errno is cleared before each step so that causeOf never reports a value left over from an
    // earlier call.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Cannot save %1: %2").arg(nameOf(path), causeOf(file, errno));
        return false;
    }
    errno = 0;
    // QSaveFile writes to a temporary file that only commit() moves into place. After a failed
    // write or commit, cancelWriting discards the temporary file and the existing file at `path`
    // stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const int cause = errno; // before cancelling, which makes calls of its own
        error = QStringLiteral("Cannot save %1: %2").arg(nameOf(path), causeOf(file, cause));
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace Orvo::Words
