#pragma once
// The benchmark ticker of each portfolio, kept in the settings store under the portfolio file's
// path (never in the .tvp file): Portfolio Properties writes it, the Performance window and
// tvpdump --performance read it.

#include <QString>

class QSettings;

// The key of a portfolio's benchmark: the file's path made absolute (and canonical when it exists),
// so a relative path on the command line finds what the window stored.
QString BenchmarkKeyPath(const QString& portfolioPath);
// The portfolio's benchmark, the default (^GSPC) when none was set.
QString ReadBenchmark(const QSettings& settings, const QString& portfolioPath);
// Sets it, trimmed and in upper case; an empty ticker or the default removes the entry.
void WriteBenchmark(QSettings& settings, const QString& portfolioPath, const QString& ticker);
