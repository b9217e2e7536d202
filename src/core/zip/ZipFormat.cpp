/*
 * Turns zip entries into the texts of the list's columns and the log, and orders entry lists.
 * savingPercent serves both the Rate column and the ByRate sort, so the shown value and the order
 * agree. The remaining functions stand alone: naming new archives, the DOS 8.3 form of a stored
 * name, the method-number lookup and a locale size text.
 */
#include "core/zip/ZipFormat.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace Orvo::Zip::ZipFormat {

int savingPercent(qint64 size, qint64 compressedSize)
{
    if (size <= 0)
        return 0;
    // Rounds half away from zero, and grows negative when the entry got bigger. Example: 1000
    // bytes zipped to 333 gives 66.7, so 67; 100 bytes zipped to 150 gives -50.
    return int(std::lround(double(size - compressedSize) * 100.0 / double(size)));
}

namespace {

QString timeText(const QTime &time)
{
    // "hh:mmam/pm": a twelve-hour clock with a lower-case suffix and no blank before it.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2%3")
        .arg(hour12, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

} // namespace

QString columnText(const ZipEntry &entry, Column column)
{
    switch (column) {
    case Column::FileName: {
        // Marks follow the name in a fixed order: encrypted with a comment gives "a.txt+$".
        QString text = entry.fileName;
        if (entry.encrypted)
            text += u'+';
        if (!entry.comment.isEmpty())
            text += u'$';
        return text;
    }
    case Column::Date:
        // rightJustified pads to the width but does not cut longer text, so a size above eight
        // digits widens its cell.
        return entry.modified.date().toString(QStringLiteral("MM/dd/yy")).rightJustified(8);
    case Column::Time:
        return timeText(entry.modified.time()).rightJustified(7);
    case Column::Size:
        return QString::number(entry.size).rightJustified(8);
    case Column::Zipped:
        return QString::number(entry.compressedSize).rightJustified(8);
    case Column::Rate:
        // The number is padded to three places before the percent sign: -5 gives " -5%".
        return QString::number(savingPercent(entry.size, entry.compressedSize)).rightJustified(3) + u'%';
    case Column::Path:
        return entry.path;
    case Column::Disk:
        return QString::number(entry.disk);
    }
    // Reached only for a value outside the enum.
    return {};
}

bool leftAligned(Column column)
{
    return column == Column::FileName || column == Column::Path || column == Column::Disk;
}

void sort(QList<ZipEntry> &entries, SortMode mode)
{
    const auto byText = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive); };
    const auto less = [mode, byText](const ZipEntry &a, const ZipEntry &b) {
        int order = 0;
        switch (mode) {
        case SortMode::ByName:
            order = byText(a.fullName, b.fullName);
            break;
        case SortMode::ByFileName:
            order = byText(a.fileName, b.fileName);
            break;
        case SortMode::ByDirectoryName:
            order = byText(a.path, b.path);
            if (order == 0)
                order = byText(a.fileName, b.fileName);
            break;
        case SortMode::ByDate:
            order = a.modified < b.modified ? -1 : (b.modified < a.modified ? 1 : 0);
            break;
        case SortMode::ByCompressedSize:
            order = a.compressedSize < b.compressedSize ? -1 : (a.compressedSize > b.compressedSize ? 1 : 0);
            break;
        case SortMode::ByUnCompressedSize:
            order = a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
            break;
        case SortMode::ByRate: {
            const int ra = savingPercent(a.size, a.compressedSize);
            const int rb = savingPercent(b.size, b.compressedSize);
            order = ra < rb ? -1 : (ra > rb ? 1 : 0);
            break;
        }
        }
        // Ties fall back to the full name, case-insensitive; entries still equal keep their input
        // order because the sort is stable.
        if (order == 0)
            order = byText(a.fullName, b.fullName);
        return order < 0;
    };
    std::stable_sort(entries.begin(), entries.end(), less);
}

QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString newArchiveName(const QString &chosen)
{
    const QFileInfo info(chosen);
    // QFileInfo's suffix is the text after the last dot: "report.ZIP" is kept as it is,
    // "data.tar.gz" becomes "data.tar.zip", and "notes" becomes "notes.zip".
    if (info.suffix().toUpper() == QLatin1String("ZIP"))
        return chosen;
    const QString base =
        info.suffix().isEmpty() ? chosen : chosen.left(chosen.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".zip");
}

QString dos83Name(const QString &storedName)
{
    const auto shorten = [](const QString &component) {
        QString cleaned;
        for (const QChar c : component) {
            // ASCII letters, digits and the listed marks are kept in upper case, blanks are
            // dropped, and any other character becomes '_'.
            if (c.unicode() < 128 && (c.isLetterOrNumber() || QStringLiteral("._-$~!#%&{}()@^'").contains(c)))
                cleaned += c.toUpper();
            else if (c != u' ')
                cleaned += u'_';
        }
        // Only the last dot splits the extension; dots before it are removed. Example: "My Long
        // File.html" gives "MYLONGFI.HTM", and "a.b.c" gives "AB.C".
        const int dot = cleaned.lastIndexOf(u'.');
        QString base = dot < 0 ? cleaned : cleaned.left(dot);
        QString ext = dot < 0 ? QString() : cleaned.mid(dot + 1);
        base.remove(u'.');
        base = base.left(8);
        ext = ext.left(3);
        // A name that starts with its only dot, such as ".profile", has no base and becomes
        // "_.PRO".
        if (base.isEmpty())
            base = QStringLiteral("_");
        return ext.isEmpty() ? base : base + u'.' + ext;
    };
    QStringList parts = storedName.split(u'/');
    for (QString &part : parts) {
        // Empty parts from a leading, trailing or doubled slash stay empty, so "dir/" comes back
        // as "DIR/".
        if (!part.isEmpty())
            part = shorten(part);
    }
    return parts.join(u'/');
}

QString methodText(int method)
{
    switch (method) {
    case 0:
        return QStringLiteral("Stored");
    case 1:
        return QStringLiteral("Shrunk");
    case 2:
    case 3:
    case 4:
    case 5:
        // Methods 2 to 5 name their reduction factor: 2 gives "Reduced1", 5 gives "Reduced4".
        return QStringLiteral("Reduced") + QString::number(method - 1);
    case 6:
        return QStringLiteral("Imploded");
    case 8:
        return QStringLiteral("Deflated");
    case 9:
        return QStringLiteral("Deflate64");
    case 12:
        return QStringLiteral("BZip2");
    case 14:
        return QStringLiteral("LZMA");
    case 95:
        return QStringLiteral("XZ");
    case 98:
        return QStringLiteral("PPMd");
    case 99:
        return QStringLiteral("AES");
    default:
        return QStringLiteral("Method ") + QString::number(method);
    }
}

} // namespace Orvo::Zip::ZipFormat
