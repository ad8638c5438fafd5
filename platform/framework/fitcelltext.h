#pragma once
// The text-fitting rule of every list and of the Favorites menu: a text that
// does not fit its width (less a margin) is cut and ends in "...", never
// shorter than one character plus "...".

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

// Text widths in one font, remembered: a list repaints the same texts again
// and again.
class CTextWidths {
public:
    explicit CTextWidths(const QFont& font = QFont()) : m_font(font), m_fm(font) {}
    // A different font forgets what was measured.
    void SetFont(const QFont& font);
    int Width(const QString& text);
    const QFontMetrics& Metrics() const { return m_fm; }
    // How many characters of text stay before "..." in room pixels (the
    // width less the margin), remembered; -1 when not yet known.
    qsizetype Kept(const QString& text, int room) const;
    void RememberKept(const QString& text, int room, qsizetype kept);

private:
    QFont m_font;
    QFontMetrics m_fm;
    QHash<QString, int> m_widths;
    QHash<std::pair<QString, int>, qsizetype> m_kept;
};

// Returns text itself when it fits, else a shared buffer holding the
// shortened copy; the buffer is valid until the next call.
const QString& FitCellText(CTextWidths& widths, const QString& text, int width, int margin);
const QString& FitCellText(const QFontMetrics& fm, const QString& text, int width, int margin);
