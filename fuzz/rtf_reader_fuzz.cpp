// libFuzzer target: any bytes given to the RTF reader must either read or be refused with a
// reason, without crashing, hanging or touching memory it does not own.

#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    QString error;
    if (Orvo::Words::RtfReader::read(rtf, document, error)) {
        // What we read must survive being written and read again, text and paragraphs alike.
        QTextDocument again;
        if (!Orvo::Words::RtfReader::read(Orvo::Words::RtfWriter::write(document), again, error))
            std::abort();
        if (again.toPlainText() != document.toPlainText() || again.blockCount() != document.blockCount())
            std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }
    return 0;
}
