#pragma once
// Window placement kept between runs: the placement record as the text of
// ten unsigned 32-bit numbers (flags, show state, minimized x y, maximized
// x y, normal left top right bottom) under key + " Position", and the show
// state under key + " Maximize", in the section "Settings". The main window
// uses the key "Window"; a document window its document's path.

#include <QString>

#include <cstdint>

class CProfile;
class QWidget;

constexpr std::uint32_t SW_HIDE = 0;
constexpr std::uint32_t SW_SHOWNORMAL = 1;
constexpr std::uint32_t SW_SHOWMINIMIZED = 2;
constexpr std::uint32_t SW_SHOWMAXIMIZED = 3;
constexpr std::uint32_t WPF_SETMINPOSITION = 1;
constexpr std::uint32_t WPF_RESTORETOMAXIMIZED = 2;

struct WINDOWPLACEMENT {
    std::uint32_t flags = 0;
    std::uint32_t showCmd = SW_SHOWNORMAL;
    std::int32_t minX = -1, minY = -1;
    std::int32_t maxX = -1, maxY = -1;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    bool operator==(const WINDOWPLACEMENT&) const = default;
};

// "%lu %lu ...": every number as its unsigned 32-bit value, so -4 is 4294967292.
QString FormatWindowPlacement(const WINDOWPLACEMENT& wp);
// Reads the ten numbers (blanks skipped, an optional "-", "0x" hex or
// decimal digits, 32-bit wrap-around, a missing number is 0), keeps the low
// 16 bits of the first two and sets the flags to WPF_SETMINPOSITION.
WINDOWPLACEMENT ParseWindowPlacement(const QString& text);

// The placement of a top-level window or of a document window in its MDI area.
WINDOWPLACEMENT GetWindowPlacement(const QWidget* window);
// Applies a placement; SW_HIDE only moves and sizes the window.
void SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& wp);

void SaveWindowPlacement(CProfile& profile, const QWidget* window, const QString& key);
// Does nothing when no placement was saved under key (the text is "*").
// hidden: the window is placed but not shown (the main window, which start-up
// shows afterwards). Returns whether a placement was applied.
bool RestoreWindowPlacement(CProfile& profile, QWidget* window, const QString& key, bool hidden);
// The show state written beside the placement, or -1 when none.
int ReadSavedShowState(const CProfile& profile, const QString& key);
