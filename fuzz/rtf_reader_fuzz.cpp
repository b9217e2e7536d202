// libFuzzer target: any bytes given to the RTF reader must either read or be refused with a
// reason, without crashing, hanging or touching memory it does not own.

#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <QTextList>

#include <QTextBlock>

#include <cstdlib>

namespace {
/// One line per character: what it looks like and how its paragraph is laid out.
QStringList looks(const QTextDocument &document)
{
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString paragraph =
            QString::number(int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask))
            + (block.textList() ? QString::number(int(block.textList()->format().style())) : QString());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // The writer names the document's default font where a run names none.
            QStringList families = f.fontFamilies().toStringList();
            if (families.isEmpty())
                families << document.defaultFont().family();
            const qreal size =
                f.fontPointSize() > 0 ? f.fontPointSize() : document.defaultFont().pointSizeF();
            const QString look = paragraph + QLatin1Char('|') + families.first() + QLatin1Char('|')
                + QString::number(size) + QLatin1Char('|')
                + QString::number(f.fontWeight() >= QFont::DemiBold) + QString::number(f.fontItalic())
                + QString::number(f.fontUnderline()) + QString::number(f.fontStrikeOut()) + QLatin1Char('|')
                + (f.foreground().style() != Qt::NoBrush ? f.foreground().color().name() : QString())
                + QLatin1Char('|')
                + (f.background().style() != Qt::NoBrush ? f.background().color().name() : QString());
            for (qsizetype i = 0; i < it.fragment().length(); ++i)
                out << look;
        }
        out << paragraph;
    }
    return out;
}
} // namespace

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
        if (looks(again) != looks(document))
            std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }
    return 0;
}
