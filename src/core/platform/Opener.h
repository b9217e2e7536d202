#pragma once

#include <QUrl>

namespace Orvo::Platform {

/// Hands web addresses and files to the desktop's default program.
class Opener {
public:
    virtual ~Opener() = default;
    virtual bool open(const QUrl &url) = 0;
};

/// The desktop's own "open" action.
class DesktopOpener final : public Opener {
public:
    bool open(const QUrl &url) override;
};

} // namespace Orvo::Platform
