// Fax image files and the text-to-fax renderer, read back by us and by efix.
#include "core/fax/FaxImage.h"
#include "core/fax/TextFaxRenderer.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvo::Fax;

namespace {

// Sums pixelIndex over the area, which counts black pixels only when index 1 is black and index 0
// white, as on the renderer's mono pages. Both edges of the QRect are inclusive, so QRect(0, 0,
// 10, 2) visits 20 pixels, and the area has to lie inside the page.
int blackPixels(const QImage &page, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += page.pixelIndex(x, y);
    return count;
}

// Reads a binary PBM ("P4") as efix writes it: 1 is black.
QImage readPbm(const QString &path)
{
    // An unreadable file gives a null image, which the efix test reports together with efix's
    // messages.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray all = file.readAll();
    QList<QByteArray> fields;
    qsizetype pos = 0;
    // Collects the three header fields (magic, width, height), skipping whitespace and any '#'
    // comment up to its newline.
    while (fields.size() < 3 && pos < all.size()) {
        while (pos < all.size() && QChar::isSpace(uchar(all[pos])))
            ++pos;
        if (all[pos] == '#') {
            while (pos < all.size() && all[pos] != '\n')
                ++pos;
            continue;
        }
        const qsizetype start = pos;
        while (pos < all.size() && !QChar::isSpace(uchar(all[pos])))
            ++pos;
        fields << all.mid(start, pos - start);
    }
    // Steps over the single whitespace byte that ends the header, so pos lands on the first raster
    // byte.
    ++pos;
    if (fields.size() < 3 || fields[0] != "P4")
        return {};
    const int width = fields[1].toInt();
    const int height = fields[2].toInt();
    QImage image(width, height, QImage::Format_Mono);
    // Index 1 is black, as in PBM, with the same table as the rendered pages, so a decoded page
    // can be compared to a rendered one with ==.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Each PBM row is padded to whole bytes: a width of 10 takes 2 bytes and a width of 16 also
    // takes 2.
    const int rowBytes = (width + 7) / 8;
    // Copies row by row because QImage scan lines are padded to 32 bits, unlike PBM rows; the loop
    // stops early when the data runs out.
    for (int y = 0; y < height && pos + rowBytes <= all.size(); ++y, pos += rowBytes)
        memcpy(image.scanLine(y), all.constData() + pos, size_t(rowBytes));
    return image;
}

} // namespace

