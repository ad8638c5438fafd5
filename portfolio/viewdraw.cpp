#include "viewdraw.h"

#include "tickerobj.h"

CTavinelViewDraw::CTavinelViewDraw(QWidget* parent)
    : CListView(parent), m_icons(CreateChangeIcons()), m_painter(CRowPainter::kPortfolio) {
    GetListCtrl().SetImageList(&m_icons);
}

void CTavinelViewDraw::DrawItem(const DRAWITEMSTRUCT& dis) {
    m_painter.DrawItem(dis);
}

CHistoryViewDraw::CHistoryViewDraw(QWidget* parent)
    : CListView(parent), m_icons(CreateChangeIcons()), m_painter(CRowPainter::kHistory, this) {
    GetListCtrl().SetImageList(&m_icons);
}

void CHistoryViewDraw::DrawItem(const DRAWITEMSTRUCT& dis) {
    m_painter.DrawItem(dis);
}

double CHistoryViewDraw::GetRowNumber(const DRAWITEMSTRUCT& dis) {
    const auto* entry = static_cast<const CTickerObj*>(dis.itemData);
    return entry ? entry->m_dProfit : 0.0;
}

CStockWatchViewDraw::CStockWatchViewDraw(QWidget* parent)
    : CListView(parent), m_icons(CreateChangeIcons()), m_painter(CRowPainter::kStockWatch, this) {
    GetListCtrl().SetImageList(&m_icons);
}

void CStockWatchViewDraw::DrawItem(const DRAWITEMSTRUCT& dis) {
    m_painter.DrawItem(dis);
}

QColor CStockWatchViewDraw::GetRowColour(const DRAWITEMSTRUCT&, const QColor& listBackground) {
    return listBackground;
}
