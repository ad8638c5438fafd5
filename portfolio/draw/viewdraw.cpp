#include "viewdraw.h"

#include "tickerobj.h"

CViewDraw::CViewDraw(const CRowPainter::Variant& variant, QWidget* parent)
    : CListView(parent), m_icons(CreateChangeIcons()), m_painter(variant) {
    GetListCtrl().SetImageList(&m_icons);
}

double CHistoryViewDraw::GetRowNumber(const DRAWITEMSTRUCT& dis) {
    const auto* entry = static_cast<const CTickerObj*>(dis.itemData);
    return entry ? entry->m_dProfit : 0.0;
}

QColor CStockWatchViewDraw::GetRowColour(const DRAWITEMSTRUCT&, const QColor& listBackground) {
    return listBackground;
}
