#include "core/words/RichMemo.h"

#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"

#include <QTextDocument>

namespace Orvo::Words {

std::unique_ptr<QTextDocument> RichMemo::toDocument(const QString &memo)
{
    auto document = std::make_unique<QTextDocument>();
    // The writer escapes every character above 127, so the memo is RTF's own bytes.
    const QByteArray bytes = memo.toLatin1();
    QString error;
    if (!RtfReader::looksLikeRtf(bytes.left(64)) || !RtfReader::read(bytes, *document, error))
        document->setPlainText(memo);
    return document;
}

QString RichMemo::fromDocument(const QTextDocument &document)
{
    return QString::fromLatin1(RtfWriter::write(document));
}

} // namespace Orvo::Words
