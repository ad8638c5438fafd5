#include "columnsort.h"

#include "listctrl.h"
#include "tickerobj.h"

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
