/*
 * Reads and writes the alias registry INI file through a fresh QSettings on each call, so nothing
 * is cached between calls. Alias entries live in the Aliases group and match without regard to
 * case, while plain values use their key as given. Each write makes the config folder first and
 * ends in writable(), which reports a failed write and narrows the file's permissions.
 */
#include "core/store/AliasRegistry.h"

#include "core/platform/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Orvo::Store {

namespace {
const QString AliasGroup = QStringLiteral("Aliases");

bool writable(const QSettings &ini, QString &error)
{
    // Checked after sync(), so a file that could not be written or parsed is reported under its
    // name.
    if (ini.status() != QSettings::NoError) {
        error = QStringLiteral("Cannot write the alias registry %1").arg(ini.fileName());
        return false;
    }
    // The registry holds the scrambler key: for the owner's eyes only.
    return Platform::PrivateFiles::tighten(ini.fileName(), error);
}
} // namespace

AliasRegistry::AliasRegistry(QString configDir) : m_configDir(std::move(configDir)) {}

QString AliasRegistry::defaultConfigDir()
{
    const QString fromEnv = qEnvironmentVariable("ORVO_CONFIG_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/OrvoOffice");
}

QString AliasRegistry::filePath() const { return m_configDir + QStringLiteral("/aliases.ini"); }

std::optional<QString> AliasRegistry::folderOf(const QString &alias) const
{
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.beginGroup(AliasGroup);
    const QStringList keys = ini.childKeys();
    for (const QString &key : keys) {
        if (key.compare(alias, Qt::CaseInsensitive) == 0) {
            const QString folder = ini.value(key).toString();
            // An entry with an empty folder does not count, and the scan goes on to any other
            // spelling of the same alias.
            if (!folder.isEmpty())
                return folder;
        }
    }
    return std::nullopt;
}

bool AliasRegistry::setFolder(const QString &alias, const QString &folder, QString &error)
{
    if (!Platform::PrivateFiles::makeFolder(m_configDir, error))
        return false;
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.beginGroup(AliasGroup);
    // Every spelling of the alias is removed first, so after the write exactly one entry holds it,
    // under the spelling just given.
    for (const QString &key : ini.childKeys()) {
        if (key.compare(alias, Qt::CaseInsensitive) == 0)
            ini.remove(key);
    }
    // Stored as an absolute path, so a relative folder is resolved against the current working
    // folder at this moment.
    ini.setValue(alias, QDir(folder).absolutePath());
    ini.endGroup();
    ini.sync();
    return writable(ini, error);
}

bool AliasRegistry::remove(const QString &alias, QString &error)
{
    // Without a file there is nothing to forget, and no file is written.
    if (!QFileInfo::exists(filePath()))
        return true;
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.beginGroup(AliasGroup);
    for (const QString &key : ini.childKeys()) {
        if (key.compare(alias, Qt::CaseInsensitive) == 0)
            ini.remove(key);
    }
    ini.endGroup();
    ini.sync();
    return writable(ini, error);
}

QString AliasRegistry::value(const QString &key, const QString &fallback) const
{
    QSettings ini(filePath(), QSettings::IniFormat);
    // Read outside the Aliases group, so a key such as "group/key" reaches its own INI section.
    return ini.value(key, fallback).toString();
}

bool AliasRegistry::setValue(const QString &key, const QString &value, QString &error)
{
    if (!Platform::PrivateFiles::makeFolder(m_configDir, error))
        return false;
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.setValue(key, value);
    ini.sync();
    return writable(ini, error);
}

} // namespace Orvo::Store
