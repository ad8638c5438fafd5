#pragma once
// The sort of a list's rows by one of its columns, shared by the portfolio and
// stock watch windows: by the column's key made once per row where it has one,
// else by its order pair by pair.

#include "listcolumn.h"

#include <span>

class CListCtrl;
class CTickerObj;

void SortRowsByColumn(CListCtrl& list, std::span<const CListColumn> columns, int column, int direction);

// The row where a new record goes so that a list sorted this way stays sorted, where
// SortRowsByColumn would put it had it been inserted at the top: after the rows it
// sorts behind, before those it ties with. Looks at a few rows, not all of them.
int SortedRowFor(const CListCtrl& list, std::span<const CListColumn> columns, int column, int direction,
                 const CTickerObj& record);
