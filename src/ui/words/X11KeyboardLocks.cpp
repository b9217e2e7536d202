#include "ui/words/X11KeyboardLocks.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// The X headers come last: they define macros (None, Bool, Status) that Qt's names clash with.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace Orvo::Ui {

namespace {

Display *display(void *handle) { return static_cast<Display *>(handle); }

} // namespace

X11KeyboardLocks::X11KeyboardLocks()
{
#if QT_CONFIG(xcb)
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        int opcode = 0, event = 0, error = 0;
        int major = XkbMajorVersion, minor = XkbMinorVersion;
        if (x11->display() && XkbQueryExtension(x11->display(), &opcode, &event, &error, &major, &minor))
            m_display = x11->display();
    }
#endif
}

unsigned int X11KeyboardLocks::maskOf(Lock lock) const
{
    // Caps Lock is the Lock modifier everywhere; Num Lock is whichever modifier the keymap
    // binds its key to (Mod2 on most).
    return lock == Lock::Caps ? LockMask : XkbKeysymToModifiers(display(m_display), XK_Num_Lock);
}

std::optional<bool> X11KeyboardLocks::isOn(Lock lock) const
{
    if (!m_display)
        return std::nullopt;
    const unsigned int mask = maskOf(lock);
    XkbStateRec state{};
    if (mask == 0 || XkbGetState(display(m_display), XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    return (state.locked_mods & mask) != 0;
}

bool X11KeyboardLocks::set(Lock lock, bool on)
{
    if (!m_display)
        return false;
    const unsigned int mask = maskOf(lock);
    if (mask == 0 || !XkbLockModifiers(display(m_display), XkbUseCoreKbd, mask, on ? mask : 0))
        return false;
    XSync(display(m_display), False);
    return true;
}

} // namespace Orvo::Ui
