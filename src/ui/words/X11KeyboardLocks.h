#pragma once

#include "core/platform/KeyboardLocks.h"

namespace Orvo::Ui {

/// Caps Lock and Num Lock of the X server's keyboard, read and set through its keyboard
/// extension as locked modifiers. On any other windowing system (offscreen, Wayland) the
/// locks can neither be read nor set.
class X11KeyboardLocks final : public Platform::KeyboardLocks {
public:
    X11KeyboardLocks();

    std::optional<bool> isOn(Lock lock) const override;
    bool set(Lock lock, bool on) override;

private:
    unsigned int maskOf(Lock lock) const;

    void *m_display = nullptr; // the application's own X connection, when it has one
};

} // namespace Orvo::Ui
