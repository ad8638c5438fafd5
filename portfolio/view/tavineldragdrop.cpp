// Rows dragged out of the portfolio window, and records dropped on it: each a purchase.
#include "tavinelview.h"

#include "recorddrag.h"
#include "tavineldoc.h"

void CTavinelView::OnBeginDrag() {
    DragSelectedRecords(GetListCtrl(), &m_bDragging);
}

Qt::DropAction CTavinelView::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers modifiers) {
    return StockListDropAction(m_bDragging, data, modifiers);
}

bool CTavinelView::OnDrop(const QMimeData* data, Qt::DropAction) {
    std::vector<std::unique_ptr<CTickerObj>> records = DroppedRecords(data);
    const bool offerCancelAll = records.size() > 1;
    for (auto& r : records) {
        if (!AddPurchase(std::move(r), offerCancelAll, true))
            break;
    }
    Save();
    return true;
}
