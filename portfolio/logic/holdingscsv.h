#pragma once
// A portfolio's holdings as comma-separated text (csvwriter.h): the nine columns
// of the portfolio list, then "Company" and "Comment". The values are those the
// list shows (cost, value and profit as UpdateValues makes them from shares,
// purchase price and last trade), written in the export's locale-free forms:
// amounts with two decimals, shares in full, the change without its "+", the
// last trade time in ISO 8601.

#include <QByteArray>
#include <QStringList>

#include <vector>

class CTickerObj;

// The header line's fields.
QStringList HoldingsCsvHeader();
// The fields of one holding; the holding is not changed.
QStringList HoldingCsvFields(const CTickerObj& holding);
// The whole file: the header, then one line per holding in the order given.
QByteArray HoldingsCsv(const std::vector<const CTickerObj*>& holdings);
