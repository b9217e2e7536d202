/*
 * Writes and reads multi-page fax image files as TIFF with CCITT Group 3 coding through libtiff.
 * FaxImageWriter opens the file on construction, add() codes each page into its own TIFF
 * directory, and finish() closes the file. The destructor and every failing call remove the file,
 * so an unfinished file is deleted. FaxImage::write wraps the writer for a list of pages, while
 * pageCount, readPage and readAll turn the pages back into one-bit images whose colour 0 is white.
 * incompleteReason reads the mark the writer puts in each page's description.
 */
#include "core/fax/FaxImage.h"

#include <QCoreApplication>
#include <QFile>

#include <tiffio.h>

#include <cstring>
#include <memory>

namespace Orvo::Fax {

namespace {

constexpr double MetresPerInch = 0.0254;

// The mark of an incomplete fax, in the image description every page of the file carries.
constexpr char IncompleteMark[] = "Incomplete fax: ";

// Index 0 white and 1 black matches the files' MINISWHITE photometric, so image bits and file bits
// agree without inverting.
const QList<QRgb> &whiteIsZero()
{
    static const QList<QRgb> table{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    return table;
}

// TiffHandle closes the file when the reading functions return on any path.
struct TiffCloser {
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// libtiff reports through global handlers that print to stderr; the callers get our own
// messages instead, so those handlers stay quiet.
void silentHandler(const char *, const char *, va_list) {}

TiffHandle openTiff(const QString &path, const char *mode)
{
    // The static initialiser installs the silent handlers once, before the first file is opened.
    static const bool quiet = [] {
        TIFFSetErrorHandler(silentHandler);
        TIFFSetWarningHandler(silentHandler);
        return true;
    }();
    (void)quiet;
    return TiffHandle(TIFFOpen(QFile::encodeName(path).constData(), mode));
}

// With no resolution set the page counts as fine; otherwise the rounded dpi is compared with the
// midpoint of standard and fine, e.g. 3850 dots per metre gives round(97.79) = 98 dpi.
int dotsPerInchY(const QImage &page)
{
    const int dpm = page.dotsPerMeterY();
    if (dpm <= 0)
        return FaxImage::FineDotsPerInchY;
    const int dpi = qRound(dpm * MetresPerInch);
    return dpi < (FaxImage::StandardDotsPerInchY + FaxImage::FineDotsPerInchY) / 2
        ? FaxImage::StandardDotsPerInchY
        : FaxImage::FineDotsPerInchY;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QImage FaxImage::blankPage(int height)
{
    // fill(0) makes the page all white through the colour table; the width is fixed and only the
    // height varies.
    QImage page(PageWidth, height, QImage::Format_Mono);
    page.setColorTable(whiteIsZero());
    page.fill(0);
    page.setDotsPerMeterX(qRound(DotsPerInchX / MetresPerInch));
    page.setDotsPerMeterY(qRound(FineDotsPerInchY / MetresPerInch));
    return page;
}

bool FaxImage::write(const QString &path, const QList<QImage> &pages, QString *error,
                     const QString &incompleteReason)
{
    // The page count goes to the writer, so each page's PAGENUMBER tag carries the total; the
    // first failing page ends the write.
    FaxImageWriter writer(path, int(pages.size()), incompleteReason);
    for (const QImage &page : pages) {
        if (!writer.add(page, error))
            return false;
    }
    return writer.finish(error);
}

FaxImageWriter::FaxImageWriter(const QString &path, int pageCount, const QString &incompleteReason)
    : m_path(path), m_pageCount(pageCount), m_tiff(openTiff(path, "w").release())
{
    // With a reason such as "caller hung up", every page's description reads "Incomplete fax:
    // caller hung up".
    if (!incompleteReason.isEmpty())
        m_description = QByteArray(IncompleteMark) + incompleteReason.toUtf8();
}

FaxImageWriter::~FaxImageWriter()
{
    if (m_tiff) {
        TIFFClose(m_tiff);
        // A writer destroyed before a successful finish() still holds the file, which is removed.
        QFile::remove(m_path);
    }
}

bool FaxImageWriter::fail(QString *error, const QString &text)
{
    // m_failed keeps every later add() and finish() failing, so a failed writer never produces a
    // file.
    m_failed = true;
    if (m_tiff) {
        TIFFClose(m_tiff);
        m_tiff = nullptr;
    }
    QFile::remove(m_path);
    setError(error, text);
    return false;
}

bool FaxImageWriter::add(const QImage &source, QString *error)
{
    const QString cannotWrite = QCoreApplication::translate("Fax", "Cannot write %1").arg(m_path);
    if (m_failed || !m_tiff)
        return fail(error, cannotWrite);
    // Pages count from 1 in the message: an empty page after two written ones is reported as "Page
    // 3 is empty".
    if (source.isNull())
        return fail(error, QCoreApplication::translate("Fax", "Page %1 is empty").arg(m_written + 1));
    // Colour 0 white, one bit a pixel: the bits go to the file as they are.
    const QImage page = source.format() == QImage::Format_Mono && source.colorTable() == whiteIsZero()
        ? source
        : source.convertToFormat(QImage::Format_Mono, whiteIsZero(), Qt::ThresholdDither);
    TIFF *t = m_tiff;
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(page.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(page.height()));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_CCITTFAX3));
    TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, uint32_t(0)); // 1-D coding, no fill bits
    // Each page's coding ends with RTC, the fax end-of-page mark. TIFF Class F leaves it
    // out, but efax reads a page's codes up to RTC and not by the strip's length: without
    // it efax sends the file's directory after the page as rows of noise.
    TIFFSetField(t, TIFFTAG_FAXMODE, FAXMODE_CLASSIC);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE));
    TIFFSetField(t, TIFFTAG_FILLORDER, uint16_t(FILLORDER_LSB2MSB));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(t, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(t, TIFFTAG_XRESOLUTION, float(FaxImage::DotsPerInchX));
    // The vertical resolution comes from the source page's dots per metre, snapped to standard or
    // fine.
    TIFFSetField(t, TIFFTAG_YRESOLUTION, float(dotsPerInchY(source)));
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(page.height()));
    // The page number is zero-based and paired with the total given to the constructor.
    TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(m_written), static_cast<uint16_t>(m_pageCount));
    TIFFSetField(t, TIFFTAG_SOFTWARE, "Orvo Office");
    if (!m_description.isEmpty())
        TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, m_description.constData());
    // The whole page is one strip, coded in one call when the image's rows have no padding.
    // The coder only reads the rows, so the image's own bits are handed over without a copy.
    const tmsize_t rowBytes = TIFFScanlineSize(t);
    // QImage pads each row to 32 bits, so a 1728-pixel row (216 bytes) has no padding and goes in
    // one call; other widths are written row by row.
    if (rowBytes == page.bytesPerLine()) {
        auto *bits = const_cast<uchar *>(page.constBits());
        if (TIFFWriteEncodedStrip(t, 0, bits, rowBytes * page.height()) < 0)
            return fail(error, cannotWrite);
    } else {
        for (int row = 0; row < page.height(); ++row) {
            auto *line = const_cast<uchar *>(page.constScanLine(row));
            if (TIFFWriteScanline(t, line, static_cast<uint32_t>(row), 0) < 0)
                return fail(error, cannotWrite);
        }
    }
    // Writing the directory closes this page, and the next add() starts a new one.
    if (!TIFFWriteDirectory(t))
        return fail(error, cannotWrite);
    ++m_written;
    return true;
}

