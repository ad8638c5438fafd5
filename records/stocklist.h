#pragma once
// The records that portfolio and stock watch windows exchange by drag and drop
// and the clipboard: the private "Stock List" data (a 32-bit count, then each
// record as it stores itself) and its plain-text companion.

#include "tickerobj.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The format name to put the data under. Qt names a registered clipboard format of
// another program this way, so on every platform it is the one "Stock List" format.
QString StockListMimeType();

// The records in the given order (the selected rows, top to bottom).
QByteArray StockListData(const QList<CTickerObj*>& records);

// New records read from the data, each from its defaults. Damaged data gives no
// records and *ok false.
std::vector<std::unique_ptr<CTickerObj>> ReadStockList(const QByteArray& data, bool* ok = nullptr);

// One line per record: ticker, open, last trade, change, high, low, volume and last
// trade again, each followed by a tab, the line ended by CR LF. (The clipboard's
// text carries its length, so no zero byte ends it.)
QString StockListText(const QList<CTickerObj*>& records);
