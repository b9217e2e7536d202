#pragma once

#include <QString>

class QSettings;

namespace Orvo::Words {

struct TTextOptions;

/// The page-setup defaults a user may have saved: values named after the page-setup
/// controls under "Software/<application title>/PageSetupForm/Values" of the current
/// user's settings. The program only reads them; a value that is missing, or that does not
/// read as what it should be, leaves the setting as it was.
class PageSetupDefaults final {
public:
    /// The key the values sit under.
    static QString valuesKey();
    /// The settings file standing in for the current user's registry: "registry.ini" in the
    /// program's config folder.
    static QString settingsFile(const QString &configDir);
    /// Reads the saved values over `options`.
    static void load(const QSettings &settings, TTextOptions &options);
};

} // namespace Orvo::Words
