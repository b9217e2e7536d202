#pragma once

#include "core/platform/ValueSource.h"

#include <QString>
#include <optional>

namespace Orvo::Store {

/// The alias registry: a small INI file ("aliases.ini" in the user's config folder, or in
/// $ORVO_CONFIG_DIR) that names the folder behind each database alias. It also keeps the
/// few machine-level values that must not live in the database itself: the scrambler key
/// and the serial port map.
class AliasRegistry final : public Platform::ValueSource {
public:
    explicit AliasRegistry(QString configDir = defaultConfigDir());

    /// $ORVO_CONFIG_DIR when set, otherwise ~/.config/OrvoOffice.
    static QString defaultConfigDir();

    QString configDir() const { return m_configDir; }
    QString filePath() const;

    /// The folder of an alias; alias names are compared without regard to case.
    std::optional<QString> folderOf(const QString &alias) const;
    [[nodiscard]] bool setFolder(const QString &alias, const QString &folder, QString &error);
    /// Forgets an alias; one that is not there is no error.
    [[nodiscard]] bool remove(const QString &alias, QString &error);

    /// A plain value under "group/key"; `fallback` when absent.
    QString value(const QString &key, const QString &fallback = {}) const override;
    [[nodiscard]] bool setValue(const QString &key, const QString &value, QString &error);

private:
    QString m_configDir;
};

} // namespace Orvo::Store
