#pragma once
// What a user would see cut in a list's columns, measured rather than looked
// at: each title against its header section, also while the column carries the
// sort indicator, and a cell text per column in the list's font against the
// column less the row painter's margins (the 16-pixel icon and 4 pixels in
// column 0, 12 pixels in the others). Empty when everything shows whole.

#include "listctrl.h"
#include "listheader.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>

inline QStringList CutTexts(CListCtrl& list, const QStringList& cells) {
    QStringList cut;
    const QFontMetrics fm(list.font());
    CListHeader* header = list.Header();
    const bool shown = header->isSortIndicatorShown();
    const int section = header->sortIndicatorSection();
    const Qt::SortOrder order = header->sortIndicatorOrder();
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        const QString title = list.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int width = list.GetColumnWidth(c);
        for (bool sorted : {false, true}) {
            list.SetSortIndicator(sorted ? c : -1, Qt::AscendingOrder);
            if (header->ShownTitle(c) != title)
                cut << QStringLiteral("title %1 as %2").arg(title, header->ShownTitle(c));
        }
        if (c >= cells.size())
            continue;
        const int need = fm.horizontalAdvance(cells[c]) + (c == 0 ? 16 + 4 : 12);
        if (need > width)
            cut << QStringLiteral("%1 in %2: %3 > %4").arg(cells[c], title).arg(need).arg(width);
    }
    header->setSortIndicatorShown(shown);
    header->setSortIndicator(section, order);
    return cut;
}
