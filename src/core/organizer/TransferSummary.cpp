/*
 * Reads an import file whole under a size limit, and builds the text that reports what an import
 * refused, left out or shortened. TransferSummary keeps, for each refusal label, the file lines it
 * was found on, and prints the labels in the order they first came up. Left-out and shortened
 * values are only counted, in QMaps that print in key order.
 */
#include "core/organizer/TransferSummary.h"

#include "core/platform/BackgroundJob.h"

#include <QFile>
#include <QFileInfo>

#include <QStringList>

namespace Orvo::Organizer {

std::optional<QByteArray> readImportFile(const QString &path, qint64 maxBytes, Platform::JobControl &control,
                                         QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    // The size is checked before reading; the limit is shown in whole megabytes, rounded down
    // (5242880 bytes shows as 5).
    if (file.size() > maxBytes) {
        error = QStringLiteral("the file is larger than %1 MB").arg(maxBytes >> 20);
        return std::nullopt;
    }
    // Progress is reported once, before the single readAll().
    control.progress(0, file.size(), QStringLiteral("Reading %1").arg(QFileInfo(path).fileName()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    return data;
}

namespace {

QString tally(const QMap<QString, int> &counts)
{
    QStringList parts;
    // QMap iterates in key order, so "ADR 2, BDAY 1" prints alphabetically whatever the order of
    // counting.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral(", "));
}

/// "line 12", "lines 12, 40 and 7 more": enough to find them without a list as long as the file.
QString linesOf(const QList<int> &lines)
{
    constexpr int Shown = 5;
    QStringList numbers;
    for (int i = 0; i < lines.size() && i < Shown; ++i)
        numbers << QString::number(lines.at(i));
    QString text = (lines.size() == 1 ? QStringLiteral("line ") : QStringLiteral("lines "))
        + numbers.join(QStringLiteral(", "));
    if (lines.size() > Shown)
        text += QStringLiteral(" and %1 more").arg(lines.size() - Shown);
    return text;
}

} // namespace

void TransferSummary::count(const QString &label, int line)
{
    // m_order holds each label once, in the order it was first counted.
    if (!m_counted.contains(label))
        m_order << label;
    m_counted[label] << line;
}

QString TransferSummary::text(const QString &head) const
{
    QStringList lines{head};
    for (const QString &label : m_order) {
        const QList<int> &where = m_counted[label];
        lines << QStringLiteral("%1: %2 (%3).").arg(label).arg(where.size()).arg(linesOf(where));
    }
    if (!m_leftOut.isEmpty())
        lines << QStringLiteral("Not imported, no field holds them: %1.").arg(tally(m_leftOut));
    if (!m_shortened.isEmpty())
        lines << QStringLiteral("Shortened to fit their field: %1.").arg(tally(m_shortened));
    // The lines are joined with CR LF.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace Orvo::Organizer
