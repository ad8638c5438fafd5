#include "printout.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace portfolio {
namespace {

constexpr qreal kBodyPoints = 9.0;
constexpr qreal kSmallestPoints = 4.0;

} // namespace
} // namespace portfolio

CPrintout::Layout CPrintout::MakeLayout(QPaintDevice* device, const QRect& page, const QFont& base) const {
    Layout out;
    const int columns = int(m_headings.size());
    qreal points = portfolio::kBodyPoints;
    for (;;) {
        out.body = base;
        out.body.setPointSizeF(points);
        out.bold = out.body;
        out.bold.setBold(true);
        out.title = out.bold;
        out.title.setPointSizeF(points * 14.0 / portfolio::kBodyPoints);
        const QFontMetrics body(out.body, device);
        const QFontMetrics bold(out.bold, device);
        out.line = body.lineSpacing() + 2;
        out.pad = qMax(1, body.averageCharWidth() / 2);

        std::vector<int> widths(size_t(columns), 0);
        for (int c = 0; c < columns; ++c) {
            int widest = bold.horizontalAdvance(m_headings[c]);
            for (const QStringList& row : m_rows) {
                if (c < row.size())
                    widest = qMax(widest, body.horizontalAdvance(row[c]));
            }
            widths[size_t(c)] = widest + 2 * out.pad + 1; // 1: the text's fraction of a pixel
        }
        const int total = std::accumulate(widths.begin(), widths.end(), 0);
        if (total <= page.width() || points <= portfolio::kSmallestPoints) {
            // The room left over (none when even the smallest type is too wide:
            // then the columns share the page and long texts are shortened).
            const int spare = page.width() - total;
            out.cells.clear();
            int x = page.left();
            for (int c = 0; c < columns; ++c) {
                int w = widths[size_t(c)];
                if (spare >= 0)
                    w += spare / columns + (c < spare % columns ? 1 : 0);
                else
                    w = int(qint64(w) * page.width() / qMax(1, total));
                out.cells.push_back(QRect(x, 0, w, 0));
                x += w;
            }
            int label = 0;
            int amount = 0;
            for (const auto& [l, a] : m_totals) {
                label = qMax(label, bold.horizontalAdvance(l));
                amount = qMax(amount, body.horizontalAdvance(a));
            }
            label = qMin(label + 2 * out.pad + 1, page.width() / 2);
            amount = qMin(amount + 2 * out.pad + 1, page.width() - label);
            out.totalLabel = QRect(page.left(), 0, label, 0);
            out.totalAmount = QRect(page.left() + label, 0, amount, 0);
            return out;
        }
        points = qMax(portfolio::kSmallestPoints, points * page.width() / total - 0.1);
    }
}

int CPrintout::Paint(QPainter& painter, const QRect& page, const std::function<bool()>& newPage) const {
    const Layout layout = MakeLayout(painter.device(), page, painter.font());
    const int columns = int(layout.cells.size());
    const int line = layout.line;

    int pages = 1;
    int y = page.top();
    auto drawCell = [&](const QRect& across, bool right, const QString& text) {
        const QRect cell(across.left() + layout.pad, y, across.width() - 2 * layout.pad, line);
        painter.drawText(cell, int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, cell.width()));
    };
    auto drawRow = [&](const QStringList& texts, const QFont& font) {
        painter.setFont(font);
        for (int c = 0; c < columns && c < texts.size(); ++c)
            drawCell(layout.cells[size_t(c)], c < int(m_alignRight.size()) && m_alignRight[size_t(c)],
                     texts[c]);
        y += line;
    };
    auto header = [&] {
        painter.setFont(layout.title);
        const int titleHeight = QFontMetrics(layout.title, painter.device()).lineSpacing();
        painter.drawText(QRect(page.left(), y, page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_strTitle, Qt::ElideRight, page.width()));
        y += titleHeight + line / 2;
        drawRow(m_headings, layout.bold);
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
        drawRow(row, layout.body);
    }
    y += line / 2;
    for (const auto& [label, amount] : m_totals) {
        if (!room(false))
            return pages;
        painter.setFont(layout.bold);
        drawCell(layout.totalLabel, false, label);
        painter.setFont(layout.body);
        drawCell(layout.totalAmount, true, amount);
        y += line;
    }
    return pages;
}

QString PrintDocumentName(const QString& path, const QString& title) {
    if (!path.isEmpty()) {
        const QString file = QFileInfo(path).fileName();
        if (!file.isEmpty())
            return file;
    }
    QString name = title;
    for (QChar& c : name) {
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = u' ';
    }
    return name.simplified();
}
