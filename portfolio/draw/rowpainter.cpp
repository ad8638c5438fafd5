#include "rowpainter.h"

#include "contrast.h"
#include "imagelist.h"
#include "portfoliocolumns.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

const QColor CRowPainter::kGainGreen = QColor(0, 128, 0);
const QColor CRowPainter::kLossRed = QColor(255, 0, 0);
const QColor CRowPainter::kPlainBlack = QColor(0, 0, 0);

// The portfolio's table names its coloured columns and its icon column.
const CRowPainter::Variant CRowPainter::kPortfolio{FillRule::ListBackground, IconRule::ByText,
                                                   ChangeIconColumn(kPortfolioColumns), ColourRule::ByText,
                                                   GainLossColumns(kPortfolioColumns)};
const CRowPainter::Variant CRowPainter::kHistory{FillRule::ListBackground, IconRule::ByNumber, -1,
                                                 ColourRule::ByNumber, 1u << 7};
const CRowPainter::Variant CRowPainter::kStockWatch{FillRule::RowColour, IconRule::ByText, 3,
                                                    ColourRule::ByText, 1u << 3};
const CRowPainter::Variant CRowPainter::kSummary{FillRule::LabelOnly, IconRule::Neutral, -1,
                                                 ColourRule::ByText, 1u << 1};

namespace portfolio {
namespace {

constexpr int kTextFlags = Qt::TextSingleLine | Qt::AlignVCenter; // no prefix, no clip

int Alignment(int format) {
    switch (format) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace
} // namespace portfolio

QColor CRowPainter::ColourByText(const QString& text, const QColor& current) {
    if (text.contains(u'+'))
        return kGainGreen;
    if (text.contains(u'-'))
        return kLossRed;
    if (text.compare(u"0", Qt::CaseInsensitive) != 0)
        return kGainGreen;
    return current;
}

int CRowPainter::IconByText(const QString& text) {
    if (text.contains(u'-'))
        return 2;
    if (text.contains(u'+'))
        return 1;
    return 0;
}

bool CRowPainter::IsCoded(int column) const {
    return column >= 0 && column < 32 && (m_variant.coded >> column & 1u) != 0;
}

void CRowPainter::DrawItem(const DRAWITEMSTRUCT& dis) {
    CListCtrl& list = *dis.pList;
    QPainter& dc = *dis.pDC;
    const int n = dis.itemID;
    const QPalette& pal = list.palette();
    const QColor listBk = list.GetBkColor();
    const QColor listText = list.GetTextColor();

    // 1. Colour fields, item text and state.
    m_crRowBackground = listBk;
    m_crRowBackgroundCopy = listBk;
    const QString& label = list.ItemText(n, 0);
    const UINT state = list.GetItemState(n, 0xFFFF);
    const bool selected = state & LVIS_SELECTED;

    // 2. Rectangles.
    QRect labelRect;
    QRect rowRect;
    list.GetItemRect(n, &labelRect, LVIR_LABEL);
    list.GetItemRect(n, &rowRect, LVIR_BOUNDS);
    const QRect focusRect = labelRect;
    const QRect highlightRect = labelRect;

    // 3. Text colour and row fill.
    QColor current = listText;
    switch (m_variant.fill) {
    case FillRule::ListBackground:
        dc.fillRect(rowRect, m_crRowBackground);
        break;
    case FillRule::RowColour:
        // An alarm colour is kept on a light list; on a dark one a dark shade of it carries the
        // list's light text.
        if (m_pSource)
            m_crRowBackground = RowShadeFor(m_pSource->GetRowColour(dis, listBk), listBk, listText);
        dc.fillRect(rowRect, m_crRowBackground);
        current = listText;
        break;
    case FillRule::LabelOnly:
        dc.fillRect(labelRect, selected ? pal.color(QPalette::Highlight) : listBk);
        break;
    }

    // Every text reads on what it is drawn on: the row's fill (the list's background for the
    // summary, which fills no row), or the highlight behind a chosen label.
    const QColor cellBk = m_variant.fill == FillRule::LabelOnly ? listBk : m_crRowBackground;
    current = ReadableOn(current, cellBk);

    // 4. Selection: column 0's label only.
    if (selected) {
        current = ReadableOn(pal.color(QPalette::HighlightedText), pal.color(QPalette::Highlight));
        if (m_variant.fill != FillRule::LabelOnly)
            dc.fillRect(highlightRect, pal.color(QPalette::Highlight));
    }

    // 5. The change icon.
    if (const CImageList* images = list.GetImageList()) {
        int icon = 0;
        switch (m_variant.icon) {
        case IconRule::ByText:
            icon = IconByText(list.ItemText(n, m_variant.iconColumn));
            break;
        case IconRule::ByNumber: {
            const double v = m_pSource ? m_pSource->GetRowNumber(dis) : 0.0;
            icon = v > 0 ? 1 : v < 0 ? 2 : 0;
            break;
        }
        case IconRule::Neutral:
            icon = 0;
            break;
        }
        images->Draw(&dc, icon, dis.rcItem.topLeft());
    }

    m_widths.SetFont(list.font());
    dc.setFont(list.font());

    // 6. Column 0.
    dc.setPen(current);
    dc.drawText(labelRect.adjusted(2, 0, -2, 0), portfolio::kTextFlags | Qt::AlignLeft,
                FitCellText(m_widths, label, labelRect.width(), kLabelMargin));

    // 7. The other columns.
    int x = labelRect.left() + labelRect.width();
    int format = LVCFMT_LEFT;
    int width = 0;
    for (int i = 1; list.GetColumn(i, &format, &width); ++i) {
        const QRect cell(x, labelRect.top(), width, labelRect.height());
        x += width;
        // Of a window lying under others only a strip may show.
        if (!dis.rcPaint.isNull() && !cell.intersects(dis.rcPaint))
            continue;
        const QString& text = list.ItemText(n, i);
        if (text.isEmpty())
            continue;
        const QString& t = FitCellText(m_widths, text, width, kCellMargin);
        const int align = (&t == &text) ? portfolio::Alignment(format) : Qt::AlignLeft;
        // Plain black on a light row; on a dark one the list's own text colour.
        QColor colour = IsDarkBackground(cellBk) ? listText : kPlainBlack;
        if (IsCoded(i)) {
            if (m_variant.colour == ColourRule::ByText) {
                colour = ColourByText(t, selected ? ReadableOn(listText, cellBk) : current);
            } else {
                const double v = m_pSource ? m_pSource->GetRowNumber(dis) : 0.0;
                colour = v < 0 ? kLossRed : kGainGreen;
            }
        }
        // The gain and loss colours' shade follows the background: darker on a light one where
        // they would not read, lighter on a dark one.
        dc.setPen(ReadableOn(colour, cellBk));
        dc.drawText(cell.adjusted(6, 0, -6, 0), portfolio::kTextFlags | align, t);
    }

    // 8. The focus rectangle.
    if (state & LVIS_FOCUSED) {
        QStyleOptionFocusRect option;
        option.initFrom(&list);
        option.rect = focusRect;
        option.backgroundColor = selected ? pal.color(QPalette::Highlight) : listBk;
        list.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &dc, &list);
    }
}
