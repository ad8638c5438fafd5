#pragma once
// Text that reads on its background, on light and dark desktops alike: the contrast of two colours
// as the web's accessibility guidelines measure it, and shades of a colour that reach 4.5:1 against a
// background while keeping its hue (a gain stays green, a loss red, an alarm its colour).

#include <QColor>

// The least contrast of body text.
inline constexpr double kReadableContrast = 4.5;

// Relative luminance, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& colour);
// (lighter + 0.05) / (darker + 0.05), 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// A background on which light text reads better than dark.
bool IsDarkBackground(const QColor& background);

// text itself when it reaches `least` against background; else the nearest shade of it that does,
// darker on a light background and lighter on a dark one.
QColor ReadableOn(const QColor& text, const QColor& background, double least = kReadableContrast);

// The fill of a coloured row (an alarm) under text of textColour: the colour itself on a light list,
// a dark shade of it on a dark list, so the list's own light text reads on it.
QColor RowShadeFor(const QColor& fill, const QColor& listBackground, const QColor& textColour);
