#include "fitcelltext.h"

#include <QFontMetrics>

const QString& FitCellText(const QFontMetrics& fm, const QString& text, int width, int margin) {
    static QString s_buffer; // one result buffer, reused by every painting
    static const QString kDots = QStringLiteral("...");
    const qsizetype n = text.size();
    if (n == 0 || fm.horizontalAdvance(text) + margin <= width)
        return text;
    const int dots = fm.horizontalAdvance(kDots);
    qsizetype keep = 1;
    for (qsizetype i = n - 1; i >= 1; --i) {
        if (fm.horizontalAdvance(text.left(i)) + margin + dots <= width) {
            keep = i;
            break;
        }
    }
    s_buffer.resize(0);
    s_buffer.append(QStringView(text).left(keep));
    s_buffer.append(kDots);
    return s_buffer;
}