bool FaxImageWriter::finish(QString *error)
{
    if (m_failed || !m_tiff)
        return fail(error, QCoreApplication::translate("Fax", "Cannot write %1").arg(m_path));
    // A writer finished with no pages fails and removes its file.
    if (m_written == 0)
        return fail(error, QCoreApplication::translate("Fax", "A fax needs at least one page"));
    TIFFClose(m_tiff);
    m_tiff = nullptr;
    return true;
}

int FaxImage::pageCount(const QString &path)
{
    if (!QFile::exists(path))
        return -1;
    TiffHandle tiff = openTiff(path, "r");
    if (!tiff)
        return -1;
    // The result is -1 for a missing or unopenable file, or when any page is not one bit deep or
    // has no width; otherwise it is the number of directories.
    int count = 0;
    do {
        uint16_t bits = 0;
        uint32_t width = 0;
        TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
        if (bits != 1 || width == 0)
            return -1;
        ++count;
    } while (TIFFReadDirectory(tiff.get()));
    return count;
}

QString FaxImage::incompleteReason(const QString &path)
{
    if (!QFile::exists(path))
        return {};
    TiffHandle tiff = openTiff(path, "r");
    const char *description = nullptr;
    // The description is read from the first page only; the writer puts the same text on every
    // page.
    if (!tiff || !TIFFGetField(tiff.get(), TIFFTAG_IMAGEDESCRIPTION, &description) || !description)
        return {};
    const QByteArray text(description);
    // sizeof counts the terminating zero, hence the -1 to skip just the mark.
    return text.startsWith(IncompleteMark) ? QString::fromUtf8(text.mid(int(sizeof IncompleteMark) - 1))
                                           : QString();
}

