#include "core/install/InstallLocations.h"

#include "core/store/AliasRegistry.h"

#include <QDir>
#include <QStandardPaths>

namespace Orvo::Install {

QString InstallLocations::userEngineFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/OrvoOffice/Engine");
}

InstallLocations InstallLocations::forUser()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        desktop = QDir::homePath() + QStringLiteral("/Desktop");
    return {userEngineFolder(), Store::AliasRegistry::defaultConfigDir(),
            data + QStringLiteral("/applications"), desktop,
            config + QStringLiteral("/menus/applications-merged")};
}

QString InstallLocations::defaultDestination()
{
    // The program folder also holds the user's documents, mail and faxes: in plain sight in
    // the home folder rather than hidden among the dot folders.
    return QDir::homePath() + QStringLiteral("/Orvo Office");
}

} // namespace Orvo::Install
