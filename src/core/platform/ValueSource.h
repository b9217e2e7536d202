#pragma once

#include <QString>

namespace Orvo::Platform {

/// Named values kept by a layer above the platform (the alias registry), read by platform
/// services such as the port map without knowing where they are stored.
class ValueSource {
public:
    virtual ~ValueSource() = default;
    virtual QString value(const QString &key, const QString &fallback = {}) const = 0;
};

} // namespace Orvo::Platform
