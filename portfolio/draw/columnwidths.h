#pragma once
// The widths the lists' columns have on a first start: wide enough for the
// column's title (with room for the sort indicator) and for its widest usual
// cell text in the list's font and the user's locale, painted with the row
// painter's margins; never narrower than the original layout's width.

#include "listcolumn.h"

#include <span>
#include <vector>

class CListCtrl;

// index: the column's place (column 0 holds the change icon before its label).
int DefaultColumnWidth(const CListColumn& column, int index, const CListCtrl& list);
std::vector<int> DefaultColumnWidths(std::span<const CListColumn> columns, const CListCtrl& list);
