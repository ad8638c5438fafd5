#pragma once
// How a CSV file of transactions is read: what was detected, which the import
// dialog and the command line let the user change.

#include "csvdate.h"
#include "csvtable.h"
#include "importcolumns.h"

#include <QByteArray>

struct CsvImportSettings {
    CsvEncoding encoding = CsvEncoding::Utf8;
    QChar separator = u',';
    bool decimalComma = false;
    CsvDateForm dateForm = CsvDateForm::Iso;
    ImportColumns columns{-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// A file's records: the header (the first record) and the rows after it.
struct CsvImportTable {
    QStringList header;
    std::vector<CsvRecord> rows;
};

// Reads the bytes with the encoding and separator of settings.
CsvImportTable ReadImportTable(const QByteArray& bytes, const CsvImportSettings& settings);

// Everything guessed from the file: encoding, separator, then the columns from
// the header, the decimal form from the number columns and the date form from
// the date column.
CsvImportSettings GuessImportSettings(const QByteArray& bytes);
// The decimal and date forms again for the columns of settings (after the user
// changed the mapping or the separator).
void GuessNumberAndDateForms(const CsvImportTable& table, CsvImportSettings* settings);
