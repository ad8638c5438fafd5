/*
 * Reads the three lock keys as named keyboard indicators of the X server, one lookup each; without
 * an X11 connection every state stays off.
 */
#include "lockkeys.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace app {
namespace {

bool NamedIndicator(Display* display, const char* name) {
    // The True argument asks only for an existing atom, so an unknown indicator name gives 0.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0)
        return false;
    int on = 0;
    return XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
}

} // namespace
} // namespace app

LockKeys ReadLockKeys() {
    LockKeys keys;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return keys;
    keys.caps = app::NamedIndicator(display, "Caps Lock");
    keys.num = app::NamedIndicator(display, "Num Lock");
    keys.scroll = app::NamedIndicator(display, "Scroll Lock");
    return keys;
}
