#include "core/zip/ExtractPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Orvo::Zip {

namespace {

bool inside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

ExtractPath::ExtractPath(const QString &destDir)
    : m_dest(QDir::cleanPath(QDir(destDir).absolutePath())),
      m_canonical(QFileInfo(m_dest).canonicalFilePath())
{
    if (m_canonical.isEmpty())
        m_canonical = m_dest;
}

std::optional<QString> ExtractPath::target(const QString &entryName, bool recreateDirs, QString &reason) const
{
    // Backslashes separate folders in archives made on Windows; treat them so for the checks.
    const QString name = QString(entryName).replace(u'\\', u'/');
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(u'/') || drive.match(name).hasMatch()) {
        reason = QStringLiteral("absolute path");
        return std::nullopt;
    }
    if (name.contains(QChar(0))) {
        reason = QStringLiteral("bad name");
        return std::nullopt;
    }
    QStringList parts;
    for (const QString &part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            reason = QStringLiteral("path leaves the destination folder");
            return std::nullopt;
        }
        if (part != QLatin1String("."))
            parts << part;
    }
    if (parts.isEmpty()) {
        reason = QStringLiteral("empty name");
        return std::nullopt;
    }
    const QString relative = recreateDirs ? parts.join(u'/') : parts.last();
    return m_dest + u'/' + relative;
}

bool ExtractPath::staysInside(const QString &path) const
{
    // The file itself may be a link left by an earlier entry or by anyone: follow it.
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        return !resolved.isEmpty() && inside(resolved, m_canonical); // a dangling link could land anywhere
    }
    // Otherwise the deepest part that exists decides, before any folder is made below it.
    QString probe = QDir::cleanPath(info.absoluteFilePath());
    while (!QFileInfo::exists(probe) && !QFileInfo(probe).isSymLink()) {
        const QString parent = QFileInfo(probe).absolutePath();
        if (parent == probe)
            return false;
        probe = parent;
    }
    const QString resolved = QFileInfo(probe).canonicalFilePath();
    return !resolved.isEmpty() && inside(resolved, m_canonical);
}

bool ExtractPath::linkStaysInside(const QString &linkPath, const QString &linkTarget) const
{
    if (linkTarget.isEmpty() || linkTarget.startsWith(u'/') || linkTarget.contains(u'\\'))
        return false;
    const QString folder = QFileInfo(linkPath).absolutePath();
    const QString landing = QDir::cleanPath(folder + u'/' + linkTarget);
    return inside(landing, m_dest) && landing != m_dest;
}

} // namespace Orvo::Zip
