#pragma once
// The text-fitting rule of every list and of the Favorites menu: a text that
// does not fit its width (less a margin) is cut and ends in "...", never
// shorter than one character plus "...".

#include <QString>

class QFontMetrics;

// Returns text itself when it fits, else a shared buffer holding the
// shortened copy; the buffer is valid until the next call.
const QString& FitCellText(const QFontMetrics& fm, const QString& text, int width, int margin);
