#pragma once
// A window as wide as its caption: the window manager cuts a caption wider than its window
// ("Impor...tions"), so a dialog's layout gets room for its caption's text, its icon and buttons.

class QWidget;

// The caption's text in the desktop's font and the room of the icon and three buttons beside it.
int CaptionWidth(const QWidget* window);
// Widens window's layout (a box or a grid, as message boxes have) to CaptionWidth.
void KeepCaptionWhole(QWidget* window);
