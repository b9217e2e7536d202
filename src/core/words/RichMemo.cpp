/*
 * Converts a memo's text to a QTextDocument and back. RTF is read with RtfReader and written with
 * RtfWriter, both carried as Latin-1 bytes. A memo that does not read as RTF becomes plain text,
 * with line breaks added into long unbroken runs.
 */
#include "core/words/RichMemo.h"

#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"

#include <QTextDocument>

namespace Orvo::Words {

std::unique_ptr<QTextDocument> RichMemo::toDocument(const QString &memo, QString *damage)
{
    auto document = std::make_unique<QTextDocument>();
    // The writer escapes every character above 127, so the memo is RTF's own bytes.
    const QByteArray bytes = memo.toLatin1();
    QString error;
    const bool rtf = RtfReader::looksLikeRtf(bytes.left(64));
    if (rtf && RtfReader::read(bytes, *document, error))
        return document;
    // If the head looked like RTF but the read failed, the reader's error text follows the note.
    if (rtf && damage)
        *damage = QStringLiteral("This document is damaged: its stored text is shown without formatting.\n")
            + error;
    document->setPlainText(withBreakPoints(memo));
    document->setModified(false);
    return document;
}

QString RichMemo::fromDocument(const QTextDocument &document)
{
    return QString::fromLatin1(RtfWriter::write(document));
}

QString RichMemo::withBreakPoints(const QString &text)
{
    QString result;
    result.reserve(text.size() + text.size() / LongestRun);
    int run = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c.isSpace()) {
            run = 0;
        } else if (run == LongestRun) {
            result += QLatin1Char('\n');
            run = 1;
        } else {
            ++run;
        }
        result += c;
    }
    return result;
}

} // namespace Orvo::Words
