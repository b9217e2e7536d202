// libFuzzer target: any bytes given to the RTF reader must either read or be refused with a
// reason, without crashing, hanging or touching memory it does not own.

#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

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
        const QByteArray written = Orvo::Words::RtfWriter::write(document);
        // ORVO_FUZZ_WRITTEN=FILE keeps what the writer made of the input, to read beside it.
        if (const QByteArray keep = qgetenv("ORVO_FUZZ_WRITTEN"); !keep.isEmpty()) {
            if (FILE *out = fopen(keep.constData(), "wb")) {
                fwrite(written.constData(), 1, size_t(written.size()), out);
                fclose(out);
            }
        }
        if (!Orvo::Words::RtfReader::read(written, again, error))
            std::abort();
        if (again.toPlainText() != document.toPlainText() || again.blockCount() != document.blockCount()) {
            if (qEnvironmentVariableIsSet("ORVO_FUZZ_EXPLAIN")) {
                fprintf(stderr, "blocks %d -> %d\n", document.blockCount(), again.blockCount());
                for (const QTextDocument *d : {&document, &again}) {
                    fprintf(stderr, d == &document ? " read:\n" : " re-read:\n");
                    for (QTextBlock block = d->begin(); block.isValid(); block = block.next()) {
                        const QTextTable *table = QTextCursor(block).currentTable();
                        const QTextTableCell cell =
                            table ? table->cellAt(block.position()) : QTextTableCell();
                        fprintf(
                            stderr, "  %s%s\n",
                            table ? qPrintable(QStringLiteral("[%1,%2] ").arg(cell.row()).arg(cell.column()))
                                  : "",
                            block.text().left(40).toUtf8().toPercentEncoding(" ").constData());
                    }
                }
            }
            std::abort();
        }
        const QStringList before = looks(document);
        const QStringList after = looks(again);
        if (after != before) {
            // Running the target on one saved input with ORVO_FUZZ_EXPLAIN=1 names the first
            // character whose look changed, which is where the search for the fault starts.
            if (qEnvironmentVariableIsSet("ORVO_FUZZ_EXPLAIN")) {
                for (qsizetype i = 0; i < qMin(before.size(), after.size()); ++i) {
                    if (before[i] != after[i]) {
                        fprintf(stderr, "look %lld:\n read:    %s\n re-read: %s\n", static_cast<long long>(i),
                                qPrintable(before[i]), qPrintable(after[i]));
                        break;
                    }
                }
            }
            std::abort();
        }
    } else if (error.isEmpty()) {
        std::abort();
    }
    return 0;
}
