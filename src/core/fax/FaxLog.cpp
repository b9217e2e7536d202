/*
 * Appends one dated line to the history file per call, reopening the file in append mode each
 * time.
 */
#include "core/fax/FaxLog.h"

#include "core/platform/Clock.h"

#include <QFile>
#include <QLocale>

namespace Orvo::Fax {

bool FaxLog::add(const QString &text) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    // Newlines become spaces so each entry stays a single line.
    QString single = text;
    single.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = QLocale::c().toString(m_clock.now(), QStringLiteral("MM/dd/yyyy hh:mm:ss"))
        + QStringLiteral("  ") + single + QLatin1Char('\n');
    return file.write(line.toUtf8()) > 0;
}

} // namespace Orvo::Fax
