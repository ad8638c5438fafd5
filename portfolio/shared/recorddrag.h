#pragma once
// Rows dragged out of and dropped onto the portfolio and stock watch lists. A
// drag carries the selected rows' records, top to bottom, as "Stock List" data
// and as plain text; the same data goes on the clipboard. Rows never leave the
// source, whatever the target did. A list refuses its own drag and any data
// without "Stock List"; otherwise Ctrl copies and a plain drop moves.

#include <QList>
#include <QtGlobal>

#include <functional>

#include <memory>
#include <vector>

class CListCtrl;
class CTickerObj;
class QMimeData;

// The records of the selected rows, top to bottom (each row's item data).
QList<CTickerObj*> SelectedRecords(const CListCtrl& list);

// A new data object with both renderings of the records; the caller owns it.
QMimeData* MakeRecordData(const QList<CTickerObj*>& records);

// The list's begin-drag: with a row selected, the data goes on the clipboard and
// the drag runs with copy and move allowed; *dragging is 1 while it runs. Returns
// false when no row was selected (nothing dragged).
bool DragSelectedRecords(CListCtrl& list, int* dragging);

// The loop that carries a drag to its target: the platform's (CListCtrl::DoDragDrop)
// unless a test sets its own, which then plays the user moving the data over a
// list and dropping it there. An empty loop restores the platform's.
using DragLoop = std::function<Qt::DropAction(CListCtrl& source, QMimeData* data, Qt::DropActions allowed)>;
void SetDragLoop(DragLoop loop);

// The effect over a list: none for the list's own drag or data without "Stock
// List", copy with Ctrl held, move otherwise.
Qt::DropAction StockListDropAction(bool ownDrag, const QMimeData* data, Qt::KeyboardModifiers modifiers);

// The records of dropped data, in their order; none when the data is damaged.
std::vector<std::unique_ptr<CTickerObj>> DroppedRecords(const QMimeData* data);