QImage FaxImage::readPage(const QString &path, int index, QString *error)
{
    const QString unreadable = QCoreApplication::translate("Fax", "%1 is not a readable fax image").arg(path);
    TiffHandle tiff = openTiff(path, "r");
    // The index is zero-based; an index past the last page makes TIFFSetDirectory fail.
    if (!tiff || index < 0 || !TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(index))) {
        setError(error, unreadable);
        return {};
    }
    TIFF *t = tiff.get();
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 0;
    uint16_t samples = 0;
    // If the file lacks these tags, the page is read as white-is-zero and at fine resolution.
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    float yResolution = FineDotsPerInchY;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(t, TIFFTAG_YRESOLUTION, &yResolution);
    // Sizes are checked before the image is allocated, so an absurd header gives an error, not a
    // huge allocation.
    if (bits != 1 || samples != 1 || width == 0 || height == 0 || width > 10000 || height > 100000) {
        setError(error, unreadable);
        return {};
    }
    QImage page(static_cast<int>(width), static_cast<int>(height), QImage::Format_Mono);
    if (page.isNull()) {
        setError(error, unreadable);
        return {};
    }
    page.setColorTable(whiteIsZero());
    const bool invert = photometric == PHOTOMETRIC_MINISBLACK;
    const tmsize_t lineBytes = TIFFScanlineSize(t);
    // TIFFReadScanline writes lineBytes into the image row, so a file row longer than the image's
    // is refused.
    if (lineBytes <= 0 || lineBytes > page.bytesPerLine()) {
        setError(error, unreadable);
        return {};
    }
    for (uint32_t row = 0; row < height; ++row) {
        uchar *line = page.scanLine(static_cast<int>(row));
        if (TIFFReadScanline(t, line, row, 0) < 0) {
            setError(error, unreadable);
            return {};
        }
        // A MINISBLACK file stores black as 0; inverting its bytes fits the white-is-zero table,
        // and the row padding is left as it is.
        if (invert) {
            for (tmsize_t i = 0; i < lineBytes; ++i)
                line[i] = static_cast<uchar>(~line[i]);
        }
    }
    page.setDotsPerMeterX(qRound(DotsPerInchX / MetresPerInch));
    // A missing or zero resolution falls back to fine.
    page.setDotsPerMeterY(qRound((yResolution > 0 ? yResolution : FineDotsPerInchY) / MetresPerInch));
    return page;
}

QList<QImage> FaxImage::readAll(const QString &path, QString *error)
{
    // pageCount() checks every page's depth and width first; readPage() then opens the file again
    // for each page, and the first unreadable page empties the whole result.
    const int count = pageCount(path);
    if (count <= 0) {
        setError(error, QCoreApplication::translate("Fax", "%1 is not a readable fax image").arg(path));
        return {};
    }
    QList<QImage> pages;
    for (int index = 0; index < count; ++index) {
        QImage page = readPage(path, index, error);
        if (page.isNull())
            return {};
        pages << page;
    }
    return pages;
}

} // namespace Orvo::Fax
