#include "columnsort.h"

#include "listctrl.h"
#include "tickerobj.h"

#include <functional>

void SortRowsByColumn(CListCtrl& list, std::span<const CListColumn> columns, int column, int direction) {
    if (column >= 0 && size_t(column) < columns.size() && columns[size_t(column)].sortKey) {
        const CListColumn& c = columns[size_t(column)];
        list.SortItemsByKey(
            [&c](void* record, QString& keys) { c.sortKey(*static_cast<const CTickerObj*>(record), keys); },
            SortsAscending(c, direction));
        return;
    }
    list.SortItems([columns, column, direction](void* a, void* b) {
        return CompareByColumn(columns, static_cast<const CTickerObj*>(a), static_cast<const CTickerObj*>(b),
                               column, direction);
    });
}

int SortedRowFor(const CListCtrl& list, std::span<const CListColumn> columns, int column, int direction,
                 const CTickerObj& record) {
    // Whether the sort puts row ahead of record; the rows for which it does come first.
    std::function<bool(const CTickerObj&)> ahead;
    QString key;
    QString rowKey;
    if (column >= 0 && size_t(column) < columns.size() && columns[size_t(column)].sortKey) {
        const CListColumn& c = columns[size_t(column)];
        c.sortKey(record, key);
        const bool ascending = SortsAscending(c, direction);
        ahead = [&c, &key, &rowKey, ascending](const CTickerObj& row) {
            rowKey.clear();
            c.sortKey(row, rowKey);
            return ascending ? rowKey < key : key < rowKey;
        };
    } else {
        ahead = [&](const CTickerObj& row) {
            return CompareByColumn(columns, &row, &record, column, direction) < 0;
        };
    }
    int first = 0;
    int count = list.GetItemCount();
    while (count > 0) {
        const int half = count / 2;
        if (ahead(*static_cast<const CTickerObj*>(list.GetItemData(first + half)))) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}
