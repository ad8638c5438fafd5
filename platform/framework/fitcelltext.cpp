#include "fitcelltext.h"

namespace platform {
namespace {

constexpr qsizetype kMaxRemembered = 50000;

const QString kDots = QStringLiteral("...");
QString s_buffer; // the one result buffer, reused by every painting

// How many characters stay: the longest prefix that fits with "...", at least one.
qsizetype Keep(const QFontMetrics& fm, const QString& text, int room, int dots) {
    for (qsizetype i = text.size() - 1; i >= 1; --i) {
        if (fm.horizontalAdvance(text.left(i)) + dots <= room)
            return i;
    }
    return 1;
}

// The rule itself; whole(text) measures a whole text, keep(text, room, dots)
// finds what stays of a text that does not fit.
template <class Whole, class Kept>
const QString& Fit(Whole whole, Kept kept, const QString& text, int width, int margin) {
    if (text.isEmpty() || whole(text) + margin <= width)
        return text;
    const qsizetype keep = kept(text, width - margin, whole(kDots));
    s_buffer.resize(0);
    s_buffer.append(QStringView(text).left(keep));
    s_buffer.append(kDots);
    return s_buffer;
}

} // namespace
} // namespace platform

void CTextWidths::SetFont(const QFont& font) {
    if (font == m_font)
        return;
    m_font = font;
    m_fm = QFontMetrics(font);
    m_widths.clear();
    m_kept.clear();
}

int CTextWidths::Width(const QString& text) {
    if (auto it = m_widths.constFind(text); it != m_widths.constEnd())
        return *it;
    if (m_widths.size() >= platform::kMaxRemembered)
        m_widths.clear();
    const int w = m_fm.horizontalAdvance(text);
    m_widths.insert(text, w);
    return w;
}

qsizetype CTextWidths::Kept(const QString& text, int room) const {
    return m_kept.value({text, room}, -1);
}

void CTextWidths::RememberKept(const QString& text, int room, qsizetype kept) {
    if (m_kept.size() >= platform::kMaxRemembered)
        m_kept.clear();
    m_kept.insert({text, room}, kept);
}

const QString& FitCellText(CTextWidths& widths, const QString& text, int width, int margin) {
    return platform::Fit([&widths](const QString& t) { return widths.Width(t); },
                         [&widths](const QString& t, int room, int dots) {
                             qsizetype kept = widths.Kept(t, room);
                             if (kept < 0) {
                                 kept = platform::Keep(widths.Metrics(), t, room, dots);
                                 widths.RememberKept(t, room, kept);
                             }
                             return kept;
                         },
                         text, width, margin);
}

const QString& FitCellText(const QFontMetrics& fm, const QString& text, int width, int margin) {
    return platform::Fit(
        [&fm](const QString& t) { return fm.horizontalAdvance(t); },
        [&fm](const QString& t, int room, int dots) { return platform::Keep(fm, t, room, dots); }, text,
        width, margin);
}
