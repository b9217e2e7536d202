#pragma once

#include <optional>

namespace Orvo::Platform {

/// The keyboard's Caps Lock and Num Lock, as the desktop keeps them. Where the desktop lets
/// a program read them (X11 through its keyboard extension) they are shown; where it lets a
/// program set them they can be toggled; elsewhere both answers say no.
class KeyboardLocks {
public:
    enum class Lock { Caps, Num };

    virtual ~KeyboardLocks() = default;
    /// The lock's state; nothing where it cannot be read.
    virtual std::optional<bool> isOn(Lock lock) const = 0;
    /// Sets the lock; false where a program may not.
    virtual bool set(Lock lock, bool on) = 0;
};

/// Where the desktop gives no access to the locks.
class NoKeyboardLocks final : public KeyboardLocks {
public:
    std::optional<bool> isOn(Lock) const override { return std::nullopt; }
    bool set(Lock, bool) override { return false; }
};

} // namespace Orvo::Platform
