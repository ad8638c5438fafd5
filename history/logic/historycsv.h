#pragma once
// A portfolio's trading history as comma-separated text (csvwriter.h): the eight
// columns of the history list, then "Comment", then "Commission" (a purchase's
// or a sale's own, empty for other entries), which the import reads back. As in the list, a sale gives its
// sale date, sale price and sale total (sale price x shares), every other entry
// its purchase price and cost; the profit is the stored one. Dates are written
// in ISO 8601; the sell date of an entry that is not a sale is the empty field
// (the list shows "0"). An entry whose type is not 0..5 gives an empty type and
// empty columns, as in the list, but keeps its comment.

#include <QByteArray>
#include <QStringList>

#include <vector>

class CTickerObj;

QStringList HistoryCsvHeader();
// The fields of one entry; the entry is not changed.
QStringList HistoryEntryCsvFields(const CTickerObj& entry);
// The whole file: the header, then one line per entry in the order given.
QByteArray HistoryCsv(const std::vector<const CTickerObj*>& entries);
