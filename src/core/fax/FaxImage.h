#pragma once

#include <QImage>
#include <QList>
#include <QString>

struct tiff;

namespace Orvo::Fax {

/// Fax image files (".APF"): TIFF Class F with an end-of-page mark on each page (which efax
/// needs), one page per directory, 1-D Group 3 coding (the only coding efax and efix read),
/// 1728 pixels wide. Pages travel as one-bit images whose colour 0 is white; the vertical
/// resolution rides on the image's dots per metre, so a page received at standard resolution
/// keeps its shape when it is written again.
class FaxImage final {
public:
    static constexpr int PageWidth = 1728;
    static constexpr int DotsPerInchX = 204;
    static constexpr int FineDotsPerInchY = 196;
    static constexpr int StandardDotsPerInchY = 98;

    /// An empty page (all white) of the given height at fine resolution.
    static QImage blankPage(int height);
    /// Writes `pages` into one file at `path`, replacing it. False with `error` set when a
    /// page is empty or the file cannot be written; a failed write leaves no file behind.
    /// A fax that lacks pages carries `incompleteReason` ("The sending fax machine hung up
    /// after page 1") in the file, for whoever opens it later.
    static bool write(const QString &path, const QList<QImage> &pages, QString *error = nullptr,
                      const QString &incompleteReason = {});
    /// Why the fax in `path` is incomplete, or an empty text for a whole fax (and for a file
    /// that cannot be read).
    static QString incompleteReason(const QString &path);

    /// The number of pages, or -1 when the file is missing or not a one-bit fax image.
    static int pageCount(const QString &path);
    /// One page (0 for the first) as a one-bit image with colour 0 white; a null image with
    /// `error` set when the file or the page cannot be read or its coding is broken.
    static QImage readPage(const QString &path, int index, QString *error = nullptr);
    /// Every page of the file; empty with `error` set when any page fails to decode.
    static QList<QImage> readAll(const QString &path, QString *error = nullptr);
};

/// Writes a fax image file a page at a time, so pages made one after another need not all be
/// held at once. A file that was not finished is removed.
class FaxImageWriter final {
public:
    /// Starts `path`, replacing it, for a fax of `pageCount` pages; an incomplete fax says why
    /// in `incompleteReason`.
    FaxImageWriter(const QString &path, int pageCount, const QString &incompleteReason = {});
    ~FaxImageWriter();
    FaxImageWriter(const FaxImageWriter &) = delete;
    FaxImageWriter &operator=(const FaxImageWriter &) = delete;

    /// Adds the next page; false with `error` set when the page is empty or cannot be written.
    bool add(const QImage &page, QString *error = nullptr);
    /// Closes the file; false (and no file) when it held no page or a page failed.
    bool finish(QString *error = nullptr);

private:
    bool fail(QString *error, const QString &text);

    QString m_path;
    int m_pageCount = 0;
    QByteArray m_description;
    int m_written = 0;
    bool m_failed = false;
    ::tiff *m_tiff = nullptr;
};

} // namespace Orvo::Fax
