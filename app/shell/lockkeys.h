#pragma once
// The states of the keyboard's three lock keys, for the status bar's CAP, NUM and SCRL panes. On
// X11 they are the keyboard's indicators; elsewhere (offscreen, Wayland) they are not known and read
// as off.

struct LockKeys {
    bool caps = false;
    bool num = false;
    bool scroll = false;
    bool operator==(const LockKeys&) const = default;
};

LockKeys ReadLockKeys();
