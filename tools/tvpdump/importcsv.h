#pragma once
// tvpdump --import-csv FILE.csv PORTFOLIO.tvp [options]: the import of the
// portfolio window's File menu without a window. Prints the summary; exit
// status 0 when rows were booked and saved, 1 when nothing was, 2 for bad use.

#include <QStringList>

int ImportCsvCommand(const QStringList& args);
