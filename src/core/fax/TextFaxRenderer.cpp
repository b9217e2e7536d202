#include "core/fax/TextFaxRenderer.h"

#include "core/fax/FaxImage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QStringDecoder>

namespace Orvo::Fax {

namespace {
constexpr int UsableWidth = FaxImage::PageWidth - 2 * TextFaxRenderer::LeftMargin;
} // namespace

TextFaxRenderer::TextFaxRenderer()
{
    // A typewriter face near 12 points at 200 dots per inch: 55 lines fill a letter page.
    m_font = QFont(QStringLiteral("Liberation Mono"));
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setFixedPitch(true);
    m_font.setPixelSize(30);
    m_font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(m_font);
    m_lineHeight = (PageHeight - 2 * TopMargin) / LinesPerPage;
    m_ascent = metrics.ascent() + (m_lineHeight - metrics.height()) / 2;
    const int advance = qMax(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_columns = qMax(1, UsableWidth / advance);
}

QStringList TextFaxRenderer::wrap(const QStringList &lines) const
{
    QStringList printed;
    for (QString line : lines) {
        line.replace(QLatin1Char('\t'), QStringLiteral("        "));
        while (line.size() > m_columns) {
            // Break after the last blank that fits, or hard at the margin for a long word.
            int cut = int(line.lastIndexOf(QLatin1Char(' '), m_columns));
            if (cut <= 0)
                cut = m_columns;
            printed << line.left(cut);
            line = line.mid(cut);
            if (line.startsWith(QLatin1Char(' ')))
                line.remove(0, 1);
        }
        printed << line;
    }
    return printed;
}

QList<QImage> TextFaxRenderer::render(const QStringList &lines) const
{
    const QStringList printed = wrap(lines);
    const int pageCount = qMax(1, int((printed.size() + LinesPerPage - 1) / LinesPerPage));
    // The text is drawn in 8-bit grey (the painter cannot draw on one-bit images) and then
    // thresholded; with antialiasing off the grey page holds only black and white.
    QImage canvas(FaxImage::PageWidth, PageHeight, QImage::Format_Grayscale8);
    QList<QImage> pages;
    for (int page = 0; page < pageCount; ++page) {
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(m_font);
            painter.setPen(Qt::black);
            const int first = page * LinesPerPage;
            const int last = qMin(int(printed.size()), first + LinesPerPage);
            for (int index = first; index < last; ++index) {
                const int baseline = TopMargin + (index - first) * m_lineHeight + m_ascent;
                painter.drawText(LeftMargin, baseline, printed.at(index));
            }
        }
        QImage mono = canvas.convertToFormat(QImage::Format_Mono, {qRgb(255, 255, 255), qRgb(0, 0, 0)},
                                             Qt::ThresholdDither);
        mono.setDotsPerMeterX(qRound(FaxImage::DotsPerInchX / 0.0254));
        mono.setDotsPerMeterY(qRound(FaxImage::FineDotsPerInchY / 0.0254));
        pages << mono;
    }
    return pages;
}

bool TextFaxRenderer::readTextFile(const QString &path, QStringList &lines, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QCoreApplication::translate("Fax", "Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return true;
}

} // namespace Orvo::Fax
