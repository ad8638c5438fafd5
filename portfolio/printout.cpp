#include "printout.h"

#include <QFontMetrics>
#include <QPainter>

int CPrintout::Paint(QPainter& painter, const QRect& page, const std::function<bool()>& newPage) const {
    QFont body = painter.font();
    body.setPointSize(9);
    QFont bold = body;
    bold.setBold(true);
    QFont title = bold;
    title.setPointSize(14);

    painter.setFont(body);
    const int line = QFontMetrics(body, painter.device()).lineSpacing() + 2;
    const int columns = int(m_headings.size());
    const int width = columns ? page.width() / columns : page.width();

    int pages = 1;
    int y = page.top();
    auto drawRow = [&](const QStringList& texts, const QFont& font) {
        painter.setFont(font);
        for (int c = 0; c < columns && c < texts.size(); ++c) {
            const QRect cell(page.left() + c * width + 2, y, width - 4, line);
            const bool right = c < int(m_alignRight.size()) && m_alignRight[size_t(c)];
            painter.drawText(cell, int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                             painter.fontMetrics().elidedText(texts[c], Qt::ElideRight, cell.width()));
        }
        y += line;
    };
    auto header = [&] {
        painter.setFont(title);
        const int titleHeight = QFontMetrics(title, painter.device()).lineSpacing();
        painter.drawText(QRect(page.left(), y, page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         m_strTitle);
        y += titleHeight + line / 2;
        drawRow(m_headings, bold);
        painter.drawLine(page.left(), y, page.right(), y);
        y += 2;
    };
    // Room for one more line, else a new page with the heading again.
    auto room = [&](bool withHeader) {
        if (y + line <= page.bottom())
            return true;
        if (!newPage())
            return false;
        ++pages;
        y = page.top();
        if (withHeader)
            header();
        return true;
    };

    header();
    for (const QStringList& row : m_rows) {
        if (!room(true))
            return pages;
        drawRow(row, body);
    }
    y += line / 2;
    for (const auto& [label, amount] : m_totals) {
        if (!room(false))
            return pages;
        painter.setFont(bold);
        painter.drawText(QRect(page.left() + 2, y, width * 2, line), Qt::AlignLeft | Qt::AlignVCenter, label);
        painter.setFont(body);
        painter.drawText(QRect(page.left() + 2 * width, y, width - 4, line),
                         Qt::AlignRight | Qt::AlignVCenter, amount);
        y += line;
    }
    return pages;
}