// One instance runs every test function in turn, so all of them share the one temporary directory
// and each uses its own file name in it.
class TestFaxImage final : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so a directory that could not be created fails each test at
    // once instead of failing later in a file write.
    void init() { QVERIFY(m_dir.isValid()); }

    void pagesFollowTheLineCount_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        // Even empty text yields one page, which the test then checks is blank.
        QTest::newRow("empty text: one blank page") << 0 << 1;
        QTest::newRow("one line") << 1 << 1;
        // The rows assume 55 lines per page: 55 fill one page, 56 spill one line onto a second,
        // and 150 make 55 + 55 + 40, three pages.
        QTest::newRow("a full page") << 55 << 1;
        QTest::newRow("one line over") << 56 << 2;
        QTest::newRow("three pages") << 150 << 3;
    }
    void pagesFollowTheLineCount()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("Line %1").arg(i + 1);
        const QList<QImage> rendered = TextFaxRenderer().render(text);
        QCOMPARE(rendered.size(), pages);
        for (const QImage &page : rendered) {
            QCOMPARE(page.width(), FaxImage::PageWidth);
            QCOMPARE(page.format(), QImage::Format_Mono);
            QCOMPARE(page.color(0), qRgb(255, 255, 255)); // 0 is white, as fax files expect
        }
        // Only the empty case has a known content, a page with no black pixel.
        if (lines == 0)
            QCOMPARE(blackPixels(rendered.first(), rendered.first().rect()), 0);
    }

    // The page is drawn from glyph bitmaps copied as bits; it must show exactly what painting
    // the lines with the fax font gives, wherever a line sits and whatever it holds.
    void pagesShowWhatThePainterDraws_data()
    {
        QTest::addColumn<QStringList>("text");
        QString ascii;
        // Runs over 0x21 to 0x7e, the 94 visible ASCII characters, which the row splits into lines
        // of 80 and 14.
        for (char16_t c = 0x21; c < 0x7f; ++c)
            ascii += QChar(c);
        QStringList full;
        // Fills every line of a page with descenders, tall brackets and wide letters, so the first
        // and last lines show whether glyphs are clipped at the page edges.
        for (int i = 0; i < TextFaxRenderer::LinesPerPage; ++i)
            full << QStringLiteral("%1 gjpqy_|}{ WMW The quick brown fox jumps over the lazy dog").arg(i);
        QTest::newRow("printable ASCII") << QStringList{ascii.left(80), ascii.mid(80)};
        QTest::newRow("accents and symbols") << QStringList{QStringLiteral(
            "\u00c9t\u00e9 \u00c5ngstr\u00f6m \u00d1and\u00fa \u00a7 \u00b6 \u00bd \u00a9 \u20ac")};
        QTest::newRow("a combining mark") << QStringList{QStringLiteral("Cafe\u0301 au lait")};
        QTest::newRow("another script")
            << QStringList{QStringLiteral("Fax \u6771\u4eac \u0391\u0392\u0393 ok")};
        QTest::newRow("tab and blanks") << QStringList{QStringLiteral("\tindented   and   spaced  ")};
        QTest::newRow("top and bottom line of a full page") << full;
    }
    void pagesShowWhatThePainterDraws()
    {
        QFETCH(QStringList, text);
        const TextFaxRenderer renderer;
        // Wraps first so the reference draws the same lines the renderer will; the text has to fit
        // on one page for a single-image comparison.
        const QStringList printed = renderer.wrap(text);
        QVERIFY(printed.size() <= TextFaxRenderer::LinesPerPage);
        // Builds the reference the plain way: a white page, the renderer's own font and baselines,
        // and black text.
        QImage canvas(FaxImage::PageWidth, TextFaxRenderer::PageHeight, QImage::Format_Grayscale8);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            // With antialiasing off every painted pixel is pure black or white, so thresholding to
            // mono loses nothing.
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(renderer.font());
            painter.setPen(Qt::black);
            for (int line = 0; line < printed.size(); ++line)
                painter.drawText(TextFaxRenderer::LeftMargin, renderer.baseline(line), printed.at(line));
        }
        // ThresholdDither maps each gray value straight to black or white, with no dither pattern
        // that the renderer could not match.
        const QImage expected = canvas.convertToFormat(
            QImage::Format_Mono, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, Qt::ThresholdDither);
        const QList<QImage> pages = renderer.render(text);
        QCOMPARE(pages.size(), 1);
        // Without this, a renderer that drew nothing would still match if painting also drew
        // nothing.
        QVERIFY(blackPixels(expected, expected.rect()) > 0);
        // QImage equality covers size, format, color table and every pixel.
        QCOMPARE(pages.first(), expected);
    }

    void longLinesWrapWithoutLosingCharacters()
    {
        const TextFaxRenderer renderer;
        QVERIFY(renderer.columns() >= 70);
        // "fax" 60 times with 59 blanks between them, 239 characters, which need several lines at
        // any width this test allows.
        const QString words = QStringLiteral("fax ").repeated(60).trimmed();
        // With c columns the run is 2c + 5 characters and splits into c, c and 5, so the last
        // three wrapped lines are exactly the run; 80 columns give 80, 80 and 5.
        const QString unbroken = QStringLiteral("x").repeated(renderer.columns() * 2 + 5);
        const QStringList wrapped = renderer.wrap({words, unbroken});
        QVERIFY(wrapped.size() >= 5);
        for (const QString &line : wrapped)
            QVERIFY2(line.size() <= renderer.columns(), qPrintable(line));
        // Every character arrives: the unbroken run split at the margin, the words at blanks.
        QCOMPARE(wrapped.mid(wrapped.size() - 3).join(QString()), unbroken);
        // Joining with one blank gives back the words only if each break drops exactly the single
        // blank it falls on.
        QCOMPARE(wrapped.mid(0, wrapped.size() - 3).join(QStringLiteral(" ")), words);
    }

    void textLandsInsideTheMargins()
    {
        const QList<QImage> pages = TextFaxRenderer().render({QStringLiteral("MMMMMMMMMM")});
        const QImage &page = pages.first();
        // The left margin strip, from top to bottom, must hold no black pixel.
        QCOMPARE(blackPixels(page, QRect(0, 0, TextFaxRenderer::LeftMargin, page.height())), 0);
        // The one line of M's must put plenty of ink near the top, just right of the margin.
        QVERIFY(blackPixels(page, QRect(TextFaxRenderer::LeftMargin, 0, 400, 60)) > 100);
        // With a single line of text everything from row 100 down stays white.
        QCOMPARE(blackPixels(page, QRect(0, 100, page.width(), page.height() - 100)), 0);
    }

    void writtenFilesReadBackPixelForPixel()
    {
        // 70 lines make two pages, 55 and 15.
        const QList<QImage> pages = TextFaxRenderer().render(lines(70));
        const QString path = m_dir.filePath(QStringLiteral("two.APF"));
        QString error;
        QVERIFY2(FaxImage::write(path, pages, &error), qPrintable(error));
        QCOMPARE(FaxImage::pageCount(path), 2);
        const QList<QImage> read = FaxImage::readAll(path, &error);
        QCOMPARE(read.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(read.at(i), pages.at(i));
        // Converts dots per metre to dots per inch (0.0254 m to the inch) and rounds, so the
        // file's vertical resolution must come back as the fine resolution.
        QCOMPARE(qRound(read.first().dotsPerMeterY() * 0.0254), FaxImage::FineDotsPerInchY);
    }

    void efixReadsEveryPage()
    {
        // The check against an outside decoder only runs where efix is on the PATH.
        const QString efix = QStandardPaths::findExecutable(QStringLiteral("efix"));
        if (efix.isEmpty())
            QSKIP("efix is not installed");
        // 120 lines make three pages: 55, 55 and 10.
        const QList<QImage> pages = TextFaxRenderer().render(lines(120));
        const QString path = m_dir.filePath(QStringLiteral("three.APF"));
        QVERIFY(FaxImage::write(path, pages));
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        // Asks efix for PBM output with each page in page.N.pbm in the temporary directory; the
        // loop below expects N to start at 1.
        process.start(efix,
                      {QStringLiteral("-o"), QStringLiteral("pbm"), QStringLiteral("-n"),
                       QStringLiteral("page.%d.pbm"), path});
        // waitForFinished returns false after 30 seconds, which fails the test before the exit
        // code is checked.
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        // Every page ends with the end-of-page mark: efax, sending, reads a page up to it.
        const QString messages = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(!messages.contains(QLatin1String("before RTC")), qPrintable(messages));
        for (int i = 0; i < pages.size(); ++i) {
            const QImage decoded = readPbm(m_dir.filePath(QStringLiteral("page.%1.pbm").arg(i + 1)));
            QVERIFY2(!decoded.isNull(), qPrintable(messages));
            QCOMPARE(decoded.width(), FaxImage::PageWidth);
            QCOMPARE(decoded.height(), pages.at(i).height());
            QCOMPARE(decoded, pages.at(i));
        }
        // A fourth page file would mean efix found more pages than were written.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("page.4.pbm"))));
    }

    void filesThatAreNotFaxesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("this is not a fax\n");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the bytes hold zeros; from a plain C string the QByteArray
        // would end at the first zero byte.
        QTest::newRow("tiff header only") << QByteArray("II*\0\x08\0\0\0", 8);
    }
    void filesThatAreNotFaxesAreRefused()
    {
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(QStringLiteral("bad.APF"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // -1 is how pageCount refuses a file, set apart from a count of zero pages.
        QCOMPARE(FaxImage::pageCount(path), -1);
        QString error;
        QVERIFY(FaxImage::readPage(path, 0, &error).isNull());
        // The error message has to name the file that was refused.
        QVERIFY(error.contains(path));
        QVERIFY(FaxImage::readAll(path).isEmpty());
    }

    void aFailedWriteLeavesNoFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("broken.APF"));
        QString error;
        // The second page is a null image, so the write fails even though the first page is a
        // valid blank page.
        QVERIFY(!FaxImage::write(path, {FaxImage::blankPage(100), QImage()}, &error));
        QVERIFY(!error.isEmpty());
        // The failed write must remove or never create the file, not leave a partial one.
        QVERIFY(!QFile::exists(path));
    }

private:
    // Numbers each line so that every line differs and wrapped or lost lines would show.
    static QStringList lines(int count)
    {
        QStringList text;
        for (int i = 0; i < count; ++i)
            text << QStringLiteral("%1 The quick brown fox jumps over the lazy dog.").arg(i + 1);
        return text;
    }

    // Created with the test object and removed with it, so the files from all test functions stay
    // until the run ends.
    QTemporaryDir m_dir;
};

// Builds the main function that creates one TestFaxImage and runs every private slot as a test.
QTEST_MAIN(TestFaxImage)
#include "tst_faximage.moc"
