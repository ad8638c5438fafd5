#pragma once
// The sort of a list's rows by one of its columns, shared by the portfolio and
// stock watch windows: by the column's key made once per row where it has one,
// else by its order pair by pair.

#include "listcolumn.h"

#include <span>

class CListCtrl;

void SortRowsByColumn(CListCtrl& list, std::span<const CListColumn> columns, int column, int direction);
