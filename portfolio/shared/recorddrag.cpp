#include "recorddrag.h"

#include "listctrl.h"
#include "stocklist.h"
#include "transferdata.h"

#include <QMimeData>

#include <algorithm>

namespace portfolio {
namespace {

DragLoop& TheDragLoop() {
    static DragLoop loop;
    return loop;
}

} // namespace
} // namespace portfolio

void SetDragLoop(DragLoop loop) {
    portfolio::TheDragLoop() = std::move(loop);
}

QList<CTickerObj*> SelectedRecords(const CListCtrl& list) {
    QList<int> rows = list.GetSelectedItems();
    std::sort(rows.begin(), rows.end());
    QList<CTickerObj*> records;
    for (int row : rows) {
        if (auto* r = list.GetItemPtr<CTickerObj>(row))
            records.append(r);
    }
    return records;
}

QMimeData* MakeRecordData(const QList<CTickerObj*>& records) {
    return CStockListData::Make(StockListData(records), StockListText(records));
}

bool DragSelectedRecords(CListCtrl& list, int* dragging) {
    const QList<CTickerObj*> records = SelectedRecords(list);
    if (records.isEmpty())
        return false;
    QMimeData* data = MakeRecordData(records);
    CStockListData::CopyToClipboard(data);
    *dragging = 1;
    // The drop's effect is of no interest: the source keeps its rows.
    if (const DragLoop& loop = portfolio::TheDragLoop()) {
        std::unique_ptr<QMimeData> owned(data);
        loop(list, data, Qt::CopyAction | Qt::MoveAction);
    } else {
        list.DoDragDrop(data, Qt::CopyAction | Qt::MoveAction);
    }
    *dragging = 0;
    return true;
}

Qt::DropAction StockListDropAction(bool ownDrag, const QMimeData* data, Qt::KeyboardModifiers modifiers) {
    if (ownDrag || !CStockListData::Has(data))
        return Qt::IgnoreAction;
    return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

std::vector<std::unique_ptr<CTickerObj>> DroppedRecords(const QMimeData* data) {
    return ReadStockList(CStockListData::Get(data));
}
