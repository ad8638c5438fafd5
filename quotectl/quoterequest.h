#pragma once
// The request side of a quote download: cutting a ticker list into batches and the
// URL of one batch.

#include <QStringList>
#include <QUrl>

constexpr int kTickersPerBatch = 50;

// Cuts at every 50th comma of a batch, dropping that comma: 50 tickers make one batch,
// 51 make a batch of 50 and one of 1. Nothing else changes: blanks and empty entries
// stay, and a trailing comma of a shorter list stays in the last batch.
QStringList CutIntoBatches(QStringView list);

// base (scheme and host, perhaps a path) + "/download/quotes.csv?SYMBOLS=" + batch +
// "&format=sl&ext=.csv". The batch is percent-encoded (as UTF-8) except for letters,
// digits, "-", ".", "_", "~" and its separating commas, so no character of a ticker
// can change the request. An empty URL when base is not an http or https address.
QUrl BuildQuoteUrl(const QString& base, QStringView batch);
