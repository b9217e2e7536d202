#pragma once

#include "core/organizer/TransferSummary.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Orvo::Organizer {

struct Bookmark {
    int line = 0;
    QString name;
    QString url;
    QString category; // the folders it lies in, outermost first, joined by '/'
    QString notes;
};

/// The bookmark file every browser reads and writes (`<!DOCTYPE NETSCAPE-Bookmark-file-1>`,
/// DL lists of DT entries, H3 folders, A links, DD descriptions).
///
/// Folders become categories: a bookmark's category is the path of the folders it lies in,
/// outermost first, joined by '/' ("Work/Projects"), so nested folders stay apart and come
/// back nested on export. The browser's toolbar folder is a place, not a subject, and is left
/// out of the path. A path longer than the category field keeps its innermost folders.
/// Addresses that run code or carry their content inline (javascript:, vbscript:, data:) are
/// refused, as are addresses too long for their field (a cut address leads somewhere else).
class BookmarkFile final {
public:
    struct Widths {
        int name = 60;
        int url = 250;
        int category = 30;
        int notes = 250;
    };

    /// The bookmarks of `data`, read with libxml2's HTML parser, or false with `error`. What
    /// was refused or cut is counted in `summary`.
    [[nodiscard]] static bool read(const QByteArray &data, const Widths &widths, QList<Bookmark> &bookmarks,
                                   TransferSummary &summary, QString &error);
    /// A bookmark file of `bookmarks`, their categories as nested folders.
    static QByteArray write(const QList<Bookmark> &bookmarks);

    /// Whether an address would run code or smuggle content when opened; browsers ignore
    /// spaces and control characters inside the scheme, so those are skipped here too.
    static bool isRefusedAddress(const QString &url);

    static QString refusedLabel();
};

} // namespace Orvo::Organizer
