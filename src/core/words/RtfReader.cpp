#include "core/words/RtfReader.h"

#include "core/words/PageSetup.h"
#include "core/words/RtfDocumentBuilder.h"
#include "core/words/RtfFormats.h"
#include "core/words/RtfParser.h"

#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace Orvo::Words {

bool RtfReader::looksLikeRtf(const QByteArray &head)
{
    qsizetype i = 0;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
        ++i;
    return QByteArrayView(head).sliced(i).startsWith("{\\rtf");
}

bool RtfReader::read(const QByteArray &rtf, QTextDocument &document, QString &error)
{
    if (!looksLikeRtf(rtf)) {
        document.clear(); // like every failed read: no leftovers that could pass for the file
        error = u"The file is not an RTF document: it does not start with {\\rtf."_s;
        return false;
    }
    qsizetype start = 0;
    while (rtf[start] != '{')
        ++start;
    // Undo history of a freshly loaded file is useless and would double the cost of building it.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    PageSetup::detachFrom(document);
    document.setProperty(RtfFormats::HeaderFooterGroups, QVariant());
    bool ok = false;
    {
        RtfDocumentBuilder builder(document);
        RtfParser parser(QByteArrayView(rtf).sliced(start), builder);
        ok = parser.run(error);
    }
    if (!ok) {
        document.clear(); // half a document must not pass for the file
        PageSetup::detachFrom(document);
        document.setProperty(RtfFormats::HeaderFooterGroups, QVariant());
    }
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return ok;
}

} // namespace Orvo::Words
