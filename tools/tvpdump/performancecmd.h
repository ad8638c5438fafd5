#pragma once
// tvpdump --performance FILE [--from DATE] [--to DATE] [--server URL]: the figures of a portfolio's
// history as JSON, with the daily closes of the quote server's history (kept in the cache folder).

#include <QStringList>

// arguments: what follows --performance. Returns the exit code.
int PerformanceCommand(const QStringList& arguments);
