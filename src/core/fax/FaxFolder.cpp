/*
 * Static helpers for the fax folders: they list the ".APF" files with size and modification time,
 * make and number fax file names, format the date column and pick the row to select after a
 * delete.
 */
#include "core/fax/FaxFolder.h"

#include "core/platform/DateTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace Orvo::Fax {

QList<FaxFolder::Entry> FaxFolder::list(const QString &folder)
{
    QList<Entry> entries;
    const QDir dir(folder);
    // The filter is case-sensitive, so only upper-case ".APF" matches; hidden and system files are
    // included, and QDir does no sorting because the list is sorted below, ignoring case.
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*") + QLatin1String(Extension)},
                          QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive, QDir::NoSort);
    for (const QFileInfo &file : files)
        entries.append({file.fileName(), file.size(), file.lastModified()});
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

QString FaxFolder::dateText(const QDateTime &when)
{
    // Twelve-hour clock with a lower-case marker, whatever the user's locale.
    return Platform::DateTexts().dateTime(when, Platform::DateTexts::Place::Stamp);
}

QString FaxFolder::faxNameFor(const QString &name)
{
    const QString trimmed = name.trimmed();
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the first character: "report.tif" gives "report.APF", "notes" gives
    // "notes.APF", and ".cfg" keeps its dot, giving ".cfg.APF".
    const QString stem = dot > 0 ? trimmed.left(dot) : trimmed;
    return stem + QLatin1String(Extension);
}

std::optional<QString> FaxFolder::nextReceivedName(const QString &folder)
{
    const QDir dir(folder);
    // Numbers are tried from 1 up and the first gap is reused: with FAX0001.APF and FAX0003.APF
    // present the result is FAX0002.APF.
    for (int number = 1; number <= 9999; ++number) {
        const QString name =
            QStringLiteral("FAX%1%2").arg(number, 4, 10, QLatin1Char('0')).arg(QLatin1String(Extension));
        if (!dir.exists(name))
            return name;
    }
    return std::nullopt;
}

int FaxFolder::rowAfterDelete(int countBefore, int removed)
{
    // With 5 rows, deleting row 4 selects row 3 and deleting row 1 selects row 1, the row that
    // moved up; deleting the only row selects none.
    const int remaining = countBefore - 1;
    if (remaining <= 0)
        return -1;
    return removed >= remaining ? remaining - 1 : removed;
}

} // namespace Orvo::Fax
